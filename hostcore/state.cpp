// The state's bytes, written and read by one list: the index's includes.
#include "state.h"

#include <cstring>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "bytes.h"
#include "device/backend.h"
#include "device/device.h"
#include "game/flow/game.h"
#include "game/flow/variables.h"

namespace hostcore {
namespace {

// The picture's part of a state is always width times height 16-bit pixels: 240 * 320 * 2 = 153600
// bytes. SaveDevice and LoadDevice both count by these two, so no size is written.
constexpr int width = 240, height = 320;
// More messages than a queue ever holds between two frames: a longer one is damage.
constexpr uint32_t mostMessages = 1u << 16;

// Every saved variable, in the index's order, with its type's and its own name.
template <class IO>
void Variables(IO& io) {
// The visitor gets the type and the name as text and the variable itself by reference, so one list
// serves to save, to load and to describe the layout.
#define GAME_VAR(T, N, V) io(#T, #N, N);
// The count goes into the type's text: GAME_ARRAY(int, N, 4) is described as "int[4]".
#define GAME_ARRAY(T, N, C) io(#T "[" #C "]", #N, N);
// Expands to nothing: a constant in the index takes no bytes in a state.
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "graphics/variables.inc"
#include "game/flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
    // These two are members of the Game object and not in the index, so they are named by hand,
    // after everything the includes list.
    io("int", "game.active", game.active);
    io("int", "game.quit", game.quit);
}

// Written once by the start-up from the resources and only read afterwards.
bool Surface(const char* name) {
    return !std::strcmp(name, "BackgroundSurface") || !std::strcmp(name, "SpriteSheet") ||
           !std::strcmp(name, "PanelSheet");
}
// What the running process's start-up set from its own device: kept.
bool Kept(const char* name) {
    // Such a variable still has its bytes in the state. Loader reads them and drops them, so that
    // the variables after it are found at their places.
    return !std::strcmp(name, "appInstance") || !std::strcmp(name, "progressFile") ||
           !std::strcmp(name, "displayProps") || !std::strcmp(name, "gxKeys");
}

// The overload chosen by a variable's type fixes its width in the state. Loader must read the same
// widths in the same order, since nothing in the bytes marks where one value ends.
struct Saver {
    ByteWriter& w;
    void V(int v) { w.I32(v); }
    void V(DWORD v) { w.U32(v); }
    void V(int16_t v) { w.U16(static_cast<uint16_t>(v)); }
    void V(uint16_t v) { w.U16(v); }
    void V(char16_t v) { w.U16(static_cast<uint16_t>(v)); }
    void V(double v) { w.F64(v); }
    // Eight bytes even where pointers are shorter, so the width does not depend on the process.
    void V(const void* p) { w.U64(reinterpret_cast<uintptr_t>(p)); }
    void V(const POINT& p) { w.I32(p.x), w.I32(p.y); }
    void V(const RECT& r) { w.I32(r.left), w.I32(r.top), w.I32(r.right), w.I32(r.bottom); }
    void V(const GXDisplayProperties& d) {
        w.U32(d.cxWidth), w.U32(d.cyHeight), w.I32(d.cbxPitch), w.I32(d.cbyPitch), w.I32(d.cBPP), w.U32(d.ffFormat);
    }
    void V(const GXKeyList& k) {
        for (auto [vk, pt] : {std::pair{k.vkUp, k.ptUp}, {k.vkDown, k.ptDown}, {k.vkLeft, k.ptLeft},
                              {k.vkRight, k.ptRight}, {k.vkA, k.ptA}, {k.vkB, k.ptB}, {k.vkC, k.ptC},
                              {k.vkStart, k.ptStart}})
            V(vk), V(pt);
    }
    // Elements go one by one through V, without a count: the array's length is part of the hashed
    // layout.
    template <class T, size_t N>
    void V(const T (&a)[N]) {
        for (const T& v : a) V(v);
    }
    template <class T>
    void operator()(const char*, const char* name, const T& v) {
        if (!Surface(name)) V(v);
    }
};

// The mirror of Saver. With apply false it consumes exactly the same bytes but assigns nothing,
// which is how a state is checked.
struct Loader {
    ByteReader& r;
    bool apply;
    void V(int& v) { v = r.I32(); }
    void V(DWORD& v) { v = r.U32(); }
    void V(int16_t& v) { v = static_cast<int16_t>(r.U16()); }
    void V(uint16_t& v) { v = r.U16(); }
    void V(char16_t& v) { v = static_cast<char16_t>(r.U16()); }
    void V(double& v) { v = r.F64(); }
    // Window handles are the device's small numbers, the same in every
    // process; other handles are kept (Kept), so only a window's is read back.
    void V(HWND& h) { h = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.U64())); }
    // Takes pointers other than HWND, whose own overload is preferred. The eight bytes are
    // consumed to stay in step and the pointer is left as it was.
    template <class P>
        requires std::is_pointer_v<P>
    void V(P&) { r.U64(); }
    void V(POINT& p) { p.x = r.I32(), p.y = r.I32(); }
    void V(RECT& v) { v.left = r.I32(), v.top = r.I32(), v.right = r.I32(), v.bottom = r.I32(); }
    void V(GXDisplayProperties& d) {
        d.cxWidth = r.U32(), d.cyHeight = r.U32(), d.cbxPitch = r.I32(), d.cbyPitch = r.I32(), d.cBPP = r.I32();
        d.ffFormat = r.U32();
    }
    void V(GXKeyList& k) {
        for (auto [vk, pt] : {std::pair{&k.vkUp, &k.ptUp}, {&k.vkDown, &k.ptDown}, {&k.vkLeft, &k.ptLeft},
                              {&k.vkRight, &k.ptRight}, {&k.vkA, &k.ptA}, {&k.vkB, &k.ptB}, {&k.vkC, &k.ptC},
                              {&k.vkStart, &k.ptStart}})
            V(*vk), V(*pt);
    }
    template <class T, size_t N>
    void V(T (&a)[N]) {
        for (T& v : a) V(v);
    }
    template <class T>
    void operator()(const char*, const char* name, T& v) {
        if (Surface(name)) return;
        // Read into a copy, so that a check, or a state found short, changes nothing.
        if constexpr (std::is_array_v<T>) {
            // One element for each of the array's, so the copy is exactly sizeof v bytes long when
            // it is put back whole.
            std::vector<std::remove_extent_t<T>> copy(std::extent_v<T>);
            for (auto& e : copy) V(e);
            if (apply && !Kept(name)) std::memcpy(v, copy.data(), sizeof v);
        } else {
            // Starts from the present value: a pointer that V reads past then keeps what the
            // running process has.
            T copy = v;
            V(copy);
            if (apply && !Kept(name)) v = copy;
        }
    }
};

// Gathers one entry per variable, such as "int game.active 4;" where int has four bytes. Only
// types, names and sizes go in, never values, so the text is the same at any moment of the game.
struct Layout {
    std::string text;
    template <class T>
    void operator()(const char* type, const char* name, const T& v) {
        if (!Surface(name)) text += std::string(type) + " " + name + " " + std::to_string(sizeof v) + ";";
    }
};

// LoadDevice reads these fields back in this order; change the two together, and the device's
// number in StateLayout with them.
void SaveDevice(ByteWriter& w) {
    device::LoopState loop = device::SaveLoop();
    w.U32(static_cast<uint32_t>(loop.queue.size()));
    // Each message takes 32 bytes: eight for the window and six fields of four.
    for (const MSG& m : loop.queue) {
        w.U64(reinterpret_cast<uintptr_t>(m.hwnd));
        w.U32(m.message), w.U32(m.wParam), w.I32(m.lParam), w.U32(m.time), w.I32(m.pt.x), w.I32(m.pt.y);
    }
    w.U8(loop.quitRequested), w.I32(loop.quitCode), w.U8(loop.framePending);
    w.U32(loop.frameTick), w.U32(loop.lastTickRead), w.U64(reinterpret_cast<uintptr_t>(loop.foregroundRequest));
    w.U32(ce::RandState());
    device::DisplayState d = device::SaveDisplay();
    w.U8(d.open), w.U8(d.suspended), w.U8(d.drawing), w.U8(d.written);
    for (int c : {d.counts.openDisplay, d.counts.closeDisplay, d.counts.openInput, d.counts.closeInput,
                  d.counts.beginDraw, d.counts.endDraw, d.counts.suspend, d.counts.resume})
        w.I32(c);
    // Row by row through DisplayPixel, so the bytes do not depend on how this display lays out its
    // memory.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) w.U16(device::DisplayPixel(x, y));
    w.U32(device::Ticks());
}

// Reads the device's part; puts it back when apply.
void LoadDevice(ByteReader& r, bool apply, DWORD* tick) {
    // Everything is read into locals first, and the device is touched only after the last field
    // has been read.
    device::LoopState loop;
    uint32_t n = r.U32();
    if (n > mostMessages) return r.Fail();
    // Stops as soon as the bytes run out, whatever count was read.
    for (uint32_t i = 0; i < n && r.Ok(); ++i) {
        MSG m{};
        m.hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.U64()));
        m.message = r.U32(), m.wParam = r.U32(), m.lParam = r.I32(), m.time = r.U32();
        m.pt.x = r.I32(), m.pt.y = r.I32();
        loop.queue.push_back(m);
    }
    // The comma operator runs left to right, so the reads keep the order of the writes.
    loop.quitRequested = r.Bool(), loop.quitCode = r.I32(), loop.framePending = r.Bool();
    loop.frameTick = r.U32(), loop.lastTickRead = r.U32();
    loop.foregroundRequest = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.U64()));
    uint32_t rand = r.U32();
    device::DisplayState d{};
    d.open = r.Bool(), d.suspended = r.Bool(), d.drawing = r.Bool(), d.written = r.Bool();
    for (int* c : {&d.counts.openDisplay, &d.counts.closeDisplay, &d.counts.openInput, &d.counts.closeInput,
                   &d.counts.beginDraw, &d.counts.endDraw, &d.counts.suspend, &d.counts.resume})
        *c = r.I32();
    std::vector<uint16_t> pixels(width * height);
    for (uint16_t& p : pixels) p = r.U16();
    DWORD clock = r.U32();
    // The check pass ends here, as does a state that proved short, before the first change to the
    // device.
    if (!r.Ok() || !apply) return;
    device::RestoreLoop(loop);
    ce::SetRandState(rand);
    device::RestoreDisplay(d);
    // The picture goes back through the display's own layout; a backend
    // with nothing to draw on now keeps none.
    device::DisplayFrame f = device::Frame();
    // With pitches of 2 and 480, for example, pixel (3, 2) goes to offset 3 * 2 + 2 * 480 = 966,
    // from pixels[2 * 240 + 3] = pixels[483].
    if (f.origin)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(f.origin + static_cast<long>(x) * f.xPitch + static_cast<long>(y) * f.yPitch,
                            &pixels[static_cast<size_t>(y) * width + x], 2);
    // The clock is only handed to the caller, not set here.
    if (tick) *tick = clock;
}

bool Load(std::string_view bytes, bool apply, DWORD* tick, std::string* why) {
    ByteReader r(bytes);
    // Compared before anything else is read, since under another layout the remaining bytes would
    // land in the wrong variables.
    if (r.U64() != StateLayout()) {
        *why = r.Ok() ? "it was saved by another build of the game" : "it is cut short";
        return false;
    }
    // A first pass reads everything without changing anything; only a
    // whole state is put back.
    for (bool pass : {false, true}) {
        if (pass && !apply) break;
        // Each pass starts from the first byte with a reader of its own and skips the layout
        // already compared. Loader and LoadDevice share that reader, so the device's part begins
        // where the variables end.
        ByteReader in(bytes);
        in.U64();
        Loader loader{in, pass};
        Variables(loader);
        LoadDevice(in, pass, tick);
        // Bytes left over are refused too, and in the first pass, while the game is still
        // untouched.
        if (!in.Ok() || !in.AtEnd()) {
            *why = in.Ok() ? "it has bytes after its end" : "it is cut short or damaged";
            return false;
        }
    }
    return true;
}

}  // namespace

uint64_t StateLayout() {
    // Worked out at the first call and kept, as the layout cannot change while the process runs.
    static const uint64_t layout = [] {
        Layout l;
        Variables(l);
        // The device's part is not in the index, so the hash sees a change in it only through this
        // number.
        l.text += "device 1";  // the device's part, numbered as it changes
        return static_cast<uint64_t>(XXH3_64bits(l.text.data(), l.text.size()));
    }();
    return layout;
}

// Layout, variables, device: the order in which Load takes them apart.
std::string SaveState() {
    ByteWriter w;
    w.U64(StateLayout());
    Saver saver{w};
    Variables(saver);
    SaveDevice(w);
    return std::move(w.Out());
}

bool CheckState(std::string_view bytes, std::string* why) { return Load(bytes, false, nullptr, why); }

bool RestoreState(std::string_view bytes, DWORD* tick, std::string* why) { return Load(bytes, true, tick, why); }

}  // namespace hostcore

// The saved game's bytes and the resume at the first poll.
#include "resume.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "core.h"
#include "device/device.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "state.h"

namespace hostcore {
namespace {

constexpr std::string_view magic = "BRICKPLAY-SAVE\r\n";
constexpr size_t headerSize = savedGameHeader;
// Sixteen magic bytes, the u32 version, the u64 length and the u64 checksum make 36; the build
// stops if savedGameHeader and these fields ever disagree.
static_assert(headerSize == 16 + 4 + 8 + 8);

// Carries the checked payload from ArmResume to ResumePoll; due is true only between the two, or
// until ResetResume clears it.
struct Armed {
    bool due = false;
    std::string payload;
    device::PollHook next = nullptr;  // the poll hook there was before
} armed;

// The core's and the game's parts of a payload, in order: read through (and
// put back when apply).
bool LoadPayload(std::string_view payload, bool apply, DWORD* tick, std::string* why) {
    // The parts carry no tags here, so they must be read in the order SaveGame writes them. With
    // apply, the state is put back before the later parts are read, so a failure there would leave
    // the game half restored; ArmResume therefore runs the whole payload through without apply
    // first.
    ByteReader r(payload);
    std::string_view state = r.Bytes();
    if (r.Ok()) {
        std::string stateWhy;
        if (!(apply ? RestoreState(state, tick, &stateWhy) : CheckState(state, &stateWhy))) {
            *why = stateWhy;
            return false;
        }
    }
    LoadClock(r, apply);
    LoadInput(r, apply);
    LoadNotices(r, apply);
    LoadRecorder(r, apply);
    // Bytes left over after the last part count as damage, just like a part that ran short.
    if (!r.Ok() || !r.AtEnd()) {
        *why = "it is damaged";
        return false;
    }
    return true;
}

void ResumePoll() {
    // Putting the earlier hook back first makes this one run once; that hook is then called at the
    // end, so it does not miss this poll.
    device::SetPollHook(armed.next);
    if (armed.due) {
        armed.due = false;
        std::string why;
        DWORD tick = 0;
        // Checked whole when armed: this cannot be refused now.
        LoadPayload(armed.payload, true, &tick, &why);
        armed.payload.clear();
        TheHost().Resumed(tick);
        TheHost().PauseChanged(true);
    }
    if (armed.next) armed.next();
}

}  // namespace

uint64_t SavedGameSum(std::string_view payload) { return XXH3_64bits(payload.data(), payload.size()); }

bool InGame() { return gameState == PlayState || IsSetupState(gameState); }

std::string SaveGame(Micros now) {
    // Pausing comes before the first part is written, so every part describes the same paused
    // game.
    Pause(now);
    ByteWriter p;
    p.Bytes(SaveState());
    SaveClock(p);
    SaveInput(p);
    SaveNotices(p);
    SaveRecorder(p);
    const std::string& payload = p.Out();
    ByteWriter w;
    w.Out() = std::string(magic);
    w.U32(savedGameVersion);
    w.U64(payload.size());
    w.U64(SavedGameSum(payload));
    return w.Out() + payload;
}

bool ArmResume(std::string_view bytes, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        *why = "the saved game is refused: " + reason + "; the game starts afresh";
        return false;
    };
    if (bytes.size() < magic.size() || bytes.substr(0, magic.size()) != magic) return refuse("it is not a saved game");
    if (bytes.size() < headerSize) return refuse("it is cut short");
    ByteReader h(bytes.substr(magic.size(), headerSize - magic.size()));
    uint32_t version = h.U32();
    uint64_t length = h.U64(), sum = h.U64();
    if (version != savedGameVersion)
        return refuse("it is of version " + std::to_string(version) + ", this game reads version " +
                      std::to_string(savedGameVersion));
    std::string_view payload = bytes.substr(headerSize);
    // The length is compared before the checksum, so a file missing its last 10 bytes is reported
    // as cut short and not as damaged.
    if (payload.size() < length) return refuse("it is cut short");
    if (payload.size() > length) return refuse("it has bytes after its end");
    if (SavedGameSum(payload) != sum) return refuse("it is damaged (its checksum differs)");
    if (!CurrentSettings().keepSession) return refuse("this host does not keep the session");
    std::string reason;
    if (!LoadPayload(payload, false, nullptr, &reason)) return refuse(reason);
    // The recording is the resumed session's from now on, so a sink
    // started after this gets the whole of it.
    ByteReader r(payload);
    // These reads apply nothing; they only move the reader past the earlier parts to the
    // recorder's.
    r.Bytes();
    LoadClock(r, false);
    LoadInput(r, false);
    LoadNotices(r, false);
    LoadRecorder(r, true);
    // A copy, because bytes is only a view and the payload is needed until the poll.
    armed.payload.assign(payload);
    armed.due = true;
    armed.next = device::CurrentPollHook();
    device::SetPollHook(ResumePoll);
    return true;
}

void ResetResume() {
    // Once ResumePoll has run, the earlier hook is already back, so it is put back here only while
    // the resume is still due.
    if (armed.due) device::SetPollHook(armed.next);
    armed = Armed{};
}

}  // namespace hostcore

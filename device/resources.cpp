// Bitmap resources, found by integer id in the table built into the program.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "embedded.h"
#include "device.h"

namespace {

std::set<int> hidden;
std::map<int, std::string> overrides;

// Borrows its bytes from an override's string or the built-in table, so after an override changes,
// its id must be found again before loading.
struct Found {
    const unsigned char* data;
    DWORD size;
};
// Keyed by id alone: finding an id again, even with another type, replaces what its handle gives.
std::map<int, Found> loaded;

// Win32 passes an integer id as the pointer's value, so a small value is the id and a real string
// pointer gives -1.
int IntegerName(LPCWSTR name) {
    uintptr_t v = reinterpret_cast<uintptr_t>(name);
    return v <= 0xFFFF ? static_cast<int>(v) : -1;  // only integer names are built in
}

}  // namespace

namespace device {
void HideResource(int id, bool isHidden) {
    if (isHidden)
        hidden.insert(id);
    else
        hidden.erase(id);
}
void OverrideResource(int id, const std::string& bytes) {
    if (bytes.empty())
        overrides.erase(id);
    else
        overrides[id] = bytes;
}
}  // namespace device

// An HRSRC is the id plus one, so that id 0 is not a null handle.
HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    int id = IntegerName(name);
    int kind = IntegerName(type);
    // Hiding comes first, so it covers an override as well as the built-in entry.
    if (id < 0 || kind < 0 || hidden.count(id)) return nullptr;
    auto o = overrides.find(id);
    // An override stands in for type 2 only; other types of the same id still come from the table.
    if (o != overrides.end() && kind == 2) {
        loaded[id] = {reinterpret_cast<const unsigned char*>(o->second.data()), static_cast<DWORD>(o->second.size())};
        return reinterpret_cast<HRSRC>(static_cast<uintptr_t>(id + 1));
    }
    for (int i = 0; i < embeddedResourceCount; ++i)
        if (embeddedResources[i].id == id && embeddedResources[i].type == kind) {
            loaded[id] = {embeddedResources[i].data, embeddedResources[i].size};
            return reinterpret_cast<HRSRC>(static_cast<uintptr_t>(id + 1));
        }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // Undoes the plus one: a null handle becomes -1, which is never a key because FindResourceW
    // refuses negative ids.
    auto it = loaded.find(static_cast<int>(reinterpret_cast<uintptr_t>(resource)) - 1);
    if (it == loaded.end()) return nullptr;
    return const_cast<unsigned char*>(it->second.data);
}

void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    auto it = loaded.find(static_cast<int>(reinterpret_cast<uintptr_t>(resource)) - 1);
    return it == loaded.end() ? 0 : it->second.size;
}

// The whole game between two frames, for a host that goes back to where it
// was: the game's variables, found through their index (but the three image
// surfaces, which only the start-up writes), and the device's state (its
// queue, windows, generator and display flags). Taken and restored at the
// same point between frames (a frame listener, the loop's idle pass), the
// loop goes on from it as it went on from there. Not in it: the display
// memory, which keeps what was drawn last, and the files. The variables are
// copied as they lie in memory, for this process only and cheap enough for
// every frame (run-ahead); a state another process reads back, with the
// display memory and the clock, is state.h's.
#pragma once

#include <memory>
#include <vector>

#include "device/device.h"

namespace hostcore {

class Snapshot {
public:
    // The back buffer, which every frame clears before it draws, may be left
    // out by a host that runs frames from the snapshot and shows their last
    // one: it then holds that frame's picture, as display memory does, until
    // the next frame clears it. It is half of the snapshot's bytes.
    enum class Picture { Kept, LeftOut };
    // Takes the game as it is now, into the room of the last one taken (a
    // host that keeps one snapshot allocates nothing per frame).
    void Take(Picture picture = Picture::Kept);
    void Restore() const;
    bool Taken() const { return device_ != nullptr; }

private:
    Picture picture_ = Picture::Kept;
    std::vector<unsigned char> variables_;
    std::shared_ptr<const device::DeviceState> device_;
};

// The variables part alone, for a snapshot that keeps its own device
// state (the replay engine keeps the headless backend's, display memory
// and all): into is resized to hold them, and reused.
void SaveGameVariables(std::vector<unsigned char>* into, Snapshot::Picture picture = Snapshot::Picture::Kept);
void RestoreGameVariables(const std::vector<unsigned char>& from, Snapshot::Picture picture = Snapshot::Picture::Kept);

}  // namespace hostcore

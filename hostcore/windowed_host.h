// The host core's side of a windowed host (brickplay on the desktop and
// brickplay.exe on Windows): what the core asks of the window (a repaint,
// full screen, the sound switched, the launched-games count kept) and
// whether it queued a message, written once over the few calls each
// window gives.
#pragma once

#include <string>

#include "hostcore.h"

namespace hostcore {

// What a windowed host's window does for the core.
struct WindowCalls {
    void (*repaint)();  // shows the last frame again, with the overlay as it is now
    // The overlay changed: drawn with the next frame (null: repainted at
    // once); while paused no frame comes, so it is repainted then too.
    void (*overlayChanged)();
    void (*toggleFullscreen)();
    void (*leaveFullscreen)();
    bool (*toggleMute)();  // true when the sound is on afterwards
    Micros (*now)();
    void (*saveLaunchedGames)(int count);
    void (*say)(const std::string& line);  // a line for the person who started the game
};

class WindowedHost : public Host {
public:
    explicit WindowedHost(const WindowCalls& calls) : calls_(calls) {}
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PauseChanged(bool) override { calls_.repaint(); }
    void OverlayChanged() override;
    void DoCommand(Command command) override;
    void LaunchedGamesChanged(int count) override { calls_.saveLaunchedGames(count); }
    // The game left in play is kept for the next start, and forgotten once resumed.
    void KeepGame(const std::string& bytes) override;
    void Resumed(DWORD) override;
    // Whether a message was queued since ClearPosted (the idle wait ends then).
    void ClearPosted() { posted_ = false; }
    bool Posted() const { return posted_; }

private:
    WindowCalls calls_;
    bool posted_ = false;
};

}  // namespace hostcore

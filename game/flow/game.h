// The Game object: the per-frame operation and the two flags the shell reads.
#pragma once

class Game {
public:
    virtual ~Game();
    int active = 0;  // 1 while the main window is active; nothing reads it
    int quit = 0;    // 1 ends the message loop after this frame
    void GameFrame();
};

// The single instance, constructed before WinMain runs.
extern Game game;

// The browser game's entry: the progress file from the page's storage, the
// host core and its recorder, then the game's own WinMain, which runs for the page's lifetime.
#include "browser.h"
#include "device/device.h"

int main() {
    browser::LoadStoredProgress();
    if (!browser::StartInput()) return 2;
    browser::ResumeSavedGame();
    browser::StartRecording();
    browser::StartSound();
    static WCHAR commandLine[] = u"";
    int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine, SW_SHOW);
    browser::StopInput();
    browser::StoreProgress();
    brickplay_ended(result);
    return result;
}

/*
 * Turns key codes into viewer controls, and wraps a viewer so that the recording is played through
 * unseen first. Until the last frame the wrapper answers each call with a seek further on; there
 * it asks start where to begin, and afterwards it hands frames straight to the viewer.
 */
#include "controls.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "hostcore/hostcore.h"

namespace replay {

Control ControlForKey(int key) {
    namespace k = hostcore::keys;
    switch (key) {
        case k::space:
        case k::p: return Control::TogglePause;
        case k::period: return Control::Step;
        case k::digit1: return Control::Speed1;
        case k::digit2: return Control::Speed2;
        case k::digit4: return Control::Speed4;
        case k::digit8: return Control::Speed8;
        case k::left: return Control::Back;
        case k::right: return Control::On;
        case k::home: return Control::Start;
        case k::n: return Control::NextStage;
        case k::m: return Control::ToggleSound;
        case k::escape: return Control::End;
        default: return Control::None;
    }
}

Request FromTheStart(const Frame&) { return {Request::Seek, 1}; }

Viewer WarmFirst(Viewer viewer, Starter start, uint64_t step, Progress progress) {
    // Held by pointer so that copies of the returned viewer share one flag, and so that the
    // lambda, whose captures are const, can still set it.
    auto warm = std::make_shared<bool>(false);
    return [viewer = std::move(viewer), start = std::move(start), step, progress = std::move(progress),
            warm](const Frame& f) -> Request {
        if (!*warm) {
            // On to the end (a game that ends itself ends sooner, its last
            // frame marked); there the real start is asked for.
            if (!f.ended && f.number < f.total) {
                if (progress && progress(f)) return {Request::Stop};
                // From frame 1 of 2500, a step of 1000 seeks to 1001, 2001, then 2500.
                return {Request::Seek, step ? std::min(f.total, f.number + step) : f.total};
            }
            *warm = true;
            return start(f);
        }
        return viewer(f);
    };
}

}  // namespace replay

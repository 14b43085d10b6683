#pragma once
#include <chrono>
#include <functional>

namespace engine {

// The game's frame loop, one for every platform. RunMainLoop calls `frame` once a frame until it
// returns false. On the desktop (MainLoop_desktop.cpp) the loop runs inside the call, which returns
// once it ends. In the browser (MainLoop_web.cpp) each frame is called from the page's animation
// frame, between which the page handles its events, and the call never returns: the caller's stack
// is given up as it stands, its destructors never run, so whatever the frames use must be owned by
// `frame` or live elsewhere.
void RunMainLoop(std::function<bool()> frame);

// Holds a frame back until `due`, where the loop paces itself. The browser paces by its animation
// frames and a wait would freeze the page, so there it returns at once.
void WaitForFrame(std::chrono::steady_clock::time_point due);

}  // namespace engine

#pragma once

namespace engine {

// Whether work may run on threads beside the frame's. The browser build has none: work asked to run
// beside the frames runs on the frame's own thread when its answer is first looked for.
#ifdef __EMSCRIPTEN__
inline constexpr bool kBackgroundThreads = false;
#else
inline constexpr bool kBackgroundThreads = true;
#endif

}  // namespace engine

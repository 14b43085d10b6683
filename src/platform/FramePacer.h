#pragma once
#include <chrono>

namespace engine {

// Paces a frame loop to real time: each frame is due one step after the last one was. A frame that
// overran makes the next one due at once and counts on from there, so the loop never runs a burst
// of frames to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  FramePacer(Clock::duration step, Clock::time_point start) : step_(step), due_(start) {}

  // When the next frame is due, asked once the frame that was due has run.
  Clock::time_point Next(Clock::time_point now);

 private:
  Clock::duration step_;
  Clock::time_point due_;
};

}  // namespace engine

/*
 * Calls frames back to back; pacing comes only from callers using WaitForFrame.
 */
#include <thread>

#include "platform/MainLoop.h"

namespace engine {

void RunMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

void WaitForFrame(std::chrono::steady_clock::time_point due) { std::this_thread::sleep_until(due); }

}  // namespace engine

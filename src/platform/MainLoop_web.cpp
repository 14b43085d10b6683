#include <emscripten/emscripten.h>

#include <utility>

#include "platform/MainLoop.h"

namespace engine {
namespace {

std::function<bool()>& Frame() {
  static std::function<bool()> frame;
  return frame;
}

void RunFrame() {
  if (!Frame()()) emscripten_cancel_main_loop();
}

}  // namespace

void RunMainLoop(std::function<bool()> frame) {
  Frame() = std::move(frame);
  // 0 frames a second: at the browser's own rate, from requestAnimationFrame.
  emscripten_set_main_loop(RunFrame, 0, 1);
}

void WaitForFrame(std::chrono::steady_clock::time_point) {}

}  // namespace engine

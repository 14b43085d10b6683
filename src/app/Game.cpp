#include "app/Game.h"

#include <chrono>
#include <thread>

#include "platform/Application.h"
#include "platform/World.h"

int RunHeadless(std::optional<int> frames) {
  engine::Application::SetHeadless(true);
  engine::World world;
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::kDefaultStep));
  for (int frame = 0; !engine::Application::IsQuitRequested() && (!frames || frame < *frames); ++frame) {
    world.Frame();
    if (frames) continue;
    next += step;
    std::this_thread::sleep_until(next);
  }
  return 0;
}

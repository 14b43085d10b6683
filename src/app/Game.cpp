/*
 * Steps a windowless game frame by frame until it asks to quit or the frame count is reached, then
 * shuts the audio down.
 */
#include "app/Game.h"

#include <chrono>

#include "data/GameConfig.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/FramePacer.h"
#include "platform/MainLoop.h"
#include "platform/World.h"
#include "scenes/GameScenes.h"

int RunGame(const GameOptions& options) {
  engine::Application::SetHeadless(options.headless);
  engine::Audio::Init(options.headless);
  {
    // The inner block destroys the world before Audio::Shutdown is called.
    engine::World world;
    LaunchGame(world, GameConfig::Read(options.mode));
    using Clock = engine::FramePacer::Clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::kDefaultStep));
    engine::FramePacer pacer(step, Clock::now());
    for (int frame = 0; !engine::Application::IsQuitRequested() && (!options.frames || frame < *options.frames);
         ++frame) {
      world.Frame();
      // With a frame count there is no wait, so the frames go by as fast as they can be computed.
      if (options.frames) continue;
      engine::WaitForFrame(pacer.Next(Clock::now()));
    }
  }
  engine::Audio::Shutdown();
  return 0;
}

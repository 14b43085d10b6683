#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/Log.h"
#include "platform/World.h"

namespace {

int RunHeadless(std::optional<int> frames) {
  engine::World world;
  std::printf("cubeshift: running headless (no window yet)\n");
  int limit = frames.value_or(600);
  world.Frames(limit);
  std::printf("cubeshift: ran %d frames\n", limit);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeshift: a 3D cube-pushing puzzle game"};
  app.set_version_flag("--version", std::string("cubeshift ") + CUBESHIFT_VERSION);
  bool headless = false;
  std::optional<int> frames;
  app.add_flag("--headless", headless, "Run the game without a window");
  app.add_option("--frames", frames, "With --headless: stop after this many frames")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);
  return RunHeadless(frames);
}

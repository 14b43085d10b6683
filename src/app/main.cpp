#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/Game.h"
#include "platform/Application.h"

namespace {

void RequestQuit(int) { engine::Application::Quit(); }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeshift: a 3D cube-pushing puzzle game"};
  app.set_version_flag("--version", std::string("cubeshift ") + CUBESHIFT_VERSION);
  bool headless = false;
  std::optional<int> frames;
  app.add_flag("--headless", headless, "Run the game without a window");
  app.add_option("--frames", frames, "With --headless: stop after this many frames")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  std::printf("cubeshift %s: running headless (the window is not built yet)%s\n", CUBESHIFT_VERSION,
              frames ? "" : "; press Ctrl-C to quit");
  std::fflush(stdout);
  return RunHeadless(frames);
}

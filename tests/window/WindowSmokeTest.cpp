// The game in a real window, on a virtual display of the test's own (Xvfb, Mesa's software
// renderer): it starts, plays scripted input and saves what it drew.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "platform/Renderer.h"
#include "platform/UiLayout.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "ui/BuildSettings.h"
#include "ui/MenuController.h"
#include "window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

class WindowSmokeTest : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    if (Display().name().empty())
      GTEST_FAIL() << "Xvfb did not start or accept a client within 20 s (scripts/install-deps installs it)";
  }

  // The game's exit status; its output goes to a file that a failure shows.
  int Run(const std::string& arguments, const std::string& display) {
    const std::string log = (rootDir() / "run.log").string();
    const std::string command = "env DISPLAY=" + display + " WAYLAND_DISPLAY= LIBGL_ALWAYS_SOFTWARE=1 " +
                                "ASAN_OPTIONS=detect_leaks=0 " + CUBESHIFT_BIN + " " + arguments + " >" + log + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Output() const {
    std::ifstream in(rootDir() / "run.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static std::set<uint32_t> Colours(const engine::Picture& picture, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
      }
    return colours;
  }

  // Started by the first test that needs it, so listing the tests starts no server.
  static const VirtualDisplay& Display() {
    static const VirtualDisplay display;
    return display;
  }
};

TEST_F(WindowSmokeTest, OpensALevelThroughTheMenusPushesAndSavesTheLastFrame) {
  const fs::path shot = rootDir() / "level.png";
  // Level 2 is locked in a fresh save: the menus' unlock phrase opens it.
  const std::string inputs = "text:" + std::string(build::kUnlockPhrase) +
                             " click:startgameTMP wait:1.6 click:level:2 wait:0.5 click:levelConfirmButton wait:2.5"
                             " select +x";
  ASSERT_EQ(Run("--mode Release --screenshot " + shot.string() + " --frames 20 --size 640x360 --inputs \"" + inputs + "\"",
                Display().name()),
            0)
      << Output();
  std::string error;
  const std::optional<engine::Picture> picture = engine::LoadPicture(shot, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 360);
  EXPECT_GT(Colours(*picture, 0, 0, 640, 360).size(), 1u) << "one flat colour";
  EXPECT_GT(Colours(*picture, 160, 60, 480, 300).size(), 200u) << "the stage area shows too few colours";
}

// The editor in a window: a small level built and checked, its layer drawn with the cubes' pictures
// on the left and the palette's on the right.
TEST_F(WindowSmokeTest, TheEditorDrawsALevelBuiltAndCheckedInIt) {
  const fs::path shot = rootDir() / "editor.png";
  const std::string inputs =
      "wait:1 click:createTMP wait:2 edit:new:4 edit:place:Gold edit:cursor:3:0:0 edit:place:FinishingPoint "
      "edit:cursor:1:0:2 edit:place:Portal edit:cursor:3:0:3 edit:place:Portal edit:cursor:0:0:3 "
      "edit:place:LimitGoldM edit:check";
  ASSERT_EQ(Run("--screenshot " + shot.string() + " --frames 20 --size 1280x720 --inputs \"" + inputs + "\"",
                Display().name()),
            0)
      << Output();
  std::string error;
  const std::optional<engine::Picture> picture = engine::LoadPicture(shot, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 1280);
  EXPECT_EQ(picture->height, 720);
  EXPECT_GT(Colours(*picture, 180, 160, 500, 480).size(), 200u) << "the layer shows too few colours";
  EXPECT_GT(Colours(*picture, 680, 100, 1080, 450).size(), 200u) << "the palette shows too few colours";
}

// The terminal stays quiet through the menus and a level won: the game's own lines go to the log
// file of the run, every one of them.
TEST_F(WindowSmokeTest, PlayingALevelThroughPrintsAtMostTheSoundDeviceLineAndLogsTheRestToTheDataFolder) {
  const fs::path shot = rootDir() / "won.png";
  const std::string inputs = "click:optionsTMP wait:1.6 click:optionsConfirmButton wait:1.6 text:" +
                             std::string(build::kUnlockPhrase) +
                             " click:startgameTMP wait:1.6 click:level:2 wait:0.5 click:levelConfirmButton wait:2.5"
                             " +x +z select +x select -x -x -x select +x wait:1.5";
  ASSERT_EQ(Run("--mode Release --screenshot " + shot.string() + " --frames 2 --size 640x360 --inputs \"" + inputs + "\"",
                Display().name()),
            0)
      << Output();
  std::istringstream printed(Output());
  for (std::string line; std::getline(printed, line);)
    EXPECT_TRUE(line.empty() || line.starts_with("warning: audio: no sound device") || line.starts_with("audio: silent"))
        << line;
  std::ifstream logFile(dataDir() / "Logs" / "cubeshift.log");
  const std::string log(std::istreambuf_iterator<char>(logFile), {});
  for (const char* line : {"ToOptionPanel called\n", "warning: Button W not found\n", "=== Save ===\n", "videoprepared\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Pixels that stand out from the middle colour of a rectangle (rows from the top): the strokes of
// text over a calm background.
int StandOut(const engine::Picture& picture, int x0, int y0, int x1, int y1) {
  std::vector<int> luma;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      luma.push_back(p[0] * 3 + p[1] * 6 + p[2]);
    }
  std::vector<int> sorted = luma;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const int middle = sorted[sorted.size() / 2];
  return static_cast<int>(std::count_if(luma.begin(), luma.end(), [middle](int l) { return std::abs(l - middle) > 150; }));
}

// Where the main menu's entries lie on a screen of that size, laid out by the game itself.
std::vector<engine::ScreenRect> EntryRects(glm::vec2 screen) {
  engine::World world;
  world.input.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
  LaunchGame(world, GameConfig::Read());
  world.Frames(3);
  std::vector<engine::ScreenRect> rects;
  const MenuController* menu = MenuController::instance.get();
  if (!menu) return rects;
  for (const auto& entry : {menu->startgameTMP, menu->optionsTMP, menu->questionnaireTMP, menu->exitgameTMP})
    if (entry) rects.push_back(engine::UiRect(entry->gameObject(), screen));
  return rects;
}

TEST_F(WindowSmokeTest, TheMainMenuInTraditionalChineseShowsItsEntries) {
  std::ofstream(configDir() / "preferences.json") << R"({"Language": "Tchinese"})";
  const fs::path shot = rootDir() / "menu.png";
  ASSERT_EQ(Run("--screenshot " + shot.string() + " --frames 30 --size 1280x720", Display().name()), 0) << Output();
  std::string error;
  const std::optional<engine::Picture> picture = engine::LoadPicture(shot, error);
  ASSERT_TRUE(picture) << error;
  const std::vector<engine::ScreenRect> entries = EntryRects({1280, 720});
  ASSERT_EQ(entries.size(), 4u);
  for (const engine::ScreenRect& entry : entries) {
    const int x0 = std::max(0, static_cast<int>(entry.min.x)), x1 = std::min(1280, static_cast<int>(entry.max.x));
    const int y0 = std::max(0, 720 - static_cast<int>(entry.max.y)), y1 = std::min(720, 720 - static_cast<int>(entry.min.y));
    EXPECT_GT(StandOut(*picture, x0, y0, x1, y1), 150) << "no glyphs in the entry at " << x0 << ", " << y0;
  }
}

// The size a player left the window at comes back next time; a damaged record gives the default.
TEST_F(WindowSmokeTest, KeepsTheWindowSizeBetweenRuns) {
  const fs::path record = configDir() / "window.json";
  const fs::path shot = rootDir() / "kept.png";
  const auto ShotSize = [&] {
    EXPECT_EQ(Run("--screenshot " + shot.string() + " --frames 3", Display().name()), 0) << Output();
    std::string error;
    const std::optional<engine::Picture> picture = engine::LoadPicture(shot, error);
    return picture ? glm::ivec2(picture->width, picture->height) : glm::ivec2(0);
  };
  std::ofstream(record) << R"({"width": 480, "height": 300, "fullscreen": false})";
  ASSERT_EQ(Run("--frames 3", Display().name()), 0) << Output();
  EXPECT_EQ(ShotSize(), glm::ivec2(480, 300));
  std::ifstream kept(record);
  EXPECT_EQ(nlohmann::json::parse(kept, nullptr, false).value("width", 0), 480) << "rewritten at the end of a run";

  std::ofstream(record) << "{\"width\": 48";
  EXPECT_EQ(ShotSize(), engine::WindowSettings().size);
}

// A record damaged by hand or by another program: each damaged field takes its default, the run
// goes on, and the record is written whole at its end.
TEST_F(WindowSmokeTest, AWindowRecordOfTheWrongKindsStartsAtTheDefaultsAndIsRewritten) {
  const fs::path record = configDir() / "window.json";
  for (const char* damaged : {R"({"width": "1280", "height": null, "fullscreen": "yes"})",
                              R"({"width": 1e9, "height": [], "fullscreen": 1})"}) {
    SCOPED_TRACE(damaged);
    std::ofstream(record) << damaged;
    ASSERT_EQ(Run("--frames 3", Display().name()), 0) << Output();
    EXPECT_NE(Output().find("window.json: \"width\" is"), std::string::npos) << Output();
    std::ifstream kept(record);
    const nlohmann::json rewritten = nlohmann::json::parse(kept, nullptr, false);
    EXPECT_TRUE(rewritten.value("width", nlohmann::json()).is_number_integer()) << rewritten.dump();
    EXPECT_TRUE(rewritten.value("fullscreen", nlohmann::json()).is_boolean()) << rewritten.dump();
  }
}

// The virtual display is 1280×800: a size kept from a larger screen opens within it.
TEST_F(WindowSmokeTest, AKeptSizeLargerThanTheDesktopOpensWithinIt) {
  std::ofstream(configDir() / "window.json") << R"({"width": 4000, "height": 3000, "fullscreen": false})";
  const fs::path shot = rootDir() / "fitted.png";
  ASSERT_EQ(Run("--screenshot " + shot.string() + " --frames 2", Display().name()), 0) << Output();
  std::string error;
  const std::optional<engine::Picture> picture = engine::LoadPicture(shot, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_LE(picture->width, 1280);
  EXPECT_LE(picture->height, 800);
}

// A run of many frames, stopped as a player's session is: it ends at once and writes what a whole
// run writes (the window record, or the screenshot of the last frame drawn).
TEST_F(WindowSmokeTest, AFrameCountRunStopsOnATerminationSignalAndWritesItsResult) {
  struct Case {
    const char* name;
    int signal;
    std::string arguments;
    fs::path written;
  };
  const fs::path shot = rootDir() / "stopped.png";
  const Case cases[] = {
      // Verbose: the terminal shows the start-up lines the wait below looks for.
      {"SIGTERM", SIGTERM, "--verbose --frames 1000000", configDir() / "window.json"},
      {"SIGINT", SIGINT, "--verbose --screenshot " + shot.string() + " --frames 1000000 --size 320x200", shot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(c.written);
    const std::string log = (rootDir() / "run.log").string();
    fs::remove(log);  // the last case's lines would signal this one before it starts
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("DISPLAY", Display().name().c_str(), 1);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      ::unsetenv("WAYLAND_DISPLAY");
      std::freopen(log.c_str(), "w", stdout);
      std::freopen(log.c_str(), "a", stderr);
      const std::string command = std::string(CUBESHIFT_BIN) + " " + c.arguments;
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Signalled once the game has started its frames: the main menu's first lines are logged (on the
    // terminal only when verbose).
    for (int i = 0; i < 1200 && Output().find("=== Loading User Data ===") == std::string::npos; ++i) ::usleep(50000);
    ASSERT_NE(Output().find("=== Loading User Data ==="), std::string::npos) << Output();
    ::kill(child, c.signal);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1200 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++i) ::usleep(50000);
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still running a minute after the signal";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Output();
    EXPECT_TRUE(fs::exists(c.written)) << Output();
  }
}

// No display named, or one that no server answers (the game must not run unseen on a fallback).
TEST_F(WindowSmokeTest, WithoutADisplayNamesTheHeadlessMode) {
  for (const char* display : {"", ":5987"}) {
    EXPECT_EQ(Run("--frames 5", display), 1) << display;
    EXPECT_NE(Output().find("--headless"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("Sanitizer"), std::string::npos) << Output();
  }
}

TEST_F(WindowSmokeTest, RefusesAMalformedSize) {
  EXPECT_EQ(Run("--screenshot x.png --frames 1 --size 640by360", Display().name()), 1);
  EXPECT_NE(Output().find("WIDTHxHEIGHT"), std::string::npos) << Output();
}

}  // namespace

// The game in a real window, on a virtual display of the test's own (Xvfb, Mesa's software
// renderer): it starts, plays scripted input and saves what it drew.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/Renderer.h"

namespace {

namespace fs = std::filesystem;

// An X server on a free display number, stopped with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      std::freopen("/dev/null", "w", stderr);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char number[16] = {};
    const ssize_t read = ::read(fds[0], number, sizeof number - 1);
    ::close(fds[0]);
    if (read > 0) display_ = ":" + std::string(number, static_cast<size_t>(read - (number[read - 1] == '\n')));
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class WindowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Display().name().empty()) GTEST_FAIL() << "Xvfb did not start (scripts/install-deps installs it)";
    folder_ = fs::temp_directory_path() / ("cubeshift-window-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "data");
    fs::create_directories(folder_ / "config");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The game's exit status; its output goes to a file that a failure shows.
  int Run(const std::string& arguments, const std::string& display) {
    const std::string log = (folder_ / "run.log").string();
    const std::string command = "env DISPLAY=" + display + " WAYLAND_DISPLAY= LIBGL_ALWAYS_SOFTWARE=1 " +
                                "ASAN_OPTIONS=detect_leaks=0 CUBESHIFT_DATA_DIR=" + (folder_ / "data").string() +
                                " CUBESHIFT_CONFIG_DIR=" + (folder_ / "config").string() + " " + CUBESHIFT_BIN +
                                " " + arguments + " >" + log + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Output() const {
    std::ifstream in(folder_ / "run.log");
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

  fs::path folder_;
};

TEST_F(WindowSmokeTest, PlaysALevelAndSavesTheLastFrame) {
  const fs::path shot = folder_ / "level.png";
  ASSERT_EQ(Run("--screenshot " + shot.string() + " --frames 20 --size 640x360 --level 2 --inputs \"select +x\"",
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

TEST_F(WindowSmokeTest, WithoutADisplayNamesTheHeadlessMode) {
  EXPECT_EQ(Run("--frames 5", ""), 1);
  EXPECT_NE(Output().find("--headless"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("Sanitizer"), std::string::npos) << Output();
}

TEST_F(WindowSmokeTest, RefusesAMalformedSize) {
  EXPECT_EQ(Run("--screenshot x.png --frames 1 --size 640by360", Display().name()), 1);
  EXPECT_NE(Output().find("WIDTHxHEIGHT"), std::string::npos) << Output();
}

}  // namespace

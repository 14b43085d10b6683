/*
 * Writes lines of several kinds to Log and compares the three places they can go: the terminal,
 * the capture in memory and the run file on disk. The terminal leaves out some kinds unless
 * verbose, while the capture and the run file take them all. Log's settings are shared by the
 * process, so the fixtures put them back after each test; a run file has to be closed before it is
 * read or its folder removed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/Log.h"

using engine::Log;

namespace {

// Starts each test with an empty capture and a silent terminal, and undoes whatever limit, stream
// or run file the test set, since a leftover would change the next test.
class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetCaptureLimit(Log::kDefaultCaptureLimit);
    Log::SetEcho(false);
    Log::SetVerbose(false);
    Log::SetTerminal(nullptr);
    Log::CloseRunFile();
    Log::Clear();
  }
  static void WriteNumbered(int count) {
    for (int i = 0; i < count; ++i) Log::Info(std::to_string(i));
  }
};

// What the terminal showed while `write` ran, with the echo on and verbose or not.
template <class Write>
std::string Terminal(bool verbose, Write write) {
  // A temporary file stands in for the terminal and is deleted by the system when it is closed.
  std::FILE* terminal = std::tmpfile();
  Log::SetTerminal(terminal);
  Log::SetEcho(true);
  Log::SetVerbose(verbose);
  write();
  Log::SetEcho(false);
  // The log has to let go of the stream before it is closed below, or later lines would go to a
  // dead handle.
  Log::SetTerminal(nullptr);
  // The position after the last write is the number of bytes written, so it must be taken before
  // rewind sets it back to 0.
  std::string shown(static_cast<size_t>(std::ftell(terminal)), '\0');
  std::rewind(terminal);
  shown.resize(std::fread(shown.data(), 1, shown.size(), terminal));
  std::fclose(terminal);
  return shown;
}

// One line for each way of writing, with texts that tell them apart in the expected output.
void WriteEveryKind() {
  Log::Info("=== Save ===");
  Log::Notice("audio: silent (headless)");
  Log::DeveloperWarning("Button W not found");
  Log::Warning("audio: no sound device, playing silently");
  Log::Error("resource Levels/3 is not valid JSON");
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds a folder for run files that does not exist at the start, so KeepRunFile has to make it.
class LogRunFiles : public LogCapture {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("cubeshift-logs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    // The base closes the run file, so it goes before the folder is removed.
    LogCapture::TearDown();
    std::filesystem::remove_all(folder_);
  }
  // Plays one run of the program: open a run file, write a line, close it. The 3 is the number of
  // runs to keep.
  void Run(const std::string& line) {
    std::string error;
    ASSERT_TRUE(Log::KeepRunFile(folder_, error, 3)) << error;
    Log::Info(line);
    Log::CloseRunFile();
  }
  std::filesystem::path folder_;
};

}  // namespace

// Info and DeveloperWarning lines are the two that need verbose. A developer's warning then
// carries the same "warning: " prefix as a player's.
TEST_F(LogCapture, TheTerminalShowsOnlyThePlayersProblemsUnlessVerbose) {
  EXPECT_EQ(Terminal(false, WriteEveryKind),
            "audio: silent (headless)\n"
            "warning: audio: no sound device, playing silently\n"
            "error: resource Levels/3 is not valid JSON\n");
  EXPECT_EQ(Terminal(true, WriteEveryKind),
            "=== Save ===\n"
            "audio: silent (headless)\n"
            "warning: Button W not found\n"
            "warning: audio: no sound device, playing silently\n"
            "error: resource Levels/3 is not valid JSON\n");
}

// Captured texts have no prefix; the level is kept beside them, and a DeveloperWarning is stored
// as a plain Warning.
TEST_F(LogCapture, TheCaptureHoldsEveryLineWhateverTheTerminalShows) {
  Terminal(false, WriteEveryKind);
  ASSERT_EQ(Log::Lines().size(), 5u);
  EXPECT_EQ(Log::Lines()[0].text, "=== Save ===");
  EXPECT_EQ(Log::Lines()[2].text, "Button W not found");
  EXPECT_EQ(Log::Lines()[2].level, engine::LogLevel::Warning);
}

// The echo is off here, so what reaches the file does not depend on the terminal. Prefixes are
// written as on a verbose terminal, and text beyond ASCII passes unchanged.
TEST_F(LogRunFiles, TheRunFileHoldsEveryLineWordForWord) {
  std::string error;
  ASSERT_TRUE(Log::KeepRunFile(folder_, error)) << error;
  WriteEveryKind();
  Log::Info("移動完成 - 方塊: (3, 0, 1)");
  Log::CloseRunFile();
  EXPECT_EQ(ReadAll(folder_ / Log::RunFileName(0)),
            "=== Save ===\n"
            "audio: silent (headless)\n"
            "warning: Button W not found\n"
            "warning: audio: no sound device, playing silently\n"
            "error: resource Levels/3 is not valid JSON\n"
            "移動完成 - 方塊: (3, 0, 1)\n");
}

// Each new run moves the older ones up by one number. After four runs with three kept, "fourth" is
// 0, "third" 1 and "second" 2, and "first" has dropped off the end.
TEST_F(LogRunFiles, OnlyTheLastRunsAreKeptNewestFirst) {
  for (const char* run : {"first", "second", "third", "fourth"}) Run(run);
  EXPECT_EQ(ReadAll(folder_ / Log::RunFileName(0)), "fourth\n");
  EXPECT_EQ(ReadAll(folder_ / Log::RunFileName(1)), "third\n");
  EXPECT_EQ(ReadAll(folder_ / Log::RunFileName(2)), "second\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / Log::RunFileName(3)));
}

TEST_F(LogRunFiles, AFolderThatCannotBeMadeIsReportedAndTheLogGoesOn) {
  // A plain file takes the folder's own name, so "Logs" cannot be created beneath it.
  std::ofstream(folder_.string()) << "a file where the folder should be";
  std::string error;
  EXPECT_FALSE(Log::KeepRunFile(folder_ / "Logs", error));
  EXPECT_NE(error.find("Logs"), std::string::npos) << error;
  Log::Info("still captured");
  EXPECT_TRUE(Log::Contains("still captured"));
  std::filesystem::remove(folder_);
}

TEST_F(LogCapture, AFullCaptureDropsItsOlderHalf) {
  Log::SetCaptureLimit(4);
  WriteNumbered(5);
  ASSERT_EQ(Log::Lines().size(), 3u);
  EXPECT_EQ(Log::Lines().front().text, "2");
  EXPECT_EQ(Log::Lines().back().text, "4");
}

// A limit of 0 means no limit, not a capture that holds nothing.
TEST_F(LogCapture, NoLimitKeepsEveryLine) {
  Log::SetCaptureLimit(0);
  WriteNumbered(1000);
  ASSERT_EQ(Log::Lines().size(), 1000u);
  EXPECT_EQ(Log::Lines().front().text, "0");
}

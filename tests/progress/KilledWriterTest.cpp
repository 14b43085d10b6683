#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "data/SaveFile.h"
#include "platform/Preferences.h"
#include "progress/TempFolders.h"

// A process that keeps rewriting a file is killed at random moments; whatever the moment, the
// file left behind is one whole generation, readable, and nothing is kept aside.

namespace {

constexpr int kKills = 30;

// Runs `write(generation)` for generations 1, 2, ... in a child process until it is killed
// `delay` after it started.
void KillWriterAfter(std::chrono::microseconds delay, const std::function<void(int)>& write) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int generation = 1;; ++generation) write(generation);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Each generation differs in length as well as in content, so a mix of two would not read.
DataSave SaveOfGeneration(int generation) {
  DataSave save(false, generation % 2 == 0, 1 + generation % 7, {}, "v0.1.0");
  AppendMissingRecords(save.levelRecords, save.unlockLevel);
  save.levelRecords[0].starsGet = 3;
  save.levelRecords[0].stepUsed = generation;
  save.levelRecords[0].timeUsed = 0.5f * static_cast<float>(generation);
  return save;
}

class KilledWriterTest : public TempFolders {
 protected:
  std::chrono::microseconds RandomMoment() {
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(random_));
  }

 private:
  std::mt19937 random_{14};
};

TEST_F(KilledWriterTest, TheSaveIsAlwaysTheOldOrTheNewOne) {
  ASSERT_TRUE(SaveFile::Write(SaveOfGeneration(0)));
  int latest = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    KillWriterAfter(RandomMoment(), [](int generation) { SaveFile::Write(SaveOfGeneration(generation)); });
    SaveFile::ReadResult read = SaveFile::Read(30);
    ASSERT_EQ(read.status, SaveFile::Status::Loaded) << "kill " << kill;
    latest = read.save.levelRecords[0].stepUsed;
    EXPECT_EQ(read.save, SaveOfGeneration(latest)) << "kill " << kill;
    ASSERT_FALSE(std::filesystem::exists(dataDir() / "savefile.mok.broken")) << "kill " << kill;
  }
  EXPECT_GT(latest, 0);  // the writer was not always killed before its first write
}

TEST_F(KilledWriterTest, ThePreferencesAreAlwaysTheOldOrTheNewOnes) {
  engine::Preferences::SetInt("Music", 0);
  engine::Preferences::SetString("Language", "0");
  ASSERT_TRUE(engine::Preferences::Flush());
  int latest = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    KillWriterAfter(RandomMoment(), [](int generation) {
      engine::Preferences::SetInt("Music", generation);
      engine::Preferences::SetString("Language", std::string(static_cast<size_t>(generation % 13), 'x') +
                                                     std::to_string(generation));
      engine::Preferences::Flush();
    });
    engine::Preferences::Reload();
    const int generation = latest = engine::Preferences::GetInt("Music", -1);
    ASSERT_GE(generation, 0) << "kill " << kill;
    EXPECT_EQ(engine::Preferences::GetString("Language"),
              std::string(static_cast<size_t>(generation % 13), 'x') + std::to_string(generation))
        << "kill " << kill;
    ASSERT_FALSE(std::filesystem::exists(configDir() / "preferences.json.broken")) << "kill " << kill;
  }
  EXPECT_GT(latest, 0);
}

}  // namespace

/*
 * Starts DataManager in its cloud mode against a local HTTP server and checks which listed names
 * become level files, records, map pages and player notices. A test fills list and files,
 * StartCloud starts the manager and runs frames until its routines end, and the handlers meanwhile
 * note the level names asked for. The checks then compare the manager's fields, those names, the
 * files on disk and the log. Tests write list, files and slowFile without the mutex, so these must
 * be set while no request is being answered.
 */
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "platform/Files.h"
#include "progress/ProgressWorld.h"
#include "progress/TestServer.h"

namespace {

using namespace std::chrono_literals;

// A level server: the list at "/GetAllFiles.php", each file under "/levels/".
class LevelCatalogueTest : public ProgressWorld {
 protected:
  // The handlers capture this and look up list and files only when a request arrives, so a test
  // can fill both after SetUp has already started the server.
  void SetUp() override {
    ProgressWorld::SetUp();
    http.server.Get("/GetAllFiles.php", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(list, "text/plain");
    });
    http.server.Get(R"(/levels/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      // The lock is held until the handler returns, through the sleep for slowFile too, so level
      // requests are answered one at a time and Requested() waits for the current one.
      std::lock_guard lock(mutex);
      // The name is noted before the lookup, so a level answered with 404 counts as requested as
      // well.
      requested.insert(req.matches[1]);
      if (req.matches[1] == slowFile) std::this_thread::sleep_for(500ms);
      auto file = files.find(req.matches[1]);
      // Listing a name without adding it to files is how a test makes a download fail, as
      // missing.gamesave does.
      if (file == files.end()) {
        res.status = 404;
        return;
      }
      res.set_content(file->second, "application/json");
    });
    http.Start();
  }

  // Returns once the start and the downloads have ended. The list timeout of 300 ms keeps the case
  // of a server that never answers short.
  DataManager* StartCloud(const std::string& server) {
    DataManager* data = StartDataManager([server](DataManager& d) {
      d.developmentMode = DevelopmentMode::InnerTest_cloud;
      d.levelServer = server;
      d.levelListLimits.timeout = 300ms;
    });
    // Routines are looked up by the text of their names, so "DonwloadOnlineLevel" must keep the
    // spelling used here. If the wait fails, the failure is recorded and the pointer still
    // returned, so the caller's own checks run too.
    EXPECT_TRUE(RunFramesUntil([data] {
      return !data->IsRoutineRunning("FinishStartUp") && !data->IsRoutineRunning("GetOnlineLevels") &&
             !data->IsRoutineRunning("DonwloadOnlineLevel");
    }));
    return data;
  }

  // Hands out a copy made under the lock, because the server's threads may insert into the set
  // while the test reads it.
  std::set<std::string> Requested() {
    std::lock_guard lock(mutex);
    return requested;
  }

  // Every file under the test's folders, relative to them.
  std::set<std::string> AllFiles() const {
    // Only regular files are collected, so an empty folder left behind does not show in the
    // result.
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rootDir()))
      if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), rootDir()).string());
    return found;
  }

  // Gives the path in the form AllFiles() uses, relative to the root folder, so it must agree with
  // DataManager::OnlineLevelFolder() below dataDir().
  static std::string Level(const std::string& name) { return dataDirName + "/StreamingAssets/levels/" + name; }

  // Playable levels, the smallest there are: a gold cube on a stage.
  static std::string PlayableLevel(int stageSize = 3) {
    // The stage size is the only part that varies; giving two levels different sizes makes their
    // texts differ, so a mix-up of the stored files is noticed.
    return "{\"stageSize\": " + std::to_string(stageSize) +
           ", \"cubeGroupList\": [{\"groupName\": \"g\", \"cubeList\": [{\"cubeType\": 0}]}]}";
  }

  static inline const std::string dataDirName = "data";
  std::string list;
  // Keyed by the name on the server, such as "1.gamesave"; the game stores the same level as
  // "1.json".
  std::map<std::string, std::string> files;
  std::string slowFile;  // answered half a second late
  std::mutex mutex;
  // Being a set, it tells which names were asked for but not how often.
  std::set<std::string> requested;
  TestServer http;
};

TEST_F(LevelCatalogueTest, TakesTheListedLevelFilesAndUnlocksThemAll) {
  // Besides two levels the list holds a text file and the two dot entries of a folder listing. The
  // server would hand out readme.txt, so its absence from Requested() shows that the game never
  // asked for it.
  list = "1.gamesave 2.gamesave readme.txt . ..";
  files = {{"1.gamesave", PlayableLevel(3)}, {"2.gamesave", PlayableLevel(4)}, {"readme.txt", "read me"}};
  DataManager* data = StartCloud(http.Url());

  EXPECT_EQ(data->onlineFiles, (std::vector<std::string>{"1.json", "2.json"}));
  EXPECT_EQ(Requested(), (std::set<std::string>{"1.gamesave", "2.gamesave"}));
  EXPECT_EQ(engine::ReadFile(DataManager::OnlineLevelFolder() / "1.json"), PlayableLevel(3));
  EXPECT_EQ(engine::ReadFile(DataManager::OnlineLevelFolder() / "2.json"), PlayableLevel(4));
  EXPECT_EQ(DataManager::OnlineLevelFolder(), dataDir() / "StreamingAssets" / "levels");
  EXPECT_EQ(data->MAX_STAGE_NUM, 2);
  EXPECT_EQ(data->currentUnlockLevelNum, 2);
  EXPECT_EQ(data->LevelPages, 1);
  EXPECT_EQ(data->levelRecords, (std::vector<LevelRecord>{LevelRecord(1), LevelRecord(2)}));
  EXPECT_EQ(data->TakeUntoldNotices(), std::vector<PlayerNotice>{});
  EXPECT_TRUE(engine::Log::Contains("1.json"));
  EXPECT_TRUE(engine::Log::Contains("2.json"));
  // The records reach the file only with the next save.
  EXPECT_EQ(SaveFile::Read(30).save.levelRecords, std::vector<LevelRecord>{LevelRecord(1)});
}

TEST_F(LevelCatalogueTest, TwentyFiveLevelsFillTwoPages) {
  for (int i = 1; i <= 25; ++i) {
    list += std::to_string(i) + ".gamesave ";
    files[std::to_string(i) + ".gamesave"] = PlayableLevel();
  }
  // The list already ends in a space and this adds a second. The extension is compared with its
  // case, so upper.GAMESAVE is no level and the count stays at 25.
  list += " upper.GAMESAVE";  // the double space gives an empty piece
  DataManager* data = StartCloud(http.Url());
  EXPECT_EQ(data->onlineFiles.size(), 25u);
  // The last place shows that the order of the list is kept: sorted as text, "9.json" would come
  // last.
  EXPECT_EQ(data->onlineFiles[24], "25.json");
  EXPECT_EQ(data->MAX_STAGE_NUM, 25);
  EXPECT_EQ(data->LevelPages, 2);
  EXPECT_EQ(Requested().size(), 25u);
  EXPECT_FALSE(Requested().count("upper.GAMESAVE"));
}

TEST_F(LevelCatalogueTest, NamesThatAreNotPlainFileNamesAreSkipped) {
  // These names all end in .gamesave, so the extension alone does not exclude them. None contains
  // a space, which would split it into two entries and upset the count of warnings below.
  const std::string hostile[] = {"../evil.gamesave",   "..%2Fevil.gamesave", "/etc/abs.gamesave",
                                 "a/b.gamesave",       "..\\up.gamesave",    "C:\\win.gamesave",
                                 "new\nline.gamesave", "tab\t.gamesave",     "x..gamesave",
                                 "\xE4\xB8\xAD.gamesave"};
  for (const std::string& name : hostile) {
    list += name + " ";
    // The server has an answer ready under these names too, so a name missing from Requested() was
    // dropped by the game and not lost to a 404.
    files[name] = "hostile";
  }
  list += "ok.gamesave";
  files["ok.gamesave"] = PlayableLevel();
  DataManager* data = StartCloud(http.Url());

  EXPECT_EQ(data->onlineFiles, std::vector<std::string>{"ok.json"});
  EXPECT_EQ(Requested(), std::set<std::string>{"ok.gamesave"});
  // The whole tree is compared, not just the level folder, because a name such as
  // "../evil.gamesave" would put its file somewhere else.
  EXPECT_EQ(AllFiles(), (std::set<std::string>{"data/savefile.mok", "data/savefile.mok.lock", "config/preferences.json",
                                               "config/preferences.json.lock", "assets/level.txt",
                                               Level("ok.json")}));
  int warnings = 0;
  for (const auto& line : engine::Log::Lines())
    warnings += line.text.starts_with("Skipped the level list entry");
  EXPECT_EQ(warnings, static_cast<int>(std::size(hostile)));

  // This call goes past the list, so the routine has to check the name itself. No frame runs
  // before the checks, so the refusal must be logged within StartRoutine.
  data->StartRoutine(data->DonwloadOnlineLevel("../evil.gamesave"), "DonwloadOnlineLevel");
  EXPECT_TRUE(LogHas(engine::LogLevel::Error, "Not downloaded: \"../evil.gamesave\""));
  EXPECT_EQ(Requested(), std::set<std::string>{"ok.gamesave"});
}

// Such a level would open an empty stage, or one won at once: it gets no file and no tile.
TEST_F(LevelCatalogueTest, AFailedOrRefusedDownloadLeavesNoFileAndNoLevel) {
  // The first four names fail in different ways: 10 MiB of text, a 404, an answer that is not
  // JSON, and JSON without cubes. The good level comes last to show that earlier failures do not
  // stop the rest.
  list = "big.gamesave missing.gamesave garbage.gamesave no-task.gamesave ok.gamesave";
  files = {{"big.gamesave", std::string(10 << 20, 'x')},
           {"garbage.gamesave", "<html>not found</html>"},
           {"no-task.gamesave", "{\"stageSize\": 4}"},
           {"ok.gamesave", PlayableLevel()}};
  DataManager* data = StartCloud(http.Url());
  EXPECT_EQ(data->onlineFiles, std::vector<std::string>{"ok.json"});
  EXPECT_EQ(data->MAX_STAGE_NUM, 1);
  EXPECT_EQ(data->currentUnlockLevelNum, 1);
  // Records are numbered by the levels that were stored, not by place in the list: ok.gamesave is
  // fifth there and still gets record 1.
  EXPECT_EQ(data->levelRecords, std::vector<LevelRecord>{LevelRecord(1)});
  EXPECT_EQ(AllFiles(), (std::set<std::string>{"data/savefile.mok", "data/savefile.mok.lock", "config/preferences.json",
                                               "config/preferences.json.lock", "assets/level.txt",
                                               Level("ok.json")}));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level big.gamesave could not be downloaded: the answer is larger"));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level missing.gamesave could not be downloaded: HTTP status 404"));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level garbage.gamesave was refused: not JSON"));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level no-task.gamesave was refused: the level has no task"));
}

// The map shows no tile for a level that is not there yet, nor for the levels of the shipped set.
TEST_F(LevelCatalogueTest, NoLevelIsShownUntilTheDownloadsAreStored) {
  list = "1.gamesave slow.gamesave";
  files = {{"1.gamesave", PlayableLevel()}, {"slow.gamesave", PlayableLevel()}};
  slowFile = "slow.gamesave";
  // StartCloud would wait for the downloads to end, so the manager is started directly. The half
  // second that slow.gamesave takes keeps a download running long enough for the checks in
  // between.
  DataManager* data = StartDataManager([this](DataManager& d) {
    d.developmentMode = DevelopmentMode::InnerTest_cloud;
    d.levelServer = http.Url();
  });
  ASSERT_TRUE(RunFramesUntil([data] { return data->IsRoutineRunning("DonwloadOnlineLevel"); }));
  EXPECT_EQ(data->MAX_STAGE_NUM, 0);
  EXPECT_EQ(data->LevelPages, 0);
  EXPECT_EQ(data->onlineFiles, std::vector<std::string>{});
  ASSERT_TRUE(RunFramesUntil([data] { return !data->IsRoutineRunning("GetOnlineLevels"); }));
  EXPECT_EQ(data->onlineFiles, (std::vector<std::string>{"1.json", "slow.json"}));
  EXPECT_EQ(data->MAX_STAGE_NUM, 2);
}

// A list as long as the server may send names thousands of levels: only the first 500 become
// downloads and tiles.
TEST_F(LevelCatalogueTest, ALongListIsCutAtFiveHundredLevels) {
  for (int i = 1; i <= 600; ++i) {
    list += std::to_string(i) + ".gamesave ";
    files[std::to_string(i) + ".gamesave"] = PlayableLevel();
  }
  DataManager* data = StartCloud(http.Url());
  // This has to be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_EQ(data->onlineFiles.size(), 500u);
  EXPECT_EQ(data->onlineFiles.back(), "500.json");
  EXPECT_EQ(data->MAX_STAGE_NUM, 500);
  // The expected pages fit 24 levels each, rounded up: 500 levels fill 20 pages and put 20 levels
  // on a 21st, just as 25 levels need two pages.
  EXPECT_EQ(data->LevelPages, 21);
  EXPECT_EQ(Requested().size(), 500u);
  EXPECT_FALSE(Requested().count("501.gamesave"));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level list names more than 500 levels"));
}

// A name too long for a file, a name that is nothing but the extension or a hidden file, and a
// name listed twice (two downloads into one file) are skipped before anything is asked for.
TEST_F(LevelCatalogueTest, NamesThatCannotBeStoredOrCollideAreSkipped) {
  const std::string longest = std::string(246, 'a') + ".gamesave";  // "aaa...a.json.tmp" fills 255 bytes
  // With ".json.tmp" this stem makes 247 + 9 = 256 bytes, one more than the longest name that is
  // still accepted.
  const std::string tooLong = std::string(247, 'b') + ".gamesave";
  const std::string hostile[] = {std::string(300, 'c') + ".gamesave", tooLong, ".gamesave", ".hidden.gamesave",
                                 "-dash.gamesave", "ok.gamesave"};
  list = "ok.gamesave " + longest;
  // The ok.gamesave among these is its second mention. The first, at the head of the list, is
  // kept, and only the repetition earns a warning.
  for (const std::string& name : hostile) list += " " + name;
  files = {{"ok.gamesave", PlayableLevel()}, {longest, PlayableLevel()}};
  DataManager* data = StartCloud(http.Url());
  EXPECT_EQ(data->onlineFiles, (std::vector<std::string>{"ok.json", std::string(246, 'a') + ".json"}));
  EXPECT_EQ(Requested(), (std::set<std::string>{"ok.gamesave", longest}));
  EXPECT_EQ(data->MAX_STAGE_NUM, 2);
  int warnings = 0;
  for (const auto& line : engine::Log::Lines()) warnings += line.text.starts_with("Skipped the level list entry");
  EXPECT_EQ(warnings, static_cast<int>(std::size(hostile)));
}

TEST_F(LevelCatalogueTest, AFailedListGivesNoLevelsAndTheStartCompletes) {
  SilentServer silent;
  struct Case {
    const char* what;
    std::string server;
    std::string list;
  };
  const Case cases[] = {
      {"a 10 MiB list", http.Url(), std::string(10 << 20, 'x')},
      {"a server that never answers", silent.Url(), ""},
      {"a server that is down", DownServerUrl(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler answers from the member, so the case's text is copied into it; the other two
    // cases use servers of their own and never read it.
    list = c.list;
    // Without clearing, the warning of an earlier case would satisfy the check of a later one.
    engine::Log::Clear();
    DataManager* data = StartCloud(c.server);
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The level list could not be fetched"));
    std::vector<PlayerNotice> told = data->TakeUntoldNotices();
    // Stops here unless there is exactly one notice, because the next lines index it. Its
    // arguments are the server's address and then a reason that must not be empty.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, PlayerNotice::Kind::LevelListNotFetched);
    EXPECT_EQ(told[0].arguments.at(0), c.server);
    EXPECT_NE(told[0].arguments.at(1), "");
    EXPECT_EQ(data->onlineFiles, std::vector<std::string>{});
    EXPECT_EQ(data->MAX_STAGE_NUM, 0);
    EXPECT_EQ(data->currentUnlockLevelNum, 0);
    EXPECT_EQ(data->LevelPages, 0);
    EXPECT_EQ(data->levelRecords, std::vector<LevelRecord>{});
  }
}

TEST_F(LevelCatalogueTest, AListThatNamesNoLevelIsTold) {
  list = "readme.txt garbage \x01\x02";
  DataManager* data = StartCloud(http.Url());
  EXPECT_EQ(data->MAX_STAGE_NUM, 0);
  // A list that arrives without levels is told apart from one that could not be fetched: it has
  // its own kind of notice, with the address as sole argument.
  EXPECT_EQ(data->TakeUntoldNotices(),
            (std::vector<PlayerNotice>{{PlayerNotice::Kind::LevelListEmpty, {http.Url()}}}));
}

TEST_F(LevelCatalogueTest, LevelsOfAnEarlierStartAreRemoved) {
  // Asserted because a failed write would let the later check that old.json is gone pass without
  // proving anything.
  ASSERT_TRUE(engine::WriteFileAtomic(DataManager::OnlineLevelFolder() / "old.json", "{}"));
  list = "new.gamesave";
  files = {{"new.gamesave", PlayableLevel()}};
  StartCloud(http.Url());
  EXPECT_FALSE(std::filesystem::exists(DataManager::OnlineLevelFolder() / "old.json"));
  EXPECT_TRUE(std::filesystem::exists(DataManager::OnlineLevelFolder() / "new.json"));
}

TEST_F(LevelCatalogueTest, OtherModesNeverAskTheServer) {
  list = "1.gamesave";
  files = {{"1.gamesave", "{}"}};
  // The server is set and has a level to offer, so only the mode, left at its default here, keeps
  // the manager from asking.
  DataManager* data = StartDataManager([this](DataManager& d) { d.levelServer = http.Url(); });
  world.Frames(5);
  EXPECT_FALSE(data->IsRoutineRunning("GetOnlineLevels"));
  EXPECT_EQ(data->MAX_STAGE_NUM, 30);
  EXPECT_FALSE(std::filesystem::exists(DataManager::OnlineLevelFolder()));
}

}  // namespace

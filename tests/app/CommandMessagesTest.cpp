// What the command line says when it refuses: the bound or the reason, in words a person reads.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "GameCommand.h"
#include "platform/Files.h"
#include "progress/TempFolders.h"

namespace {

// The tests folder lies beside the asset folder. The macro must not end in a slash: the parent
// path of "x/assets/" is "x/assets", not "x".
const std::filesystem::path kTests = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests";

// stdout and stderr together
CommandOutcome Command(const std::string& arguments) { return RunGameCommand(arguments + " 2>&1"); }

using CommandMessagesTest = TempFolders;

// 1e400 is beyond the largest double, about 1.8e308, and nan compares false with every bound, so a
// plain "not above 0 is refused" test written the other way round would let it through.
TEST_F(CommandMessagesTest, ANumberOutOfRangeIsRefusedInPlainNumbers) {
  const std::string level = (kTests / "solver/levels/detour.json").string();
  for (const char* option : {"--time-limit 1e400", "--time-limit -5", "--time-limit nan", "--max-pushes 0"}) {
    SCOPED_TRACE(option);
    const CommandOutcome refused = Command("solve " + level + " " + option);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("wants a number above 0"), std::string::npos) << refused.out;
    // The largest double has 309 digits when written out, so a bound printed in full would break
    // this limit; the search for a run of zeros catches shorter ones.
    EXPECT_LT(refused.out.size(), 300u) << refused.out;
    EXPECT_EQ(refused.out.find("0000000000"), std::string::npos) << refused.out;
  }
}

TEST_F(CommandMessagesTest, AFileThatCannotBeReadIsNamedWithItsReason) {
  const std::filesystem::path large = rootDir() / "large-inputs.txt";
  // The temporary stream closes at the end of the statement, so the byte is in the file before its
  // size is changed.
  std::ofstream(large).put('+');
  // One byte over the limit, the smallest size that has to be refused.
  std::filesystem::resize_file(large, engine::kMaxReadSize + 1);
  const std::filesystem::path missing = rootDir() / "missing.txt";
  struct Case {
    std::string arguments;
    const char* reason;
  };
  // The same two bad files go through several commands; the last case gives a folder where a file
  // is expected.
  const Case cases[] = {
      {"--headless --inputs-file " + large.string(), "more than the 16777216 a file may have"},
      {"--headless --inputs-file " + missing.string(), "missing.txt: No such file or directory"},
      {"replay " + (kTests / "solver/levels/detour.json").string() + " --inputs-file " + large.string(),
       "more than the 16777216 a file may have"},
      {"solve " + missing.string(), "missing.txt: No such file or directory"},
      {"validate --thresholds " + rootDir().string(), "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandOutcome refused = Command(c.arguments);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.out.find(c.reason), std::string::npos) << refused.out;
  }
}

}  // namespace

namespace {

// Every file the catalogue would refuse is named with its reason, and the list already served
// stays as it was.
TEST_F(CommandMessagesTest, PackRefusesWhatTheCatalogueWouldRefuseAndWritesNothing) {
  const std::filesystem::path site = rootDir() / "site";
  std::filesystem::create_directories(site / "levels");
  // A level with a cube in it, so that the two badly named files are refused for their names and
  // not for their content.
  const std::string playable = R"({"stageSize": 3, "cubeGroupList": [{"groupName": "g", "cubeList": [{"cubeType": 0}]}]})";
  std::ofstream(site / "levels" / "1.gamesave") << playable;
  std::ofstream(site / "levels" / "-hidden.gamesave") << playable;
  std::ofstream(site / "levels" / "with space.gamesave") << playable;
  std::ofstream(site / "levels" / "empty.gamesave") << R"({"stageSize": 4})";
  std::ofstream(site / "levels" / "broken.gamesave") << "<html>";
  std::ofstream(site / "GetAllFiles.php") << "1.gamesave";

  const CommandOutcome refused = Command("pack " + site.string());
  // Status 2 stands for refused levels or none at all; a folder that cannot be read gives 1, as
  // checked at the end.
  EXPECT_EQ(refused.status, 2) << refused.out;
  for (const char* reason : {"refused \"-hidden.gamesave\": the name cannot be stored",
                             "refused \"with space.gamesave\": the name cannot be stored",
                             "refused \"empty.gamesave\": the level has no task", "refused \"broken.gamesave\": ",
                             "4 refused; the list is not written"})
    EXPECT_NE(refused.out.find(reason), std::string::npos) << reason << "\n" << refused.out;
  // Refusals quote the file name, so the quoted form finds only a refusal of the good file.
  EXPECT_EQ(refused.out.find("\"1.gamesave\""), std::string::npos) << refused.out;
  EXPECT_EQ(engine::ReadFile(site / "GetAllFiles.php"), "1.gamesave");

  // Emptied but still there: having no level files must be told apart from having no readable
  // folder.
  std::filesystem::remove_all(site / "levels");
  std::filesystem::create_directories(site / "levels");
  const CommandOutcome none = Command("pack " + site.string());
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.out.find("no level files (NAME.gamesave)"), std::string::npos) << none.out;
  const CommandOutcome missing = Command("pack " + (rootDir() / "nowhere").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("cannot read the levels folder"), std::string::npos) << missing.out;
}

}  // namespace

/*
 * Runs the levelstats and generate commands and checks their exit status, their output and the
 * files they leave. The levelstats tests copy chosen levels into a temporary folder, so that the
 * expected rows depend only on the files named. The generate tests start from a small set of
 * options, and one passes the generated folder on to levelstats to show that the two commands fit
 * together. Refusals are checked by status and by a piece of the message, and for generate also by
 * what must not have been written.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameCommand.h"
#include "NamedCases.h"
#include "progress/TempFolders.h"

namespace {

using named_cases::PrintTo;
using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kLevels = fs::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/stats/levels";

// For tests that parse or match the result itself: a message on standard error mixed into it would
// make json::parse throw.
CommandOutcome Command(const std::string& arguments) { return RunGameCommand(arguments + " 2>/dev/null"); }
// For tests of faults, whose reasons may be printed on standard error.
CommandOutcome CommandWithErrors(const std::string& arguments) { return RunGameCommand(arguments + " 2>&1"); }

class LevelStatsCommandTest : public TempFolders {
 protected:
  // A folder of the named tiny levels.
  fs::path Folder(std::initializer_list<const char*> files) {
    const fs::path folder = rootDir() / "levels";
    fs::create_directories(folder);
    // copy_file throws if the target exists, so a test may name a file once and call Folder once.
    for (const char* file : files) fs::copy_file(kLevels / file, folder / file);
    return folder;
  }
};

TEST_F(LevelStatsCommandTest, PrintsOneObjectPerLevelAsJson) {
  const fs::path folder = Folder({"detour.json", "one_move.json"});
  const CommandOutcome measured = Command("levelstats " + folder.string() + " --json");
  ASSERT_EQ(measured.status, 0) << measured.out;
  const json levels = json::parse(measured.out);
  ASSERT_EQ(levels.size(), 2u);
  // Read by position, so this also holds the command to listing the levels by file name, as
  // detour.json comes before one_move.json.
  EXPECT_EQ(levels[0]["level"], "detour.json");
  EXPECT_EQ(levels[0]["fewestPushes"], 2);
  EXPECT_EQ(levels[0]["states"], 7);
  EXPECT_EQ(levels[1]["level"], "one_move.json");
  // Compared as an array, so the order of the pushes counts. An entry names the cube's kind, its
  // cell and the direction of the push.
  EXPECT_EQ(levels[1]["losingFirstPushes"], json({"LimitGoldM(0,0,0)+y", "LimitGoldM(0,0,0)+z"}));
  // Only the presence of these fields is checked, so a renamed one is noticed by whoever reads the
  // JSON, while their values are left to other tests.
  for (const char* field : {"winnableShare", "occupancy", "kinds", "chains", "countdown", "randomDrops", "shape"})
    EXPECT_TRUE(levels[0].contains(field)) << field;
}

TEST_F(LevelStatsCommandTest, PrintsATableWithALinePerLevel) {
  const fs::path folder = Folder({"detour.json", "two_goals.json"});
  const CommandOutcome measured = Command("levelstats " + folder.string());
  ASSERT_EQ(measured.status, 0) << measured.out;
  // rfind from position 0 can match only at the very start, so the output must open with the
  // table's heading.
  EXPECT_EQ(measured.out.rfind("level", 0), 0u) << measured.out;
  // The newline before and the space after tie the name to the first column of a row.
  EXPECT_NE(measured.out.find("\ndetour.json "), std::string::npos) << measured.out;
  EXPECT_NE(measured.out.find("Left/Right either order"), std::string::npos) << measured.out;
}

// The others are measured all the same, and the one that could not be is named with its reason.
TEST_F(LevelStatsCommandTest, ALevelThatCannotBeMeasuredIsNamedAndFailsTheRun) {
  const fs::path folder = Folder({"detour.json", "stuck.json"});
  std::ofstream(folder / "broken.json") << "{\"stageSize\": 40}";
  const CommandOutcome measured = CommandWithErrors("levelstats " + folder.string());
  EXPECT_EQ(measured.status, 3);
  EXPECT_NE(measured.out.find("\ndetour.json "), std::string::npos) << measured.out;
  EXPECT_NE(measured.out.find("broken.json: not a playable level"), std::string::npos) << measured.out;
  // The 8 boards are all that this level can reach, so the message reports a finished search and
  // not one stopped by a limit.
  EXPECT_NE(measured.out.find("stuck.json: no win within 8 boards"), std::string::npos) << measured.out;
}

struct RefusalCase {
  const char* name;
  std::string arguments;  // after "levelstats"; FOLDER stands for an empty folder
  // 2 when the folder cannot be used, 1 when an option's value is wrong.
  int status;
  const char* says;
};

class LevelStatsRefusalTest : public TempFolders, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LevelStatsRefusalTest, RefusesWithAReason) {
  const RefusalCase& c = GetParam();
  const fs::path empty = rootDir() / "empty";
  fs::create_directories(empty);
  std::string arguments = c.arguments;
  // The temporary path is known only at run time, so the table holds a word in its place. The 6 is
  // the length of that word, and only its first occurrence is replaced.
  if (const size_t at = arguments.find("FOLDER"); at != std::string::npos) arguments.replace(at, 6, empty.string());
  const CommandOutcome refused = CommandWithErrors("levelstats " + arguments);
  EXPECT_EQ(refused.status, c.status) << refused.out;
  EXPECT_NE(refused.out.find(c.says), std::string::npos) << refused.out;
}

// The two option cases also point at the empty folder, yet expect status 1 and a message about the
// option: options must be checked before the folder is searched for levels.
INSTANTIATE_TEST_SUITE_P(
    BadInput, LevelStatsRefusalTest,
    ::testing::Values(RefusalCase{"AFolderThatIsNotThere", "/nonexistent/levels", 2, "cannot be read"},
                      RefusalCase{"AFolderWithoutLevels", "FOLDER", 2, "holds no level file"},
                      RefusalCase{"NoStatesToSearch", "FOLDER --max-states 0", 1, "wants a number above 0"},
                      RefusalCase{"ANegativeReadingTime", "FOLDER --reading-time -1", 1, "reading-time"}),
    named_cases::ByName{});

}  // namespace

namespace {

using GenerateCommandTest = TempFolders;

// Ends in "--out " with its space, so a test completes the command by appending the folder.
constexpr const char* kSmall = "generate --size 3 --kinds Gold:1,Soil:2,FinishingPoint:1 --pushes 2 --states 20 "
                               "--placements 4 --improvements 2 --count 2 --out ";

TEST_F(GenerateCommandTest, WritesLevelFilesThatLevelstatsMeasures) {
  // Not created here: the command has to make the folder itself.
  const fs::path folder = rootDir() / "generated";
  const CommandOutcome generated = Command(kSmall + folder.string());
  ASSERT_EQ(generated.status, 0) << generated.out;
  EXPECT_NE(generated.out.find((folder / "1.json").string() + ": distance "), std::string::npos) << generated.out;
  ASSERT_TRUE(fs::exists(folder / "1.json"));
  // Status 0 means that levelstats could measure what generate wrote, so the files are playable
  // levels.
  const CommandOutcome measured = Command("levelstats " + folder.string() + " --json");
  EXPECT_EQ(measured.status, 0) << measured.out;
}

// Nothing is lost: a folder holding a level of one of the names is refused before the search.
TEST_F(GenerateCommandTest, RefusesToWriteOverALevel) {
  const fs::path folder = rootDir() / "generated";
  fs::create_directories(folder);
  // With --count 2 the names are 1.json and 2.json, so only the second is taken. The content is no
  // level, which shows that the name alone is enough for the refusal.
  std::ofstream(folder / "2.json") << "mine";
  const CommandOutcome refused = CommandWithErrors(kSmall + folder.string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("is there already"), std::string::npos) << refused.out;
  // 1.json was free, so its absence shows that the names are checked before the first file is
  // written.
  EXPECT_FALSE(fs::exists(folder / "1.json"));
}

TEST_F(GenerateCommandTest, RefusesKindsItCannotRead) {
  // In turn: no count, a count that is no number, an unknown kind, and a list that reads well but
  // has no goal.
  for (const char* kinds : {"Gold", "Gold:x", "Marble:2,FinishingPoint:1", "Gold:1"}) {
    SCOPED_TRACE(kinds);
    const CommandOutcome refused =
        CommandWithErrors(std::string("generate --kinds ") + kinds + " --out " + (rootDir() / "out").string());
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("cubeshift generate: "), std::string::npos) << refused.out;
    // A refused run must not even leave an empty output folder behind. This also keeps the four
    // rounds apart, since they share one path.
    EXPECT_FALSE(fs::exists(rootDir() / "out"));
  }
}

}  // namespace

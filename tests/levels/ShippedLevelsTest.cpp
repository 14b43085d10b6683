/*
 * Runs the game's replay on each level's recorded inputs and reads the level's text resources from
 * the asset folder. Levels are found by counting files, and that list supplies the parameter of
 * the ShippedLevel tests, so each level gets its own cases. Play wraps the replay and hands back
 * its status, parsed report and error text. The closing test uses the same path with short input
 * strings that must not win.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "progress/TempFolders.h"
#include "scenes/Replay.h"

// Every shipped level is proven by a recorded solution played through the whole game, and comes
// with what the menus and the guide need: a threshold line its solution earns, a description, the
// guide's lines in each language and a background.

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = CUBESHIFT_ASSET_DIR;
// Built from kAssets and so declared after it, as constants of one file are initialised from top
// to bottom. The asset path must not end in a slash, or parent_path would strip only the slash.
const fs::path kSolutions = kAssets.parent_path() / "tests/levels/solutions";
const char* const kLanguages[] = {"en", "Tchinese", "Schinese"};

fs::path LevelFile(int level) { return kAssets / "Levels(Release)" / (std::to_string(level) + ".json"); }

// Stops at the first missing number, so levels after a gap are not seen.
std::vector<int> ShippedLevels() {
  std::vector<int> levels;
  while (fs::exists(LevelFile(static_cast<int>(levels.size()) + 1))) levels.push_back(static_cast<int>(levels.size()) + 1);
  return levels;
}

// A file that cannot be opened gives no lines and no error; the callers notice it by the rows they
// miss.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty field in the middle is kept but one at the end is lost: "a,,b" gives three fields,
// "a,b," gives two. Quotes have no effect, so a comma within a text splits it.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

// Lines of a comma-separated text resource (header skipped) whose first field is the level.
std::vector<std::vector<std::string>> RowsOfLevel(const fs::path& file, int level) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> lines = Lines(file);
  for (size_t i = 1; i < lines.size(); ++i)
    if (std::vector<std::string> fields = Fields(lines[i], ','); !fields.empty() && fields[0] == std::to_string(level))
      rows.push_back(fields);
  return rows;
}

// The report is null unless the status is kReplayDone.
struct Played {
  int status;
  json report;
  std::string err;
};

// Takes the options by value, so filling in the level leaves the caller's copy alone.
Played Play(int level, ReplayOptions options) {
  options.levelNumber = level;
  options.levelFile = LevelFile(level).string();
  std::ostringstream out, err;
  const int status = RunReplay(options, out, err);
  return {status, status == kReplayDone ? json::parse(out.str()) : json(), err.str()};
}

// TempFolders already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ShippedLevel : public TempFolders, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevel, ItsSolutionWinsWithinTheThresholds) {
  const int level = GetParam();
  ReplayOptions options;
  options.inputsFile = (kSolutions / (std::to_string(level) + ".txt")).string();
  ASSERT_TRUE(fs::exists(*options.inputsFile)) << *options.inputsFile;
  const Played run = Play(level, options);
  // A finished replay is not yet a win, so the result is checked separately.
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  EXPECT_EQ(run.report["result"], "won") << run.report.dump();

  const std::vector<std::string> thresholds = Lines(kAssets / "level.txt");
  ASSERT_GE(thresholds.size(), static_cast<size_t>(level));
  // Line n belongs to level n, with no header. It holds the time limit, a tab and the step limit,
  // and a solution that exactly meets a limit passes.
  const std::vector<std::string> limits = Fields(thresholds[static_cast<size_t>(level) - 1], '\t');
  ASSERT_EQ(limits.size(), 2u) << thresholds[static_cast<size_t>(level) - 1];
  EXPECT_LE(run.report["timer"].get<double>(), std::stod(limits[0]));
  EXPECT_LE(run.report["stepCount"].get<int>(), std::stoi(limits[1]));
}

// The guide's lines and the backgrounds come fifty levels to a file: 01 up to level 49, 02 from 50.
std::string FileOf(int level) {
  // Whole division gives 49 / 50 + 1 = 1 and 50 / 50 + 1 = 2, so the first file covers one level
  // less than the others.
  const int file = level / 50 + 1;
  return (file < 10 ? "0" : "") + std::to_string(file);
}

// A title line and one sentence the level map shows.
void ExpectDescription(const fs::path& file) {
  std::ifstream description(file);
  ASSERT_TRUE(description) << file;
  // A newline after the sentence does no harm, since Fields drops an empty last field. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  const std::vector<std::string> lines = Fields(json::parse(description)["contents"].get<std::string>(), '\n');
  ASSERT_EQ(lines.size(), 2u) << file;
  EXPECT_TRUE(lines[0].starts_with(": ")) << lines[0];
  EXPECT_FALSE(lines[1].empty() || lines[1].starts_with(":") || lines[1].starts_with("$")) << lines[1];
}

TEST_P(ShippedLevel, HasItsTextsAndBackground) {
  const int level = GetParam();
  const std::string record = std::to_string(level) + ".json";
  ExpectDescription(kAssets / "Dialogues" / record);

  for (const std::string language : kLanguages) {
    const fs::path folder = kAssets / "Dialogues" / language;
    // The English description lies directly in Dialogues and was checked above.
    if (language != "en") ExpectDescription(folder / record);
    // Only rows of exactly four fields count, so a hint with a comma in its text is not counted.
    // Level 1 needs nine fixed hints, the others one.
    int fixed = 0;
    for (const auto& row : RowsOfLevel(folder / (language + "_hint" + FileOf(level) + ".txt"), level))
      if (row.size() == 4 && row[2] == "fixed") ++fixed;
    EXPECT_GE(fixed, level == 1 ? 9 : 1) << language << " " << level;
    bool background = false;
    for (const auto& row : RowsOfLevel(folder / (language + "_dialogue" + FileOf(level) + ".txt"), level))
      if (row.size() == 3 && row[2].starts_with("#change_")) background = true;
    EXPECT_TRUE(background) << language << " " << level;
  }
}

// The list is read from disk at run time, so an added level file gets its cases without a change
// here.
INSTANTIATE_TEST_SUITE_P(Release, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Also guards the count itself: without 10.json only nine levels would be found, and this would
// fail.
TEST(ShippedLevels, FillTwoPagesOfTheLevelMap) { EXPECT_GT(ShippedLevels().size(), 24u); }

// The rules that make a level a puzzle: what goes wrong when they are ignored.
using ShippedLevelMistakes = TempFolders;

// The replay must finish normally in each case; what differs is the result. Only the countdown
// ends in "lost", while the other sequences leave the level unfinished as "playing".
TEST_F(ShippedLevelMistakes, WrongSequencesDoNotWin) {
  struct Case {
    int level;
    const char* inputs;
    const char* result;
    const char* why;
  };
  const Case cases[] = {
      {1, "+x +y +y +z select +x +z", "playing", "three axes, three pushes"},
      {5, "+y +y +y select +x -x +x -x wait:1", "playing", "the limited cube's four moves spent back and forth"},
      {13, "+x +y +z select +x wait:1", "playing", "the gold cube beside the fire pushed first: no win is left"},
      {19, "wait:32", "lost", "the countdown runs out"},
      {29, "+y +y +z +z select +x wait:1", "playing", "the gold cube pushed first along the wrong row: no win is left"},
      {30, "+y +z +z select +x wait:1", "playing", "the limited cube's first move spent where no win is left"},
  };
  for (const Case& c : cases) {
    ReplayOptions options;
    options.inputs = c.inputs;
    const Played run = Play(c.level, options);
    ASSERT_EQ(run.status, kReplayDone) << c.level << ": " << run.err;
    EXPECT_EQ(run.report["result"], c.result) << c.level << " (" << c.why << "): " << run.report.dump();
  }
}

}  // namespace

/*
 * Runs the solve and validate commands as a user would, through a shell, and judges them by exit
 * status and printed text. The moves that solve prints are fed to RunReplay in this process, so a
 * solution counts only if the replay wins with it in the same number of steps. The other solve
 * tests cover a search that ends without a win and input that is refused. The validate tests use
 * one folder of five small levels, one good and four faulty, and check the lines, the summary and
 * the progress count. Statuses are told apart throughout: 0 for success, 1 for bad arguments, 2
 * for unusable files or folders, 3 for a run that found no win or faulty levels.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameCommand.h"
#include "NamedCases.h"
#include "progress/TempFolders.h"
#include "scenes/Replay.h"

namespace {

using named_cases::PrintTo;

using nlohmann::json;

const std::filesystem::path kTests = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests";

// Standard error is thrown away, so the text tests search holds only what the command prints as
// its result.
CommandOutcome Command(const std::string& arguments) { return RunGameCommand(arguments + " 2>/dev/null"); }

struct SolveCase {
  const char* name;
  std::string level;
  int steps;
};

// TempFolders is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class SolveCommandTest : public TempFolders, public ::testing::WithParamInterface<SolveCase> {};

// The printed tokens win the level through replay, in the fewest steps.
TEST_P(SolveCommandTest, PrintsAWinningScriptOfTheFewestSteps) {
  const SolveCase& c = GetParam();
  const std::string level = (kTests / c.level).string();
  const CommandOutcome solved = Command("solve " + level);
  ASSERT_EQ(solved.status, 0) << solved.out;
  // The first line of output is the script itself, in the form replay takes as inputs. Without a
  // newline, find gives npos and substr takes the whole text.
  const std::string tokens = solved.out.substr(0, solved.out.find('\n'));
  // The closing newline makes the number match whole: "steps: 2" alone would also be found in
  // "steps: 21".
  EXPECT_NE(solved.out.find("steps: " + std::to_string(c.steps) + "\n"), std::string::npos) << solved.out;
  EXPECT_NE(solved.out.find("states: "), std::string::npos) << solved.out;

  ReplayOptions replay;
  replay.levelFile = level;
  replay.inputs = tokens;
  std::ostringstream out, err;
  // This must stop the test on failure, because json::parse throws on text that is not a full
  // report.
  ASSERT_EQ(RunReplay(replay, out, err), kReplayDone) << err.str();
  const json report = json::parse(out.str());
  EXPECT_EQ(report["result"], "won") << tokens;
  // The replay counts the steps on its own, so this catches a solver whose count differs from that
  // of the game.
  EXPECT_EQ(report["stepCount"], c.steps) << tokens;
}

// The lambda turns the case name into the test name, which gtest allows to hold only letters,
// digits and underscores, and which must not repeat within the suite.
INSTANTIATE_TEST_SUITE_P(Levels, SolveCommandTest,
                         ::testing::Values(SolveCase{"OnePushOntoTheGoal", "replay/levels/finish.json", 1},
                                           SolveCase{"RoundABlock", "solver/levels/detour.json", 2},
                                           SolveCase{"ThroughFire", "replay/levels/fire.json", 2},
                                           SolveCase{"ThroughAPortal", "replay/levels/portal.json", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempFolders, SolveSaysSoWhenNoWinIsWithinTheLimits) {
  const CommandOutcome stuck = Command("solve " + (kTests / "solver/levels/stuck.json").string() + " --max-pushes 6");
  EXPECT_EQ(stuck.status, 3);
  EXPECT_NE(stuck.out.find("no win within 6 pushes"), std::string::npos) << stuck.out;
}

// Each board reached is kept, so the count of boards bounds the memory; the search says it stopped
// there rather than at the pushes or the time.
TEST_F(TempFolders, SolveSaysSoWhenItStopsAtTheStateCap) {
  const CommandOutcome capped = Command("solve " + (kTests / "solver/levels/stuck.json").string() + " --max-states 3");
  EXPECT_EQ(capped.status, 3);
  // No --max-pushes is passed here, so the 40 in the message is the command's own limit, reported
  // beside the cap that ended the search.
  EXPECT_NE(capped.out.find("no win within 40 pushes before the cap of 3 states (--max-states)"), std::string::npos)
      << capped.out;
}

// Status 2 answers a level file that is missing or cannot be used, status 1 a wrong or missing
// argument. The two files written here differ only in stageSize, 40 against 4, and both are
// refused with 2.
TEST_F(TempFolders, SolveRefusesBadInput) {
  const std::filesystem::path notALevel = rootDir() / "not-a-level.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the command reads it.
  std::ofstream(notALevel) << "{\"stageSize\": 40}";
  EXPECT_EQ(Command("solve " + notALevel.string()).status, 2);
  const std::filesystem::path wonAtOnce = rootDir() / "won-at-once.json";
  std::ofstream(wonAtOnce) << "{\"stageSize\": 4}";
  EXPECT_EQ(Command("solve " + wonAtOnce.string()).status, 2);
  EXPECT_EQ(Command("solve " + (kTests / "solver/levels/detour.json").string() + " --max-states 0").status, 1);
  EXPECT_EQ(Command("solve " + (rootDir() / "none.json").string()).status, 2);
  EXPECT_EQ(Command("solve " + (kTests / "solver/levels/detour.json").string() + " --max-pushes 0").status, 1);
  EXPECT_EQ(Command("solve").status, 1);
}

// One line per level, each fault named; the status tells that some failed.
TEST_F(TempFolders, ValidateNamesEachLevelsFaults) {
  const std::filesystem::path folder = kTests / "solver/validate";
  const CommandOutcome run = Command("validate " + folder.string() + " --thresholds " + (folder / "thresholds.txt").string());
  EXPECT_EQ(run.status, 3) << run.out;
  // The lines are looked for one by one, so their order in the output is not checked. One is ok
  // and four fail, which gives the "4 of 5" of the summary.
  for (const char* line : {"1.json: ok: 1 steps (threshold 1)", "2.json: FAILED: portal 0 has no twin 1",
                           "3.json: FAILED: the start batch names the group \"Goals\", which the level does not have",
                           "4.json: FAILED: the fewest steps, 2, are above the threshold 1",
                           "5.json: FAILED: no threshold line 5"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  // The newlines on both sides require the summary to stand on a line of its own.
  EXPECT_NE(run.out.find("\n4 of 5 levels fail\n"), std::string::npos) << run.out;
}

// On a terminal the levels checked are counted as the check goes; in a pipe or a file nothing but
// the lines is written.
TEST_F(TempFolders, ValidateCountsTheLevelsCheckedOnlyOnATerminal) {
  const std::filesystem::path folder = kTests / "solver/validate";
  // Built from the binary's path rather than through Command, which would drop standard error,
  // while this test must choose for itself where both streams go.
  const std::string validate = std::string(CUBESHIFT_BIN) + " validate " + folder.string() + " --thresholds " +
                               (folder / "thresholds.txt").string();
  // popen passes on standard output alone, so a caller that wants standard error too must redirect
  // it in the command. The loop ends when fread returns 0, at the end of the output.
  auto run = [](const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out;
  };
  // script runs the command on a pseudo-terminal, so the program finds a terminal although the
  // test reads a pipe; its own record goes to /dev/null. The command stands in single quotes, so
  // the paths in it must hold none.
  const std::string onATerminal = run("script -qec '" + validate + "' /dev/null");
  EXPECT_NE(onATerminal.find("checked 0 of 5 levels, 0 failed"), std::string::npos) << onATerminal;
  EXPECT_NE(onATerminal.find("4 of 5 levels fail"), std::string::npos) << onATerminal;
  // Standard error is joined in, so a count written to either stream would be found by the next
  // check.
  const std::string inAPipe = run(validate + " 2>&1");
  EXPECT_EQ(inAPipe.find("checked"), std::string::npos) << inAPipe;
  EXPECT_NE(inAPipe.find("4 of 5 levels fail"), std::string::npos) << inAPipe;
}

// A folder without levels and a folder that does not exist both give 2, while a job count of 0 is
// an argument fault and gives 1.
TEST_F(TempFolders, ValidateNeedsLevels) {
  EXPECT_EQ(Command("validate " + rootDir().string()).status, 2);
  EXPECT_EQ(Command("validate " + (rootDir() / "none").string()).status, 2);
  EXPECT_EQ(Command("validate --jobs 0").status, 1);
}

}  // namespace

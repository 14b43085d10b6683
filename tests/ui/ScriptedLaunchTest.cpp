/*
 * Runs the built game as a separate headless process and judges it by exit status, standard output
 * and standard error. The inputs come as a script on the command line or in a file, and with
 * --ui-json the game prints a report of the scene, level, panels, texts and result it ended with.
 * Every call of Play is a new launch, so within a test only what lies in the test's folders passes
 * from one run to the next.
 */
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "progress/TempFolders.h"
#include "ui/BuildSettings.h"

namespace {

using nlohmann::json;

struct Outcome {
  // The exit status, or -1 when the process did not end by a normal exit.
  int status;
  std::string out;
  std::string err;
};

// The game binary, played from launch in the test's own data and configuration folders.
class ScriptedLaunchTest : public TempFolders {
 protected:
  // The arguments reach the shell as they are, so callers put a script in single quotes and the
  // script itself may not contain one.
  Outcome Play(const std::string& arguments) {
    // The pipe carries standard output only, so the errors go to a file beside the data folder,
    // written afresh by each run.
    const std::string errFile = (dataDir().parent_path() / "stderr").string();
    const std::string command = std::string(CUBESHIFT_BIN) + " --headless " + arguments + " 2>" + errFile;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Waits for the process to end. The output has to be drained before this, and the error file
    // is complete only after it.
    const int status = ::pclose(pipe);
    std::ifstream errStream(errFile);
    std::stringstream err;
    err << errStream.rdbuf();
    // WEXITSTATUS has a meaning only after a normal exit. The -1 matches neither the 0 nor the 1
    // that the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.str()};
  }

  // Takes the first text of that name. A widget that is not on the screen has no entry, which
  // gives "(not shown)".
  static std::string TextOf(const json& report, const std::string& name) {
    for (const json& text : report["texts"])
      if (text["name"] == name) return text["text"];
    return "(not shown)";
  }
};

TEST_F(ScriptedLaunchTest, PlaysFromLaunchThroughAWonLevel) {
  // The 2.5 s let the level start before the phrase is typed, and the last second lets the result
  // come up.
  const Outcome run = Play("--ui-json --inputs 'click:startgameTMP click:level:1 click:levelConfirmButton wait:2.5 text:" +
                           std::string(build::kWinPhrase) + " wait:1'");
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["scene"], "PlayScene");
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["paused"], false);
  EXPECT_EQ(report["result"], "won");
  // The phrase wins without a push, so the count of steps stays at 0.
  EXPECT_EQ(report["stepCount"], 0);
  // Arrays compare in order, so the report must list the panels in just this sequence.
  EXPECT_EQ(report["panels"], json({"playSceneGroup", "playSceneGroup_NoBloom"}));
  EXPECT_EQ(TextOf(report, "levelEndTextWin"), "Level Complete!");
  EXPECT_EQ(TextOf(report, "stepUsedInGame"), "0");
  EXPECT_EQ(TextOf(report, "ingameLevelText"), "(not shown)");
}

// Level 2 played headless by a script that asks for a hint, follows it, asks again and follows the
// second: each hint is in the report while it is shown, and the result counts both.
TEST_F(ScriptedLaunchTest, AScriptAsksForHintsAndWinsByFollowingThem) {
  // A new player has only level 1 open, so the unlock phrase is typed first, on the main menu, to
  // make level 2 available.
  const std::string intoLevel = "text:" + std::string(build::kUnlockPhrase) +
                                " click:startgameTMP wait:1.6 click:level:2 wait:0.5 click:levelConfirmButton wait:2.5";
  const std::string firstHint = intoLevel + " hint";
  // Each script extends the one before it, and each stage is played again from launch, since a
  // report shows only the end of a run.
  const std::string secondHint = firstHint + " +x +z select +x wait:1 hint";
  struct Stage {
    std::string inputs;
    json hint;
  };
  // Every inner pair begins with a string, so the JSON library reads the braces as an object with
  // three keys. The pushes left go from 2 to 1, and nullptr stands for a report with no hint
  // showing.
  const Stage stages[] = {
      {firstHint, {{"cell", {1, 0, 1}}, {"direction", {1, 0, 0}}, {"pushesLeft", 2}}},
      {secondHint, {{"cell", {0, 0, 1}}, {"direction", {1, 0, 0}}, {"pushesLeft", 1}}},
      {secondHint + " select -x -x -x select +x wait:2", nullptr},
  };
  // Declared outside the loop so that the last stage's report, the won one, is left for the checks
  // after it.
  json won;
  for (const Stage& stage : stages) {
    const Outcome run = Play("--ui-json --inputs '" + stage.inputs + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    won = json::parse(run.out);
    EXPECT_EQ(won["hint"], stage.hint) << stage.inputs;
  }
  EXPECT_EQ(won["result"], "won");
  // One hint is asked for in firstHint and one more in secondHint.
  EXPECT_EQ(TextOf(won, "hintsUsedInGame"), "Hints used: 2");
}

TEST_F(ScriptedLaunchTest, ReadsAFileAndRunsTheFramesAfterIt) {
  const std::string file = (dataDir().parent_path() / "inputs.txt").string();
  // Tokens may be parted by line ends as well as by spaces, and a line starting with # is skipped.
  std::ofstream(file) << "# into the level map, then pause the game\nclick:startgameTMP\nclick:level:1 click:levelConfirmButton\n";
  // The file contains no wait, so the 200 frames after its last click are what give the level time
  // to start.
  const Outcome run = Play("--ui-json --frames 200 --inputs-file " + file);
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["scene"], "PlayScene");
  EXPECT_EQ(TextOf(report, "ingameLevelText"), "Lv: 1");
  EXPECT_EQ(report["result"], "playing");
}

TEST_F(ScriptedLaunchTest, LeavingTheGameEndsTheScript) {
  // The second click would fail with status 1 if it were reached, so status 0 shows that the
  // script stopped at the exit. The report is still printed.
  const Outcome run = Play("--ui-json --frames 100000 --inputs 'click:exitgameTMP click:noSuchWidget'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["scene"], "MainScene");
}

TEST_F(ScriptedLaunchTest, AWidgetThatIsNotThereIsNamedAndFails) {
  // In the second script the confirm button is missing because no level was chosen on the map.
  for (const char* inputs : {"click:noSuchWidget", "click:startgameTMP click:levelConfirmButton"}) {
    const Outcome run = Play(std::string("--ui-json --inputs '") + inputs + "'");
    EXPECT_EQ(run.status, 1) << inputs;
    EXPECT_TRUE(run.out.empty()) << inputs;
    // The name after the last colon is the widget that fails: the second script gives
    // levelConfirmButton. The message must quote it.
    const std::string widget = std::string(inputs).substr(std::string(inputs).rfind(':') + 1);
    EXPECT_NE(run.err.find("\"" + widget + "\""), std::string::npos) << run.err;
  }
}

TEST_F(ScriptedLaunchTest, ABrokenSaveKeptAsideIsToldOnTheScreenUntilItsButtonIsPressed) {
  const auto broken = dataDir() / "savefile.mok";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // game starts.
  std::ofstream(broken) << "not a save";
  const Outcome told = Play("--ui-json --inputs 'wait:0.5'");
  ASSERT_EQ(told.status, 0) << told.err;
  EXPECT_EQ(TextOf(json::parse(told.out), "noticeText"),
            "Your save could not be read, so the game starts afresh. The old save is kept as\n" + broken.string() +
                ".broken");

  // The first run moved the broken save aside under the name ending in .broken, so another is
  // needed for the notice to appear again.
  std::ofstream(broken) << "not a save";
  const Outcome pressed = Play("--ui-json --inputs 'wait:0.5 click:noticeOkButton'");
  ASSERT_EQ(pressed.status, 0) << pressed.err;
  EXPECT_EQ(TextOf(json::parse(pressed.out), "noticeText"), "(not shown)");
}

// A player without a pointer dismisses the notice by key or button; the menu under it takes that
// press for nothing, and the next one is the menu's again.
TEST_F(ScriptedLaunchTest, ANoticeIsDismissedByTheChooseOrBackKeysAndTheMenuUnderItWaits) {
  const auto broken = dataDir() / "savefile.mok";
  for (const std::string press : {"key:Return", "key:Escape", "pad:A", "pad:B"}) {
    SCOPED_TRACE(press);
    // Written anew for each press, as the launch before it has moved the file away.
    std::ofstream(broken) << "not a save";
    const Outcome dismissed = Play("--ui-json --inputs 'wait:0.5 " + press + " wait:0.5'");
    ASSERT_EQ(dismissed.status, 0) << dismissed.err;
    const json report = json::parse(dismissed.out);
    EXPECT_EQ(TextOf(report, "noticeText"), "(not shown)");
    EXPECT_EQ(TextOf(report, "startgameTMP"), "Start Game") << "the main menu is still up";
  }
  std::ofstream(broken) << "not a save";
  // The first Return closes the notice and the second chooses Start Game; 1.6 s later the main
  // menu is gone.
  const Outcome next = Play("--ui-json --inputs 'wait:0.5 key:Return wait:0.5 key:Return wait:1.6'");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(TextOf(json::parse(next.out), "startgameTMP"), "(not shown)") << "the second Return starts the game";
}

TEST_F(ScriptedLaunchTest, AWinThatCannotBeSavedIsToldOnTheResultScreenInThePlayersLanguage) {
  // The save is first created under this name, and a directory in its place makes that fail with
  // the system's "Is a directory", which the notice repeats.
  std::filesystem::create_directory(dataDir() / "savefile.mok.tmp");  // no save can be written
  // Written before the run, as the language is taken from the preferences at launch.
  std::ofstream(configDir() / "preferences.json") << R"({"Language": "Tchinese"})";
  const Outcome run = Play("--ui-json --inputs 'click:startgameTMP click:level:1 click:levelConfirmButton wait:2.5 text:" +
                           std::string(build::kWinPhrase) + " wait:1'");
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(TextOf(report, "noticeText"),
            "這次過關無法儲存：\ncannot create " + (dataDir() / "savefile.mok.tmp").string() + ": Is a directory");
  EXPECT_EQ(TextOf(report, "noticeOkButtonLabel"), "確定");
}

// Keys only, then controller buttons only: the main menu, the level map, the description of the
// first level not won yet and the level itself, won by its phrase. The second run finds level 1
// won and opens level 2.
TEST_F(ScriptedLaunchTest, KeysAloneOrControllerButtonsAloneOpenTheNextLevelFromLaunch) {
  const std::string win = " wait:2.5 text:" + std::string(build::kWinPhrase) + " wait:1";
  int level = 1;
  // The three presses choose Start Game, the level offered on the map and then its confirmation.
  // The win of the first script stays in the data folder, which moves the second script on to
  // level 2.
  for (const std::string& inputs : {"key:Return wait:1.6 key:Return key:Return" + win, "pad:A wait:1.6 pad:A pad:A" + win}) {
    const Outcome run = Play("--ui-json --inputs '" + inputs + "'");
    ASSERT_EQ(run.status, 0) << inputs << ": " << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["scene"], "PlayScene") << inputs;
    // The macro evaluates its arguments once, so the expected level goes 1, then 2.
    EXPECT_EQ(report["level"], level++) << inputs;
    EXPECT_EQ(report["result"], "won") << inputs;
  }
}

TEST_F(ScriptedLaunchTest, BadScriptsAreRefused) {
  // In turn: an unknown token, a click without a name, an unknown controller button, two sources
  // of input at once and a file that cannot be read.
  for (const char* arguments : {"--inputs 'jump'", "--inputs 'click:'", "--inputs 'pad:Jump'", "--inputs x --inputs-file y",
                                "--inputs-file /nonexistent/inputs"}) {
    const Outcome run = Play(arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_FALSE(run.err.empty()) << arguments;
  }
}


// A first session with keys alone, and another with controller buttons alone: the main menu, the
// level map, the tutorial done step by step with the controls it names and level 1 won by pushes;
// the result's first choice opens level 2, which pauses and resumes, and whose options, opened from
// the pause menu, back out to it.
struct FirstSession {
  // Used as the suffix of the test's name, where GoogleTest takes only letters, digits and
  // underscores, and no two alike.
  const char* name;
  const char* choose;
  // May be the same input as `pause`: with keys both are Escape, with a controller they are B and
  // Start.
  const char* back;
  const char* pause;
  // Up, down, right, left, away, back toward, select, moves left: in the order the tutorial asks.
  std::vector<std::string> controls;
};

class FirstSessionTest : public ScriptedLaunchTest, public ::testing::WithParamInterface<FirstSession> {
 protected:
  // Joins the tokens with single spaces, with none in front, ready to be put between quotes.
  static std::string Script(const std::vector<std::string>& tokens) {
    std::string script;
    for (const std::string& token : tokens) script += (script.empty() ? "" : " ") + token;
    return script;
  }
};

TEST_P(FirstSessionTest, PlaysTheTutorialToAWinAndGoesOnWithoutAPointer) {
  const FirstSession& c = GetParam();
  const std::vector<std::string>& k = c.controls;
  // Three presses lead from the main menu through the map and the description into the level, and
  // 8 s let the tutorial get ready for its first step.
  std::vector<std::string> tokens = {c.choose, "wait:1.6", c.choose, c.choose, "wait:8"};
  // One control per tutorial step, in the order of `controls`, with 6 s for each step to finish
  // before the next control is pressed. The eight steps take 48 s of game time.
  for (const std::string& control : k) tokens.insert(tokens.end(), {control, "wait:6"});
  // The level's solution: right, up, up, away, select, down, left, toward.
  for (const std::string& push : {k[2], k[0], k[0], k[4], k[6], k[1], k[3], k[5]}) tokens.insert(tokens.end(), {push, "wait:0.5"});
  // Gives the result screen time to come up; the next script's first press is meant for it.
  tokens.push_back("wait:4");
  const Outcome won = Play("--ui-json --inputs '" + Script(tokens) + "'");
  ASSERT_EQ(won.status, 0) << won.err;
  json report = json::parse(won.out);
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["result"], "won");

  // The second press of `pause` has to open the menu again after `back` has closed it. Down, k[1],
  // also moves the selection in that menu: two steps reach the options, and `choose` opens them.
  tokens.insert(tokens.end(), {c.choose, "wait:4", c.pause, "wait:1", c.back, "wait:1", c.pause, "wait:1", k[1], k[1],
                               c.choose, "wait:1"});
  const Outcome options = Play("--ui-json --inputs '" + Script(tokens) + "'");
  ASSERT_EQ(options.status, 0) << options.err;
  report = json::parse(options.out);
  EXPECT_EQ(report["level"], 2);
  // While the options are open they take the place of the level's panels in the report.
  EXPECT_EQ(report["panels"], json({"optionsSceneGroup", "optionsSceneGroup_NoBloom"}));

  // From the options `back` goes up one step only: the level's panels return, and the game under
  // them is still paused.
  tokens.insert(tokens.end(), {c.back, "wait:1"});
  const Outcome back = Play("--ui-json --inputs '" + Script(tokens) + "'");
  ASSERT_EQ(back.status, 0) << back.err;
  report = json::parse(back.out);
  EXPECT_EQ(report["level"], 2);
  EXPECT_TRUE(report["paused"]) << "back on the pause menu";
  EXPECT_EQ(report["panels"], json({"playSceneGroup", "playSceneGroup_NoBloom"}));
}

// Runs the same test once for each device. The eight controls must keep the order given at
// `controls`, because the test picks them by index: k[2] is right, k[6] is select.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FirstSessionTest,
    ::testing::Values(FirstSession{"Keys", "key:Return", "key:Escape", "key:Escape",
                                   {"key:W", "key:S", "key:D", "key:A", "key:Q", "key:E", "key:Space", "key:LeftAlt"}},
                      FirstSession{"ControllerButtons", "pad:A", "pad:B", "pad:Start",
                                   {"pad:DpadUp", "pad:DpadDown", "pad:DpadRight", "pad:DpadLeft", "pad:LeftShoulder",
                                    "pad:RightShoulder", "pad:A", "pad:Y"}}),
    [](const ::testing::TestParamInfo<FirstSession>& info) { return std::string(info.param.name); });

}  // namespace

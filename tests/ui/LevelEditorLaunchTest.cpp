/*
 * Drives the game binary through scripted command lines and judges it from outside: by its exit
 * status, by the JSON report it prints and by the files it leaves in the data folder. A script
 * opens the editor, builds a level with edit, key, pad, text or click tokens and may save, check
 * or test it; the report then tells what the screen shows at the end of the script. Runs within
 * one test share the fixture's folders, so a level saved by one command can be played or validated
 * by the next. Three tables of cases cover the properties panel, the solver's verdicts and the
 * cursor keys.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameCommand.h"
#include "NamedCases.h"
#include "data/LevelDraft.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "platform/Files.h"
#include "progress/TempFolders.h"

namespace {

using named_cases::PrintTo;
using nlohmann::json;

// The game binary from launch, in the test's own data and configuration folders; the output of
// one command.
class LevelEditorLaunchTest : public TempFolders {
 protected:
  // Standard error is joined to standard output, so an error message can be matched in `out` and a
  // failed status check can print what the game said. It also means that log lines may stand
  // before the JSON report.
  static CommandOutcome Run(const std::string& arguments) { return RunGameCommand(arguments + " 2>&1"); }
  // Parses from the last line that begins with a brace, so log lines before the report do no harm:
  // in "log\n{...}" the match is at 3 and parsing starts at 4. With no such line rfind gives npos,
  // npos + 1 wraps to 0 and the whole output is parsed. The parse throws if anything but blank
  // space follows the object.
  static json Report(const std::string& out) { return json::parse(out.substr(out.rfind("\n{") + 1)); }
  // Returns the first text of that name. A name that is not in the list gives "(not shown)", so a
  // test can assert absence by comparing with it, and a wrong expectation fails with a readable
  // value. The report must hold "texts", because operator[] on a const json does not add a missing
  // key.
  static std::string TextOf(const json& report, const std::string& name) {
    for (const json& text : report["texts"])
      if (text["name"] == name) return text["text"];
    return "(not shown)";
  }
};

// A gold cube and a finishing point two cells along x: one push wins, and the check sets the targets.
constexpr const char* kBuild =
    "click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 edit:place:FinishingPoint edit:check "
    "edit:title:en:First_push edit:sentence:en:Push_the_gold_cube_onto_the_point. edit:save";

// Three commands in a row on the same folders: the first saves the level, the second finds and
// wins it, the third looks at the shipped level 1 afterwards. The order matters, since each later
// command reads what the earlier ones left on disk.
TEST_F(LevelEditorLaunchTest, ALevelBuiltInTheEditorIsSavedFoundOnTheLevelMapAndWon) {
  // The single quotes keep the tokens one shell argument, so a script must not contain a single
  // quote itself. Spaces divide the tokens, which is why the title and the sentence are written
  // with underscores.
  const CommandOutcome built = Run(std::string("--headless --ui-json --inputs '") + kBuild + "'");
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(TextOf(Report(built.out), "editorStatus"), "Saved as my level 1");

  // The waits let each screen change finish before the next click. The level's tile is reached
  // after three page turns, so the script depends on how many pages come before it on the map. One
  // +x push then slides the cube from x = 0 to the wall at x = 2, where the point lies.
  const CommandOutcome played = Run(
      "--headless --ui-json --inputs 'click:startgameTMP wait:1.6 click:nextPageButton wait:1 click:nextPageButton "
      "wait:1 click:nextPageButton wait:1 click:mylevel:1 wait:0.5 click:levelConfirmButton wait:2.5 select +x wait:3'");
  ASSERT_EQ(played.status, 0) << played.out;
  const json report = Report(played.out);
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(report["stepCount"], 1);
  // Best 1 is the single push just made; the 1 after the star is the step target that edit:check
  // stored from its shortest solution.
  EXPECT_EQ(TextOf(report, "stepDetailInGame"), "Best 1  ·  ★ ≤ 1");

  // Its best result is kept apart: the shipped levels' progress still holds level 1 unplayed.
  const std::optional<std::string> records = engine::ReadFile(dataDir() / "myLevelRecords.json");
  // Stops the test here when there is no file, as the next line dereferences the optional.
  ASSERT_TRUE(records);
  // Three stars follow from the targets of the check, at most 15 s and 1 step: the run took one
  // push and a few seconds.
  EXPECT_EQ(json::parse(*records)[0]["starsGet"], 3);

  const CommandOutcome again = Run(
      "--headless --ui-json --inputs 'click:startgameTMP wait:1.6 click:level:1 wait:0.5'");
  EXPECT_EQ(TextOf(Report(again.out), "levelText"), "Level 1");
  // Compares with the marker for absence instead of the wording, so a new text for unplayed levels
  // would not break this test.
  EXPECT_NE(TextOf(Report(again.out), "notPlayedText"), "(not shown)");
}

// Builds one level twice, by the editor's tokens and directly with a LevelDraft, and compares the
// written texts character by character. The saved text must then survive being read and written
// again, and the folder must pass the validate command.
TEST_F(LevelEditorLaunchTest, TheSavedFileReadsBackAsTheSameLevelAndPassesValidate) {
  ASSERT_EQ(Run(std::string("--headless --inputs '") + kBuild + "'").status, 0);
  const std::optional<std::string> text = engine::ReadFile(dataDir() / "MyLevels" / "1.json");
  ASSERT_TRUE(text);
  // Same stage size, cubes and placing order as in the script, since the whole text is compared.
  // The draft gets no title, sentence or targets, so the match also requires that the level file
  // does not differ by them.
  LevelDraft draft(3);
  draft.Place({0, 0, 0}, CubeType::Gold);
  draft.Place({2, 0, 0}, CubeType::FinishingPoint);
  EXPECT_EQ(*text, WriteLevelFile(draft.ToLevel()));
  const LevelReadResult read = ReadPlayableLevelFile(*text);
  ASSERT_TRUE(read.file) << read.error;
  // Writing what was read must give the same text, so a property lost or reordered by the reader
  // or the writer shows up here.
  EXPECT_EQ(WriteLevelFile(*read.file), *text);

  const CommandOutcome validated = Run("validate " + (dataDir() / "MyLevels").string());
  EXPECT_EQ(validated.status, 0) << validated.out;
  // The count matters as well as the verdict: a folder in which no level was found could not
  // report one level, and the description kept in a subfolder must not be counted as a second.
  EXPECT_NE(validated.out.find("all 1 levels pass"), std::string::npos) << validated.out;
}

// The cursor is moved to (1, 0, 1) before the test play. A newly opened editor has it at (0, 0,
// 0), so the old position after the return shows that the state was kept and not rebuilt.
TEST_F(LevelEditorLaunchTest, TestPlaysTheLevelAndComesBackToTheEditorAsItWas) {
  const CommandOutcome run = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 "
      "edit:place:FinishingPoint edit:cursor:1:0:1 edit:test wait:2.5 select +x wait:3 click:returnToLevelMapButton "
      "wait:2.5'");
  ASSERT_EQ(run.status, 0) << run.out;
  const json report = Report(run.out);
  // Two plain strings in the braces make a JSON array, not a key with its value. The list is
  // compared whole, so a level map or play panel left open would fail the test.
  EXPECT_EQ(report["panels"], json({"mainSceneGroup", "mainSceneGroup_NoBloom"}));
  EXPECT_EQ(TextOf(report, "editorStage"), "y = 0   (1, 0, 1)");
  // The tested win is no level's record, and nothing was saved.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "myLevelRecords.json"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "MyLevels"));
  // The first run ends back in the editor, so its report says nothing of the win. This run stops
  // while the result still stands, to show that the same push did win the tested level.
  const CommandOutcome won = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 "
      "edit:place:FinishingPoint edit:test wait:2.5 select +x wait:3'");
  EXPECT_EQ(Report(won.out)["result"], "won");
}

// Sets each property by its token and reads the saved file back. The values differ from what a new
// level holds or from an earlier token: the stage is made with 5 and resized to 4, so a 4 in the
// file can come only from the resize.
TEST_F(LevelEditorLaunchTest, TokensSetEveryPropertyTheSavedFileCarries) {
  // The cube and group tokens act at the cursor, so edit:limit and edit:group must follow the
  // placing they belong to, before the cursor moves on. The targets are given by hand because no
  // check runs here, and saving is refused without a step target.
  const CommandOutcome run = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:5 edit:resize:4 edit:place:LimitGoldM edit:limit:5 "
      "edit:cursor:3:0:3 edit:place:FinishingPoint edit:group:Far edit:cursor:1:0:0 edit:place:Portal "
      "edit:cursor:2:0:2 edit:place:Portal edit:cursor:3:0:0 edit:place:WoodNew edit:batch:2:WoodNew "
      "edit:countdown:45 edit:random:3:Soil+Grimy edit:title:Tchinese:遠方 edit:targets:30:4 edit:save'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorStatus"), "Saved as my level 1");
  const std::optional<std::string> text = engine::ReadFile(dataDir() / "MyLevels" / "1.json");
  ASSERT_TRUE(text);
  const LevelReadResult read = ReadPlayableLevelFile(*text);
  ASSERT_TRUE(read.file) << read.error;
  const DataFile& level = *read.file;
  EXPECT_EQ(level.stageSize, 4);
  // Groups stand in the order in which they were first placed: the limited gold cube's is 0 and
  // the finishing point's is 1.
  EXPECT_EQ(level.cubeGroupList[0]->cubeList[0].limitMoveStep, 5);
  EXPECT_EQ(level.cubeGroupList[1]->groupName, "Far");
  ASSERT_EQ(level.batchFlow.startBatch->batchContentList.size(), 1u);
  // No token puts the finishing point in a batch; it is there from being placed. Batches refer to
  // groups by name, so the rename to Far has to reach this entry too, or the batch would name a
  // group that no longer exists.
  EXPECT_EQ(level.batchFlow.startBatch->batchContentList[0]->cubeGroupName, "Far");
  ASSERT_EQ(level.batchFlow.endBatch->batchContentList.size(), 1u);
  // With two batches the end of the chain is batch 2, the one edit:batch:2 filled.
  EXPECT_EQ(level.batchFlow.endBatch->batchContentList[0]->cubeGroupName, "WoodNew");
  ASSERT_EQ(level.batchFlow.GlobalEventList.size(), 2u);
  // The events keep the order of their tokens, countdown first and random cubes second.
  EXPECT_EQ(level.batchFlow.GlobalEventList[0]->inputFieldNum, 45);
  EXPECT_EQ(level.batchFlow.GlobalEventList[1]->arrayNum, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(level.portalPosition[1], 2);  // the second portal, twin of the first, at (2, 0, 2)
  const std::optional<std::string> description = engine::ReadFile(dataDir() / "MyLevels" / "Descriptions" / "1.json");
  ASSERT_TRUE(description);
  // A description is stored as ": ", the title, a line break and then the sentence. Here no
  // sentence was given, so the text ends at the line break.
  EXPECT_EQ(json::parse(*description)["Tchinese"], ": 遠方\n");
  // A language without title or sentence gets no key at all, rather than an empty text.
  EXPECT_FALSE(json::parse(*description).contains("Schinese"));
}

// A refused save is an answer of the editor and not a script error: the command still ends with
// status 0, and the status line lists the reasons, joined by "; ".
TEST_F(LevelEditorLaunchTest, ALevelThatCannotBeSavedSaysWhyAndWritesNothing) {
  const CommandOutcome run = Run("--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:FinishingPoint edit:save'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorStatus"),
            "Cannot save: the level has no gold cube to move; the steps the third star asks for are not set");
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "MyLevels" / "1.json"));
}

// One row of the table below. The edits go at the end of a fixed script, and the properties are
// the panel's full text, with a line break between the cube's line and the batches' line.
struct PropertiesCase {
  const char* name;
  const char* edits;  // after a new stage of 4
  const char* properties;
};

// Adds only the parameter interface, because the fixture already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class LevelEditorPropertiesTest : public LevelEditorLaunchTest, public ::testing::WithParamInterface<PropertiesCase> {};

// The panel describes the cell under the cursor when the script ends, so the last cursor move in a
// row's edits decides which cube its first line names.
TEST_P(LevelEditorPropertiesTest, ThePropertiesShowTheCubeUnderTheCursorAndWhatTheLevelAsks) {
  const PropertiesCase& c = GetParam();
  const CommandOutcome run =
      Run(std::string("--headless --ui-json --inputs 'click:createTMP edit:new:4 ") + c.edits + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorProperties"), c.properties);
}

// Worked rows: four portals pair up in placing order, so the fourth is in pair 2. Two clicks of +1
// and one of -1 end at 4 moves, so a new limited cube starts with 3. Two clicks on the countdown
// button go from none to 60 s. The panel shows its own words for some tokens: Grimy reads Grime
// and the finishing point's batch reads Goal.
INSTANTIATE_TEST_SUITE_P(
    Boards, LevelEditorPropertiesTest,
    ::testing::Values(
        PropertiesCase{"Empty", "", "Empty cell\nBatches: none"},
        PropertiesCase{"SecondPortalPair",
                       "edit:place:Portal edit:cursor:1:0:0 edit:place:Portal edit:cursor:2:0:0 edit:place:Portal "
                       "edit:cursor:3:0:0 edit:place:Portal",
                       "Portal · pair 2 · group Portal\nBatches: none"},
        PropertiesCase{"LimitedCubeInItsGroup", "edit:place:LimitGoldM edit:limit:5 edit:group:Slow",
                       "Limited gold cube · 5 moves · group Slow\nBatches: none"},
        PropertiesCase{"BatchesCountdownAndRandomCubes",
                       "edit:cursor:3:0:3 edit:place:FinishingPoint edit:cursor:2:0:2 edit:place:WoodNew "
                       "edit:batch:2:WoodNew edit:countdown:45 edit:random:3:Soil+Grimy",
                       "Wood crate · group WoodNew\nBatches: 1. Goal → 2. WoodNew · countdown 45 s · a random cube "
                       "every 3 moves: Soil, Grime"},
        PropertiesCase{"MovesChangedByTheButtons",
                       "edit:place:LimitGoldM click:editor:limit:+1 click:editor:limit:+1 click:editor:limit:-1",
                       "Limited gold cube · 4 moves · group LimitGoldM\nBatches: none"},
        PropertiesCase{"CountdownCycledByItsButton", "click:editor:nextcountdown click:editor:nextcountdown",
                       "Empty cell\nBatches: none · countdown 60 s"},
        PropertiesCase{"GroupMovedOnThroughTheBatchesByItsButton",
                       "edit:cursor:3:0:3 edit:place:FinishingPoint edit:cursor:0:0:0 edit:place:Gold "
                       "click:editor:nextbatch click:editor:nextbatch",
                       "Gold cube · group Gold\nBatches: 1. Goal → 2. Gold"}),
    named_cases::ByName());

// One row of the table below: the edits to append and the status line that the last of them
// leaves.
struct CheckCase {
  const char* name;
  const char* edits;  // after a new stage of 3
  const char* status;
};

class LevelEditorCheckTest : public LevelEditorLaunchTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(LevelEditorCheckTest, CheckSaysWhatTheSolverFoundOrWhyItDidNotSearch) {
  const CheckCase& c = GetParam();
  const CommandOutcome run =
      Run(std::string("--headless --ui-json --inputs 'click:createTMP edit:new:3 ") + c.edits + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorStatus"), c.status);
  // The cancel label belongs to a running check, so its absence shows that the search was over by
  // the time the report was written.
  EXPECT_EQ(TextOf(Report(run.out), "editor:cancelLabel"), "(not shown)");
}

// In the first row the cube goes from x = 0 to the wall at x = 2 in one push, which becomes the
// step target. The search gives up after 40 pushes. Check gives the bare reason where save puts
// "Cannot save: " before it.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelEditorCheckTest,
    ::testing::Values(
        CheckCase{"OnePushAway", "edit:place:Gold edit:cursor:2:0:0 edit:place:FinishingPoint edit:check",
                  "Fewest pushes: 1 · stars for at most 15 s and 1 steps"},
        // A lone cube only ever stops against a wall, never in the middle.
        CheckCase{"PointInTheMiddle", "edit:place:Gold edit:cursor:1:1:1 edit:place:FinishingPoint edit:check",
                  "No solution within 40 pushes"},
        CheckCase{"NoGoldCube", "edit:place:FinishingPoint edit:check", "the level has no gold cube to move"},
        CheckCase{"NothingToCancel", "edit:cancel", "no check is running"},
        // The targets the check set are one edit: undone, the level lacks them again.
        CheckCase{"TargetsUndone",
                  "edit:place:Gold edit:cursor:2:0:0 edit:place:FinishingPoint edit:check edit:undo edit:save",
                  "Cannot save: the steps the third star asks for are not set"}),
    named_cases::ByName());

// Unlike a refused save, an edit token sent while the main menu is open fails the whole command:
// status 1, with the reason in the output. No JSON report is asked for, so the text is searched
// directly.
TEST_F(LevelEditorLaunchTest, AnEditorActionWithoutTheEditorIsABadScript) {
  const CommandOutcome run = Run("--headless --inputs 'edit:place'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("the level editor is not open"), std::string::npos) << run.out;
}

}  // namespace

// One row of the cursor table. The stage text gives the layer's y first and then the cursor as (x,
// y, z), so a step up changes both parts.
struct CursorKeyCase {
  const char* name;
  const char* inputs;  // after a new stage of 3, the cursor at (0, 0, 0)
  const char* stage;
};

class LevelEditorCursorKeysTest : public LevelEditorLaunchTest, public ::testing::WithParamInterface<CursorKeyCase> {};

// The layer is seen as from the stage's -z side: D right, Q away (+z), W up, as play's keys step there.
TEST_P(LevelEditorCursorKeysTest, PlaysDirectionKeysStepTheCursorAndTypingStepsNothing) {
  const CursorKeyCase& c = GetParam();
  const CommandOutcome run = Run(std::string("--headless --ui-json --inputs 'click:createTMP edit:new:3 ") + c.inputs + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorStage"), c.stage);
}

// Rows that test a step back first take two steps forward: D, D, A goes 0, 1, 2, 1, so a key that
// did nothing would end at 2. In the last row the typed letters, if they did step, would go
// through d, a, w, a, q, e to (0, 1, 0), so the layer would betray them.
INSTANTIATE_TEST_SUITE_P(
    Keys, LevelEditorCursorKeysTest,
    ::testing::Values(CursorKeyCase{"DStepsRight", "key:D", "y = 0   (1, 0, 0)"},
                      CursorKeyCase{"AStepsLeft", "key:D key:D key:A", "y = 0   (1, 0, 0)"},
                      CursorKeyCase{"WStepsUp", "key:W", "y = 1   (0, 1, 0)"},
                      CursorKeyCase{"SStepsDown", "key:W key:W key:S", "y = 1   (0, 1, 0)"},
                      CursorKeyCase{"QStepsAway", "key:Q", "y = 0   (0, 0, 1)"},
                      CursorKeyCase{"EStepsNearer", "key:Q key:Q key:E", "y = 0   (0, 0, 1)"},
                      CursorKeyCase{"NoStepLeavesTheStage", "key:A key:S key:E", "y = 0   (0, 0, 0)"},
                      CursorKeyCase{"TheDpadMovesTheFocusOverTheLayer", "pad:DpadRight pad:DpadUp", "y = 0   (1, 0, 1)"},
                      CursorKeyCase{"TheShouldersChangeTheLayerOnly", "key:Q pad:RightShoulder", "y = 1   (0, 1, 1)"},
                      CursorKeyCase{"LettersTypedInAFieldStepNothing",
                                    "edit:place:Gold click:editorGroupField text:dawaqe key:Return", "y = 0   (0, 0, 0)"}),
    named_cases::ByName());

// Four Backspaces remove the four letters of Gold before Heavy is typed; the cursor first returns
// to (0, 0, 0), since the field names the group of the cube there. The sentence gets no Return:
// clicking another field must be enough to keep it. Escape then leaves that field without changing
// the group.
TEST_F(LevelEditorLaunchTest, TheGroupAndTheDescriptionsAreTypedIntoTheirFieldsAndSaved) {
  const CommandOutcome run = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 "
      "edit:place:FinishingPoint edit:check edit:cursor:0:0:0 click:editorGroupField key:Backspace key:Backspace "
      "key:Backspace key:Backspace text:Heavy key:Return click:editorTitleField text:Far key:Return "
      "click:editor:nextlanguage click:editorTitleField text:遠方 key:Return click:editorSentenceField "
      "text:推到點上。 click:editorGroupField key:Escape edit:save'");
  ASSERT_EQ(run.status, 0) << run.out;
  const json report = Report(run.out);
  EXPECT_EQ(TextOf(report, "editorStatus"), "Saved as my level 1");
  EXPECT_EQ(TextOf(report, "editorLanguage"), "繁體中文");
  const std::optional<std::string> text = engine::ReadFile(dataDir() / "MyLevels" / "1.json");
  ASSERT_TRUE(text);
  const LevelReadResult read = ReadPlayableLevelFile(*text);
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->cubeGroupList[0]->groupName, "Heavy");
  const std::optional<std::string> description = engine::ReadFile(dataDir() / "MyLevels" / "Descriptions" / "1.json");
  ASSERT_TRUE(description);
  EXPECT_EQ(json::parse(*description)["en"], ": Far\n");
  // The title typed after the language button goes to the new language alone; the English text
  // keeps its own title and has no sentence.
  EXPECT_EQ(json::parse(*description)["Tchinese"], ": 遠方\n推到點上。");
}

// Emptying the field and pressing Return offers an empty name, shown as the two quotes in the
// message. Both the field and the group itself must fall back to Gold, so the status, the field
// and the properties are each checked.
TEST_F(LevelEditorLaunchTest, AGroupNameTheLevelCannotStoreSaysWhyAndKeepsTheOldName) {
  const CommandOutcome run = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold click:editorGroupField "
      "key:Backspace key:Backspace key:Backspace key:Backspace key:Return'");
  ASSERT_EQ(run.status, 0) << run.out;
  const json report = Report(run.out);
  EXPECT_EQ(TextOf(report, "editorStatus"), "\"\" is no group name: 1 to 32 letters, digits, spaces, - or _");
  EXPECT_EQ(TextOf(report, "editorGroupFieldText"), "Gold");
  EXPECT_EQ(TextOf(report, "editorProperties"), "Gold cube · group Gold\nBatches: none");
}

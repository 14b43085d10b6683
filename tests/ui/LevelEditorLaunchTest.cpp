#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameCommand.h"
#include "data/LevelDraft.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "platform/Files.h"
#include "progress/TempFolders.h"

namespace {

using nlohmann::json;

// The game binary from launch, in the test's own data and configuration folders; the output of
// one command.
class LevelEditorLaunchTest : public TempFolders {
 protected:
  static CommandOutcome Run(const std::string& arguments) { return RunGameCommand(arguments + " 2>&1"); }
  static json Report(const std::string& out) { return json::parse(out.substr(out.rfind("\n{") + 1)); }
  static std::string TextOf(const json& report, const std::string& name) {
    for (const json& text : report["texts"])
      if (text["name"] == name) return text["text"];
    return "(not shown)";
  }
};

// A gold cube and a finishing point two cells along x: one push wins.
constexpr const char* kBuild =
    "click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 edit:place:FinishingPoint edit:targets:60:1 "
    "edit:title:en:First_push edit:sentence:en:Push_the_gold_cube_onto_the_point. edit:save";

TEST_F(LevelEditorLaunchTest, ALevelBuiltInTheEditorIsSavedFoundOnTheLevelMapAndWon) {
  const CommandOutcome built = Run(std::string("--headless --ui-json --inputs '") + kBuild + "'");
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(TextOf(Report(built.out), "editorStatus"), "Saved as my level 1");

  const CommandOutcome played = Run(
      "--headless --ui-json --inputs 'click:startgameTMP wait:1.6 click:nextPageButton wait:1 click:nextPageButton "
      "wait:1 click:nextPageButton wait:1 click:mylevel:1 wait:0.5 click:levelConfirmButton wait:2.5 select +x wait:3'");
  ASSERT_EQ(played.status, 0) << played.out;
  const json report = Report(played.out);
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(report["stepCount"], 1);
  EXPECT_EQ(TextOf(report, "stepDetailInGame"), "Best 1  ·  ★ ≤ 1");

  // Its best result is kept apart: the shipped levels' progress still holds level 1 unplayed.
  const std::optional<std::string> records = engine::ReadFile(dataDir() / "myLevelRecords.json");
  ASSERT_TRUE(records);
  EXPECT_EQ(json::parse(*records)[0]["starsGet"], 3);

  const CommandOutcome again = Run(
      "--headless --ui-json --inputs 'click:startgameTMP wait:1.6 click:level:1 wait:0.5'");
  EXPECT_EQ(TextOf(Report(again.out), "levelText"), "Level 1");
  EXPECT_NE(TextOf(Report(again.out), "notPlayedText"), "(not shown)");
}

TEST_F(LevelEditorLaunchTest, TheSavedFileReadsBackAsTheSameLevelAndPassesValidate) {
  ASSERT_EQ(Run(std::string("--headless --inputs '") + kBuild + "'").status, 0);
  const std::optional<std::string> text = engine::ReadFile(dataDir() / "MyLevels" / "1.json");
  ASSERT_TRUE(text);
  LevelDraft draft(3);
  draft.Place({0, 0, 0}, CubeType::Gold);
  draft.Place({2, 0, 0}, CubeType::FinishingPoint);
  EXPECT_EQ(*text, WriteLevelFile(draft.ToLevel()));
  const LevelReadResult read = ReadPlayableLevelFile(*text);
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(WriteLevelFile(*read.file), *text);

  const CommandOutcome validated = Run("validate " + (dataDir() / "MyLevels").string());
  EXPECT_EQ(validated.status, 0) << validated.out;
  EXPECT_NE(validated.out.find("all 1 levels pass"), std::string::npos) << validated.out;
}

TEST_F(LevelEditorLaunchTest, TestPlaysTheLevelAndComesBackToTheEditorAsItWas) {
  const CommandOutcome run = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 "
      "edit:place:FinishingPoint edit:cursor:1:0:1 edit:test wait:2.5 select +x wait:3 click:returnToLevelMapButton "
      "wait:2.5'");
  ASSERT_EQ(run.status, 0) << run.out;
  const json report = Report(run.out);
  EXPECT_EQ(report["panels"], json({"mainSceneGroup", "mainSceneGroup_NoBloom"}));
  EXPECT_EQ(TextOf(report, "editorStage"), "y = 0   (1, 0, 1)");
  // The tested win is no level's record, and nothing was saved.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "myLevelRecords.json"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "MyLevels"));
  const CommandOutcome won = Run(
      "--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:Gold edit:cursor:2:0:0 "
      "edit:place:FinishingPoint edit:test wait:2.5 select +x wait:3'");
  EXPECT_EQ(Report(won.out)["result"], "won");
}

TEST_F(LevelEditorLaunchTest, TokensSetEveryPropertyTheSavedFileCarries) {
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
  EXPECT_EQ(level.cubeGroupList[0]->cubeList[0].limitMoveStep, 5);
  EXPECT_EQ(level.cubeGroupList[1]->groupName, "Far");
  ASSERT_EQ(level.batchFlow.startBatch->batchContentList.size(), 1u);
  EXPECT_EQ(level.batchFlow.startBatch->batchContentList[0]->cubeGroupName, "Far");
  ASSERT_EQ(level.batchFlow.endBatch->batchContentList.size(), 1u);
  EXPECT_EQ(level.batchFlow.endBatch->batchContentList[0]->cubeGroupName, "WoodNew");
  ASSERT_EQ(level.batchFlow.GlobalEventList.size(), 2u);
  EXPECT_EQ(level.batchFlow.GlobalEventList[0]->inputFieldNum, 45);
  EXPECT_EQ(level.batchFlow.GlobalEventList[1]->arrayNum, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(level.portalPosition[1], 2);  // the second portal, twin of the first, at (2, 0, 2)
  const std::optional<std::string> description = engine::ReadFile(dataDir() / "MyLevels" / "Descriptions" / "1.json");
  ASSERT_TRUE(description);
  EXPECT_EQ(json::parse(*description)["Tchinese"], ": 遠方\n");
  EXPECT_FALSE(json::parse(*description).contains("Schinese"));
}

TEST_F(LevelEditorLaunchTest, ALevelThatCannotBeSavedSaysWhyAndWritesNothing) {
  const CommandOutcome run = Run("--headless --ui-json --inputs 'click:createTMP edit:new:3 edit:place:FinishingPoint edit:save'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(TextOf(Report(run.out), "editorStatus"),
            "Cannot save: the level has no gold cube to move; the steps the third star asks for are not set");
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "MyLevels" / "1.json"));
}

TEST_F(LevelEditorLaunchTest, AnEditorActionWithoutTheEditorIsABadScript) {
  const CommandOutcome run = Run("--headless --inputs 'edit:place'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("the level editor is not open"), std::string::npos) << run.out;
}

}  // namespace

/*
 * Exercises the level editor's draft through tables of cases: edits that succeed, edits that are
 * refused, and levels that can't be saved. An edit returns no value on success and a reason
 * otherwise; a success must be one undo step, and a refusal must leave both level and history
 * alone. Drafts are compared through their written text, which covers cubes, groups, batches and
 * events at once. The single tests at the end follow longer paths: writing and reading back,
 * opening an existing level, and a run of undos.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NamedCases.h"
#include "data/LevelDraft.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"

namespace {

using named_cases::PrintTo;
using Edit = std::function<std::optional<std::string>(LevelDraft&)>;

// A 3-stage with a gold cube at the origin and a finishing point in the far corner: the smallest
// level that can be saved.
LevelDraft GoldAndGoal() {
  // Place names the groups itself, "Gold" and "Goal", and puts "Goal" in the first batch. Many
  // cases below rely on those names and on "Gold" being in no batch.
  LevelDraft draft(3);
  EXPECT_EQ(draft.Place({0, 0, 0}, CubeType::Gold), std::nullopt);
  EXPECT_EQ(draft.Place({2, 2, 2}, CubeType::FinishingPoint), std::nullopt);
  return draft;
}

// The level as written: what undo and redo must restore exactly.
std::string Written(const LevelDraft& draft) {
  // Descriptions and the step target are added to the level text so that edits to them show as a
  // difference too. Of the targets only the steps are included, so a change to another target
  // alone would go unnoticed here.
  return WriteLevelFile(draft.ToLevel()) + draft.DescriptionText(Language::en) +
         draft.DescriptionText(Language::Tchinese) + std::to_string(draft.targets().steps);
}

struct EditCase {
  const char* name;
  // A function rather than a finished draft, so each test builds its own board while it runs and
  // the checks inside GoldAndGoal report to that test.
  std::function<LevelDraft()> board;
  Edit edit;
  std::function<void(const LevelDraft&)> expect;  // after the edit
};

class LevelDraftEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LevelDraftEdits, EachEditChangesTheDraftAndUndoAndRedoRestoreItExactly) {
  LevelDraft draft = GetParam().board();
  const std::string before = Written(draft);
  // Boards built by several edits already have a history, so the state is remembered instead of
  // being taken as empty.
  const bool couldUndo = draft.CanUndo();
  ASSERT_EQ(GetParam().edit(draft), std::nullopt);
  GetParam().expect(draft);
  const std::string after = Written(draft);
  // Without this check, an edit that did nothing would pass the undo and redo comparisons below.
  EXPECT_NE(after, before);
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(Written(draft), before);
  // One undo must take back the whole edit, even one that changes cubes, groups and batches
  // together. A leftover step would show here for boards that started with no history.
  EXPECT_EQ(draft.CanUndo(), couldUndo);
  ASSERT_TRUE(draft.Redo());
  EXPECT_EQ(Written(draft), after);
  EXPECT_FALSE(draft.CanRedo());
}

const LevelDraft::Cube& Top(const LevelDraft& d, glm::ivec3 cell) {
  const LevelDraft::Cube* cube = d.TopCubeAt(cell);
  EXPECT_NE(cube, nullptr);
  // Stands in when the cell is empty, so the failed check above is reported and the test goes on
  // instead of reading through a null pointer.
  static const LevelDraft::Cube none;
  return cube ? *cube : none;
}

// Preparation that takes several edits belongs in the board function. The edit function must make
// exactly one edit, because the test undoes exactly one step.
INSTANTIATE_TEST_SUITE_P(
    OnSmallBoards, LevelDraftEdits,
    ::testing::Values(
        EditCase{"PlaceGoldOnAnEmptyStage", [] { return LevelDraft(3); },
                 [](LevelDraft& d) { return d.Place({1, 0, 1}, CubeType::Gold); },
                 [](const LevelDraft& d) { EXPECT_EQ(Top(d, {1, 0, 1}).group, "Gold"); }},
        EditCase{"PlaceAGoldCubeOnAFinishingPoint", GoldAndGoal,
                 [](LevelDraft& d) { return d.Place({2, 2, 2}, CubeType::Gold); },
                 [](const LevelDraft& d) { EXPECT_EQ(Top(d, {2, 2, 2}).kind, CubeType::Gold); }},
        EditCase{"PlaceAFinishingPointJoinsTheBatches", [] { return LevelDraft(3); },
                 [](LevelDraft& d) { return d.Place({0, 0, 0}, CubeType::FinishingPoint); },
                 [](const LevelDraft& d) {
                   // Placing a finishing point creates its group "Goal" and the first batch with
                   // it, with no separate AddToBatch call.
                   ASSERT_EQ(d.batches().size(), 1u);
                   EXPECT_EQ(d.batches()[0].groups, std::vector<std::string>{"Goal"});
                 }},
        EditCase{"PlaceALimitedCubeWithItsDefaultMoves", [] { return LevelDraft(3); },
                 [](LevelDraft& d) { return d.Place({0, 1, 0}, CubeType::LimitGoldM); },
                 [](const LevelDraft& d) { EXPECT_EQ(Top(d, {0, 1, 0}).limit, LevelDraft::kDefaultLimit); }},
        EditCase{"PlaceTheSecondPortalPairsIt",
                 [] {
                   // Size 4 puts the second portal at 3 on each axis, a value that stands out from
                   // the first portal's zeros in the written positions.
                   LevelDraft d(4);
                   d.Place({0, 0, 0}, CubeType::Portal);
                   return d;
                 },
                 [](LevelDraft& d) { return d.Place({3, 3, 3}, CubeType::Portal); },
                 [](const LevelDraft& d) {
                   EXPECT_EQ(Top(d, {0, 0, 0}).portalIndex, 0);
                   EXPECT_EQ(Top(d, {3, 3, 3}).portalIndex, 1);
                   const DataFile level = d.ToLevel();
                   // Portal 1 takes entries 1, 11 and 21, because the x, y and z values are stored
                   // in runs of ten.
                   EXPECT_EQ(level.portalPosition[1], 3);
                   EXPECT_EQ(level.portalPosition[11], 3);
                   EXPECT_EQ(level.portalPosition[21], 3);
                 }},
        EditCase{"RemoveTheCubeOnTopLeavesTheFinishingPoint",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   // A finishing point can share its cell with another cube. The soil counts as
                   // the one on top, so it is what Remove takes first.
                   d.Place({2, 2, 2}, CubeType::Soil);
                   return d;
                 },
                 [](LevelDraft& d) { return d.Remove({2, 2, 2}); },
                 [](const LevelDraft& d) { EXPECT_EQ(Top(d, {2, 2, 2}).kind, CubeType::FinishingPoint); }},
        EditCase{"RemoveTheLastFinishingPointEmptiesTheBatches", GoldAndGoal,
                 [](LevelDraft& d) { return d.Remove({2, 2, 2}); },
                 [](const LevelDraft& d) {
                   EXPECT_EQ(d.TopCubeAt({2, 2, 2}), nullptr);
                   // The group's last cube takes the group out of its batch, and a batch left
                   // without groups goes as well.
                   EXPECT_TRUE(d.batches().empty());
                 }},
        EditCase{"TurnALaserTrap",
                 [] {
                   LevelDraft d(3);
                   d.Place({1, 1, 1}, CubeType::LaserTrap);
                   return d;
                 },
                 [](LevelDraft& d) { return d.Turn({1, 1, 1}); },
                 [](const LevelDraft& d) { EXPECT_EQ(Top(d, {1, 1, 1}).direction, CubeDirection::DOWN); }},
        EditCase{"SetTheMovesOfALimitedCube",
                 [] {
                   LevelDraft d(3);
                   d.Place({0, 0, 0}, CubeType::LimitGoldM);
                   return d;
                 },
                 [](LevelDraft& d) { return d.SetLimit({0, 0, 0}, 7); },
                 [](const LevelDraft& d) {
                   // Read from the level to be written, so this also shows that the limit gets out
                   // of the draft. The board has a single cube, hence the front of each list.
                   EXPECT_EQ(d.ToLevel().cubeGroupList.front()->cubeList.front().limitMoveStep, 7);
                 }},
        EditCase{"RenameTheGroupOfAFinishingPointKeepsItsTask", GoldAndGoal,
                 [](LevelDraft& d) { return d.SetGroup({2, 2, 2}, "Top"); },
                 [](const LevelDraft& d) {
                   ASSERT_EQ(d.batches().size(), 1u);
                   // The batch refers to the group by name, so renaming has to update the batch
                   // along with the cube.
                   EXPECT_EQ(d.batches()[0].groups, std::vector<std::string>{"Top"});
                 }},
        EditCase{"AddASecondBatch",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   // The new finishing point starts out as part of the first batch's task. It gets
                   // its own group and is taken out of batch 0, which leaves "Later" free to be
                   // added elsewhere.
                   d.Place({0, 2, 2}, CubeType::FinishingPoint);
                   d.SetGroup({0, 2, 2}, "Later");
                   d.RemoveFromBatch(0, "Later");
                   return d;
                 },
                 [](LevelDraft& d) { return d.AddToBatch(1, "Later"); },
                 [](const LevelDraft& d) {
                   const DataFile level = d.ToLevel();
                   // Index 1 equals the number of batches, so the edit appends a new one. With two
                   // batches, the last is written as the end batch.
                   ASSERT_EQ(level.batchFlow.endBatch->batchContentList.size(), 1u);
                   EXPECT_EQ(level.batchFlow.endBatch->batchContentList[0]->cubeGroupName, "Later");
                 }},
        EditCase{"AskThatAWoodCubeBeGone",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   d.Place({1, 0, 0}, CubeType::WoodNew);
                   return d;
                 },
                 [](LevelDraft& d) { return d.AddToBatch(0, "WoodNew"); },
                 [](const LevelDraft& d) {
                   const DataFile level = d.ToLevel();
                   const auto& contents = level.batchFlow.startBatch->batchContentList;
                   // The finishing point's group was in the batch first, so the wood group is the
                   // second entry. Its one cube is listed with isHitbox false.
                   ASSERT_EQ(contents.size(), 2u);
                   ASSERT_EQ(contents[1]->cubeInfoList.size(), 1u);
                   EXPECT_FALSE(contents[1]->cubeInfoList[0].isHitbox);
                 }},
        EditCase{"AGroupInNoBatchJoinsTheFirst", GoldAndGoal, [](LevelDraft& d) { return d.MoveToNextBatch({0, 0, 0}); },
                 [](const LevelDraft& d) {
                   // MoveToNextBatch steps a group onward: from no batch into the first, from
                   // there to the next, and out of the batches once it stands alone in the last.
                   // The group is added at the end of its new batch, hence "Gold" after "Goal".
                   ASSERT_EQ(d.batches().size(), 1u);
                   EXPECT_EQ(d.batches()[0].groups, (std::vector<std::string>{"Goal", "Gold"}));
                 }},
        EditCase{"AGroupSharingTheLastBatchMovesToANewOne",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   d.AddToBatch(0, "Gold");
                   return d;
                 },
                 [](LevelDraft& d) { return d.MoveToNextBatch({0, 0, 0}); },
                 [](const LevelDraft& d) {
                   // There was no next batch to join, and "Goal" stays behind, so a second batch
                   // is made for "Gold".
                   ASSERT_EQ(d.batches().size(), 2u);
                   EXPECT_EQ(d.batches()[0].groups, std::vector<std::string>{"Goal"});
                   EXPECT_EQ(d.batches()[1].groups, std::vector<std::string>{"Gold"});
                 }},
        EditCase{"AGroupAloneInABatchJoinsTheNext",
                 [] {
                   // Leaves two batches, "Goal" alone in the first and "Later" alone in the
                   // second.
                   LevelDraft d = GoldAndGoal();
                   d.Place({0, 2, 2}, CubeType::FinishingPoint);
                   d.SetGroup({0, 2, 2}, "Later");
                   d.RemoveFromBatch(0, "Later");
                   d.AddToBatch(1, "Later");
                   return d;
                 },
                 [](LevelDraft& d) { return d.MoveToNextBatch({2, 2, 2}); },
                 [](const LevelDraft& d) {
                   // Moving "Goal" on empties the first batch, which is dropped. The old second
                   // batch becomes number 0 and holds both groups, the newcomer last.
                   ASSERT_EQ(d.batches().size(), 1u);
                   EXPECT_EQ(d.batches()[0].groups, (std::vector<std::string>{"Later", "Goal"}));
                 }},
        EditCase{"AGroupAloneInTheLastBatchLeavesTheBatches", GoldAndGoal,
                 [](LevelDraft& d) { return d.MoveToNextBatch({2, 2, 2}); },
                 [](const LevelDraft& d) { EXPECT_TRUE(d.batches().empty()); }},
        EditCase{"SetACountdown", GoldAndGoal, [](LevelDraft& d) { return d.SetCountdown(40); },
                 [](const LevelDraft& d) {
                   // The countdown is stored as a global event of the batch flow, with its 40 in
                   // inputFieldNum, and not in a batch.
                   const DataFile level = d.ToLevel();
                   const auto& events = level.batchFlow.GlobalEventList;
                   ASSERT_EQ(events.size(), 1u);
                   EXPECT_EQ(events[0]->eventName, EventName::CountDown);
                   EXPECT_EQ(events[0]->inputFieldNum, 40);
                 }},
        EditCase{"SetRandomCubes", GoldAndGoal,
                 [](LevelDraft& d) {
                   LevelDraft::RandomCubes random;
                   random.everyMoves = 3;
                   // The kinds are flags indexed by the enum value, so just this one is switched
                   // on.
                   random.kinds[static_cast<size_t>(RandomCubeType::Obastacle)] = true;
                   return d.SetRandomCubes(random);
                 },
                 [](const LevelDraft& d) {
                   const DataFile level = d.ToLevel();
                   const auto& events = level.batchFlow.GlobalEventList;
                   ASSERT_EQ(events.size(), 1u);
                   // The flags are written as seven numbers in enum order, and the single 1 at
                   // index 4 is the kind set above.
                   EXPECT_EQ(events[0]->arrayNum, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0}));
                 }},
        EditCase{"DescribeInTraditionalChinese", GoldAndGoal,
                 [](LevelDraft& d) { return d.SetDescription(Language::Tchinese, "第一步", "推到角落。"); },
                 [](const LevelDraft& d) {
                   // The stored form is a colon and a space, the title, a line break and then the
                   // sentence. Each language is kept apart, so the English title stays empty.
                   EXPECT_EQ(d.DescriptionText(Language::Tchinese), ": 第一步\n推到角落。");
                   EXPECT_EQ(d.description(Language::en).title, "");
                 }},
        EditCase{"SetStarTargets", GoldAndGoal, [](LevelDraft& d) { return d.SetTargets({20.0f, 4.0f}); },
                 [](const LevelDraft& d) { EXPECT_EQ(d.targets().steps, 4.0f); }},
        EditCase{"GrowTheStage", GoldAndGoal, [](LevelDraft& d) { return d.Resize(6); },
                 [](const LevelDraft& d) { EXPECT_EQ(d.ToLevel().stageSize, 6); }}),
    named_cases::ByName{});

struct RefusedCase {
  const char* name;
  std::function<LevelDraft()> board;
  Edit edit;
  // The full message, compared word for word, so a change to its wording in LevelDraft must be
  // made here too.
  const char* reason;
};

class LevelDraftRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LevelDraftRefusals, AnEditThatCannotBeMadeSaysWhyAndChangesNothing) {
  LevelDraft draft = GetParam().board();
  const std::string before = Written(draft);
  // A refused edit must not leave an empty undo step behind. A board with no history would show
  // one here.
  const bool couldUndo = draft.CanUndo();
  EXPECT_EQ(GetParam().edit(draft), std::optional<std::string>(GetParam().reason));
  EXPECT_EQ(Written(draft), before);
  EXPECT_EQ(draft.CanUndo(), couldUndo);
}

INSTANTIATE_TEST_SUITE_P(
    OnSmallBoards, LevelDraftRefusals,
    ::testing::Values(
        RefusedCase{"PlaceOutsideTheStage", GoldAndGoal, [](LevelDraft& d) { return d.Place({3, 0, 0}, CubeType::Soil); },
                    "(3, 0, 0) lies outside the stage"},
        RefusedCase{"PlaceOnAnOccupiedCell", GoldAndGoal,
                    [](LevelDraft& d) { return d.Place({0, 0, 0}, CubeType::Soil); }, "(0, 0, 0) already holds a Gold"},
        RefusedCase{"RemoveFromAnEmptyCell", GoldAndGoal, [](LevelDraft& d) { return d.Remove({1, 1, 1}); },
                    "(1, 1, 1) holds no cube"},
        RefusedCase{"MoveTheGroupOfAnEmptyCellToTheNextBatch", GoldAndGoal,
                    [](LevelDraft& d) { return d.MoveToNextBatch({1, 1, 1}); }, "(1, 1, 1) holds no cube"},
        RefusedCase{"LimitACubeThatIsNotLimited", GoldAndGoal, [](LevelDraft& d) { return d.SetLimit({0, 0, 0}, 4); },
                    "(0, 0, 0) holds no limited gold cube"},
        RefusedCase{"AGroupNameThatCannotBeStored", GoldAndGoal,
                    [](LevelDraft& d) { return d.SetGroup({0, 0, 0}, "a/b"); },
                    "\"a/b\" is no group name: 1 to 32 letters, digits, spaces, - or _"},
        RefusedCase{"AStageTooLarge", GoldAndGoal, [](LevelDraft& d) { return d.Resize(11); },
                    "a stage is 3 to 10 cells a side"},
        RefusedCase{"ABatchOfAGroupNotThere", GoldAndGoal, [](LevelDraft& d) { return d.AddToBatch(0, "Nobody"); },
                    "the level has no group \"Nobody\""},
        RefusedCase{"RandomCubesOfNoKind", GoldAndGoal,
                    [](LevelDraft& d) {
                      // The interval is set but no kind is chosen, so the missing kind is the only
                      // ground for refusal.
                      LevelDraft::RandomCubes random;
                      random.everyMoves = 2;
                      return d.SetRandomCubes(random);
                    },
                    "random cubes need at least one kind"},
        RefusedCase{"AnEleventhPortal",
                    [] {
                      LevelDraft d(3);
                      // Fills ten different cells: i = 0 to 8 cover the z = 0 layer and i = 9
                      // gives (0, 0, 1). The cell (2, 2, 2) stays free, so the eleventh portal is
                      // refused for the count and not for an occupied cell.
                      for (int i = 0; i < 10; ++i) d.Place({i % 3, i / 3 % 3, i / 9}, CubeType::Portal);
                      return d;
                    },
                    [](LevelDraft& d) { return d.Place({2, 2, 2}, CubeType::Portal); },
                    "a level holds at most 10 portals"}),
    named_cases::ByName{});

struct SaveCase {
  const char* name;
  std::function<LevelDraft()> board;
  // The complete list that SaveFaults must return, in its order. An empty list means the level can
  // be saved.
  std::vector<std::string> faults;
};

class LevelDraftSaving : public ::testing::TestWithParam<SaveCase> {};

// These boards are reached through edits that are allowed one by one. Such faults are reported
// when saving, so a half-built level can still be worked on.
TEST_P(LevelDraftSaving, ALevelThatCannotBeSavedSaysWhy) {
  EXPECT_EQ(GetParam().board().SaveFaults(), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    OnSmallBoards, LevelDraftSaving,
    ::testing::Values(
        SaveCase{"ASoundLevel", GoldAndGoal, {}},
        SaveCase{"NoGoldCube",
                 [] {
                   // The finishing point is there, so that the missing gold cube is the only fault
                   // in the list.
                   LevelDraft d(3);
                   d.Place({1, 1, 1}, CubeType::FinishingPoint);
                   return d;
                 },
                 {"the level has no gold cube to move"}},
        SaveCase{"AnUnpairedPortal",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   // This portal has index 0, and the message calls its pair number 1: pairs are
                   // counted from 1 in messages, while the exit fault further down counts portals
                   // from 0.
                   d.Place({1, 1, 1}, CubeType::Portal);
                   return d;
                 },
                 {"the portal at (1, 1, 1) (pair 1) has no twin: place another portal"}},
        SaveCase{"ACubeOutsideTheStage",
                 [] {
                   LevelDraft d(5);
                   d.Place({0, 0, 0}, CubeType::Gold);
                   d.Place({4, 4, 4}, CubeType::FinishingPoint);
                   // Shrinking is accepted even though it strands a cube: at size 3 the cells run
                   // from 0 to 2, and the finishing point stays at 4.
                   d.Resize(3);
                   return d;
                 },
                 {"the FinishingPoint at (4, 4, 4) is outside the stage of size 3"}},
        SaveCase{"APortalFacingOutOfTheStage",
                 [] {
                   LevelDraft d = GoldAndGoal();
                   // Placed first, so it is portal 0. It sits at y = 2, the top layer of a stage
                   // of size 3, and an exit facing up would be at y = 3.
                   d.Place({1, 2, 1}, CubeType::Portal);
                   d.Place({1, 0, 1}, CubeType::Portal);
                   d.Turn({1, 2, 1});  // from down to left, still inside
                   d.Turn({1, 2, 1});  // right
                   d.Turn({1, 2, 1});  // front
                   d.Turn({1, 2, 1});  // back
                   d.Turn({1, 2, 1});  // up: out through the top
                   return d;
                 },
                 {"the exit of portal 0 lies outside the stage"}}),
    named_cases::ByName{});

TEST(LevelDraft, ALevelBuiltFromScratchReadsBackAsTheSameLevel) {
  LevelDraft draft = GoldAndGoal();
  // Two portals make a full pair; a single one would be a fault. With the limited cube and the
  // countdown, the level carries more than plain cubes through the round trip.
  draft.Place({1, 0, 0}, CubeType::Portal);
  draft.Place({2, 1, 0}, CubeType::Portal);
  draft.Place({0, 1, 0}, CubeType::LimitGoldM);
  draft.SetCountdown(30);
  const std::string text = WriteLevelFile(draft.ToLevel());
  const LevelReadResult read = ReadPlayableLevelFile(text);
  ASSERT_TRUE(read.file) << read.error;
  // Compares reader and writer alone. The next check adds the conversion to a draft and back, so
  // which of the two fails tells where something was lost.
  EXPECT_EQ(WriteLevelFile(*read.file), text);
  EXPECT_EQ(WriteLevelFile(LevelDraft::FromLevel(*read.file).ToLevel()), text);
}

TEST(LevelDraft, AShippedLevelOpenedAsACopyWritesBackUnchanged) {
  // Three batches, each naming its own finishing point, with a rock that stays.
  LevelDraft source(5);
  source.Place({2, 0, 2}, CubeType::Gold);
  source.Place({3, 0, 4}, CubeType::Soil);
  // Each finishing point joins the first batch when placed. Renaming its group and taking it out
  // leaves no batches after the loop, so the order can be set explicitly below.
  for (auto [cell, name] : {std::pair{glm::ivec3(2, 4, 2), "A"}, {glm::ivec3(0, 4, 2), "B"}, {glm::ivec3(2, 0, 4), "C"}}) {
    source.Place(cell, CubeType::FinishingPoint);
    source.SetGroup(cell, name);
    source.RemoveFromBatch(0, name);
  }
  // Each index equals the number of batches so far, so each call appends one: "A" is batch 0, "B"
  // batch 1 and "C" batch 2.
  for (size_t i = 0; i < 3; ++i) source.AddToBatch(i, std::string(1, static_cast<char>('A' + i)));
  const DataFile level = source.ToLevel();
  // Three batches are written as start, one middle and end, so only "B" is in the middle list.
  ASSERT_EQ(level.batchFlow.midBatch.size(), 1u);
  LevelDraft copy = LevelDraft::FromLevel(level, {": Three\nIn order.", "", ""});
  // Opening a level is not an edit, so there is nothing to undo back to.
  EXPECT_FALSE(copy.CanUndo());
  EXPECT_EQ(WriteLevelFile(copy.ToLevel()), WriteLevelFile(level));
  // The stored description is split again: the leading colon and space are dropped and the line
  // break divides title from sentence.
  EXPECT_EQ(copy.description(Language::en).title, "Three");
  EXPECT_EQ(copy.description(Language::en).sentence, "In order.");
}

TEST(LevelDraft, UndoGoesBackThroughEveryEditAndANewEditForgetsTheRedo) {
  LevelDraft draft(3);
  draft.Place({0, 0, 0}, CubeType::Gold);
  draft.Place({1, 0, 0}, CubeType::Soil);
  draft.Remove({0, 0, 0});
  ASSERT_TRUE(draft.Undo());
  ASSERT_TRUE(draft.Undo());
  // Two of the three edits are undone, the removal and then the soil, so only the gold cube
  // remains.
  EXPECT_EQ(draft.cubes().size(), 1u);
  // A new edit after undoing drops the two steps that could have been redone. The history is now
  // gold, then water, which is why two more undos empty the draft and a third returns false.
  draft.Place({2, 2, 2}, CubeType::Water);
  EXPECT_FALSE(draft.CanRedo());
  ASSERT_TRUE(draft.Undo());
  ASSERT_TRUE(draft.Undo());
  EXPECT_TRUE(draft.cubes().empty());
  EXPECT_FALSE(draft.Undo());
}

TEST(LevelDraft, EverySeventeenKindsCanBePlaced) {
  LevelDraft draft(3);
  for (int32_t k = 0; k < 17; ++k) {
    // Spreads the kinds over separate cells, x fastest, then y, then z, so none is refused for an
    // occupied cell. Kind 16, for example, goes to (1, 2, 1).
    const glm::ivec3 cell(k % 3, k / 3 % 3, k / 9);
    EXPECT_EQ(draft.Place(cell, static_cast<CubeType>(k)), std::nullopt) << k;
    EXPECT_EQ(draft.TopCubeAt(cell)->kind, static_cast<CubeType>(k));
  }
}

TEST(LevelDraft, StorableNamesAreShortPlainWords) {
  // A space is allowed inside a name but not at its start, and dots and slashes are not allowed.
  EXPECT_TRUE(IsStorableName("Goal 2"));
  EXPECT_TRUE(IsStorableName("a-b_c"));
  EXPECT_FALSE(IsStorableName(""));
  EXPECT_FALSE(IsStorableName(" lead"));
  EXPECT_FALSE(IsStorableName("../up"));
  // One letter more than the 32 allowed.
  EXPECT_FALSE(IsStorableName(std::string(33, 'a')));
}

}  // namespace

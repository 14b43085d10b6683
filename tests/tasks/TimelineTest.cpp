/*
 * Checks how a level's flow of batches moves from the start batch at position 0 over the middle
 * ones to the end batch, how loops send it back, and when the conditions of a batch hold. A test
 * puts cubes on the board, sets the flow, adds loops by flow position and calls StartTask; frames
 * then move the flow on. The outcome is read from Position, Played, the task stack and the log.
 * Loops stay in the level data when a new flow is set, so a test that runs several cases clears
 * timelineList between them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tasks/LevelScene.h"
#include "mechanics/PlayState.h"

using engine::Log;

namespace {

// A section of the flow from position from to position to, both included. The count is the number
// of extra passes: {1, 2, 2} plays 1, 2 once and then twice more. A loop that no other encloses
// has layer 1.
struct Loop {
  int32_t from, to, count, layer = 1;
};

struct FlowCase {
  const char* what;
  // With n middle batches the end batch is at position n + 1, so two middles give positions 0 to
  // 3.
  int middles;
  std::vector<Loop> loops;
  std::vector<int32_t> played;  // flow positions, from the start batch to the end batch
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FlowCase. A failure then names the case instead of dumping the bytes of the struct.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.what; }

// Every batch is complete when judged, so the flow shows one batch per frame.
const FlowCase kFlows[] = {
    {"no loops: straight through", 2, {}, {0, 1, 2, 3}},
    {"count 2 plays the section three times", 2, {{1, 2, 2}}, {0, 1, 2, 1, 2, 1, 2, 3}},
    {"count 1 plays it twice", 2, {{1, 2, 1}}, {0, 1, 2, 1, 2, 3}},
    {"a loop from the start batch is entered at the start", 1, {{0, 1, 1}}, {0, 1, 0, 1, 2}},
    {"a loop over one batch", 1, {{1, 1, 2}}, {0, 1, 1, 1, 2}},
    {"two loops over one section each add a pass", 2, {{1, 2, 1}, {1, 2, 1}}, {0, 1, 2, 1, 2, 1, 2, 3}},
    // The inner loop is entered afresh while the outer one repeats, and not once it is left.
    {"an inner loop inside an outer one", 3, {{1, 3, 2}, {2, 2, 1}},
     {0, 1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 3, 4}},
    {"stored inner first, enclosing second", 3, {{2, 2, 1}, {1, 3, 2}},
     {0, 1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 3, 4}},
    {"loops one after the other", 3, {{1, 1, 1}, {3, 3, 1}}, {0, 1, 1, 2, 3, 3, 4}},
    {"once an enclosing loop is left, a loop inside it is not entered again", 3, {{1, 3, 1}, {2, 2, 1, 0}},
     {0, 1, 2, 2, 3, 1, 2, 3, 4}},
    {"a loop stored two layers deeper than the flow is never entered", 2, {{1, 2, 1, 3}}, {0, 1, 2, 3}},
};

// The common ground of both fixtures: a board with one gold cube and a flow whose batches are
// complete whenever they are judged.
class FlowScene : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    Build({{CubeType::Gold, {0, 0, 0}}});
  }
  // Makes middles + 2 batches, so PassingFlow(2) fills positions 0 to 3. It replaces the flow but
  // leaves the loops alone.
  void PassingFlow(int middles) {
    std::vector<std::shared_ptr<BatchData>> middle;
    for (int i = 0; i < middles; ++i) middle.push_back(Passing());
    SetFlow(Passing(), middle, Passing());
  }
};

// WithParamInterface adds the parameter to a fixture that already is a test, so the parameterised
// and the plain tests can share FlowScene.
class TimelineTest : public FlowScene, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(TimelineTest, PlaysTheFlowWithItsLoops) {
  const FlowCase& c = GetParam();
  PassingFlow(c.middles);
  // The loops name positions of the flow, so the flow has to be set before them.
  for (const Loop& loop : c.loops) AddLoop(loop.from, loop.to, loop.count, loop.layer);
  tasks->StartTask();
  EXPECT_EQ(Played(), c.played);
  EXPECT_TRUE(tasks->isGameEnd) << "won when the end batch is complete";
  // Entry i must still be loop i with its full count: the counting down happens on copies, and the
  // stored list is not reordered either. Otherwise a restart would begin with spent loops.
  for (size_t i = 0; i < c.loops.size(); ++i)
    EXPECT_EQ(data->timelineList[i].loopCount, c.loops[i].count) << "the level's own entries never change";
}

INSTANTIATE_TEST_SUITE_P(Flows, TimelineTest, ::testing::ValuesIn(kFlows));

// Picks the log lines that trace the loops and keeps their order, so other messages logged in
// between do not disturb the comparison.
std::vector<std::string> FlowLines() {
  std::vector<std::string> lines;
  for (const auto& line : Log::Lines())
    if (line.text.starts_with("task ") || line.text.starts_with("proceeding: ") || line.text.starts_with("Pop "))
      lines.push_back(line.text);
  return lines;
}

class TimelineFlowTest : public FlowScene {
 protected:
  // Two gold cubes, each a push from a finishing point of its own; one batch asks for both points.
  void StartTwoGoalLevel() {
    // SetUp has already built a one-cube board; it is dropped before the next one is built.
    board.reset();
    Build({{CubeType::Gold, {0, 0, 0}, "a"},
           {CubeType::Gold, {0, 0, 2}, "b"},
           {CubeType::FinishingPoint, {2, 0, 0}, "goal"},
           {CubeType::FinishingPoint, {0, 0, 4}, "goal"},
           {CubeType::Soil, {3, 0, 0}, "wall"}});
    // Both conditions sit in one content and ask for a reached point, so one point alone does not
    // complete the start batch. The blocking end batch then holds the flow at position 1, where
    // the test can see it.
    SetFlow(Batch({Content("goal", {Hitbox({2, 0, 0}, true), Hitbox({0, 0, 4}, true)})}), {}, Blocking());
    tasks->StartTask();
    world().Frame();
  }
};

TEST_F(TimelineFlowTest, WorkedExampleTracesTheLoopAndIsWon) {
  PassingFlow(2);
  AddLoop(1, 2, 2);
  tasks->StartTask();
  ASSERT_EQ(Played(), (std::vector<int32_t>{0, 1, 2, 1, 2, 1, 2, 3}));
  // The loop is added once, goes back twice for its count of 2 and is popped when the flow leaves
  // it for the end batch.
  EXPECT_EQ(FlowLines(), (std::vector<std::string>{"task add", "proceeding: 2 layer: 1", "proceeding: 2 layer: 1",
                                                    "Pop 1"}));
  // Leaving the loop must undo what entering it did: an entry left on the stack or a raised layer
  // would affect the loops that follow.
  EXPECT_TRUE(tasks->taskStack.empty());
  EXPECT_EQ(tasks->currentLayer, 0);
}

TEST_F(TimelineFlowTest, LoopsAtTheStartAreRunningFromTheStart) {
  PassingFlow(1);
  AddLoop(0, 1, 1);
  AddLoop(0, 0, 1);
  tasks->StartTask();
  // Both loops begin at position 0, so StartTask itself puts them on the stack, before any frame
  // has run. The layer rises by one for each, from 0 to 2.
  EXPECT_EQ(Log::Count("task running"), 2);
  ASSERT_EQ(tasks->taskStack.size(), 2u);
  EXPECT_EQ(tasks->currentLayer, 2);
}

TEST_F(TimelineFlowTest, ACountOfZeroOrBelowRepeatsUntilTheLevelEndsOtherwise) {
  for (int32_t count : {0, -1}) {
    SCOPED_TRACE(count);
    // The loop of the previous count is still stored, and a second loop over the same section
    // would add to it.
    data->timelineList.clear();
    PassingFlow(2);
    AddLoop(1, 2, count);
    tasks->StartTask();
    std::vector<int32_t> played = Played(41);
    EXPECT_FALSE(tasks->isGameEnd);
    // The position at the start and one for each of the 41 frames make 42.
    ASSERT_EQ(played.size(), 42u);
    // Index 0 is the start batch, passed once. After it the loop alternates, with position 1 at
    // odd indices and position 2 at even ones.
    for (size_t i = 1; i < played.size(); ++i) EXPECT_EQ(played[i], i % 2 ? 1 : 2) << "frame " << i;
  }
}

// Enclosing loops come first and every enclosing loop raises the layer by one.
TEST_F(TimelineFlowTest, OrdersTheTimelineByNesting) {
  struct Case {
    const char* what;
    std::vector<Loop> stored;
    std::vector<Loop> ordered;  // with the layers it ends with
  };
  // PassingFlow(3) gives positions 0 to 4. In the three deep case the loop over 0 to 4 encloses 1
  // to 3, which encloses 2 to 2, so they come out in that order with layers 1, 2 and 3. Of two
  // equal sections the one stored later becomes the outer one.
  const Case cases[] = {
      {"two loops over one section: the first stored is taken as enclosed",
       {{1, 2, 1}, {1, 2, 2}},
       {{1, 2, 2, 1}, {1, 2, 1, 2}}},
      {"an enclosing loop stored last comes first", {{2, 2, 1}, {1, 3, 1}}, {{1, 3, 1, 1}, {2, 2, 1, 2}}},
      {"separate loops keep the flow's order", {{3, 3, 1}, {1, 1, 1}}, {{1, 1, 1, 1}, {3, 3, 1, 1}}},
      {"three deep", {{2, 2, 1}, {1, 3, 1}, {0, 4, 1}}, {{0, 4, 1, 1}, {1, 3, 1, 2}, {2, 2, 1, 3}}},
      {"overlapping loops do not nest", {{1, 2, 1}, {2, 3, 1}}, {{2, 3, 1, 1}, {1, 2, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data->timelineList.clear();
    PassingFlow(3);
    for (const Loop& loop : c.stored) AddLoop(loop.from, loop.to, loop.count);
    // Called directly, without StartTask, so the sorted list is seen before any loop is entered.
    tasks->TimelineRearrange();
    // The entries refer to batches and not to positions, which is why the checks below turn
    // startBatch and endBatch back into flow positions.
    const auto& ordered = tasks->taskTimelineList;
    ASSERT_EQ(ordered.size(), c.ordered.size());
    for (size_t k = 0; k < ordered.size(); ++k) {
      EXPECT_EQ(data->GetIndexOfBatchData(ordered[k].startBatch), c.ordered[k].from) << k;
      EXPECT_EQ(data->GetIndexOfBatchData(ordered[k].endBatch), c.ordered[k].to) << k;
      EXPECT_EQ(ordered[k].loopCount, c.ordered[k].count) << k;
      EXPECT_EQ(ordered[k].layerIndex, c.ordered[k].layer) << k;
      // An entry's listIndex is its place after sorting, not the place it was stored at.
      EXPECT_EQ(ordered[k].listIndex, static_cast<int32_t>(k));
    }
    for (const TimelineData& stored : data->timelineList) EXPECT_EQ(stored.layerIndex, 1) << "copies only";
  }
}

TEST_F(TimelineFlowTest, RestartingInALoopStartsAfreshWithFullCounts) {
  PassingFlow(2);
  // The content is met from the start because its cell is empty, while the clean event asks for
  // five soil cubes. The flow therefore stays in this batch, inside the loop, until the restart.
  data->batchFlow.midBatch[0] =
      Batch({Content("g", {Gone({4, 4, 4})})}, {Event(EventName::Clean, 5, Kinds({RandomCubeType::Soil}))});
  AddLoop(1, 2, 1);
  tasks->StartTask();
  world().Frame();  // into the loop
  // Part of the way to five, so the restart has a count to throw away.
  tasks->cleanCount = 3;
  ASSERT_EQ(tasks->taskStack.size(), 1u);

  tasks->StartTask();
  EXPECT_EQ(Position(), 0);
  EXPECT_TRUE(tasks->taskStack.empty());
  EXPECT_EQ(tasks->currentLayer, 0);
  EXPECT_EQ(tasks->cleanCount, 0);
  world().Frame();
  // One entry with a count of 1: neither the entry of the first run nor a spent count has come
  // through the restart.
  ASSERT_EQ(tasks->taskStack.size(), 1u);
  EXPECT_EQ(tasks->taskStack.back().loopCount, 1);
}

// ---- Batches that are passed at once ----

TEST_F(TimelineFlowTest, ALevelOfEmptyBatchesIsWonInTheFrameItStarts) {
  // None of the four batches has anything to wait for, so StartTask runs through them all and the
  // level is won before the first frame.
  SetFlow(Batch({}), {Batch({}), Batch({})}, Batch({}));
  tasks->StartTask();
  EXPECT_TRUE(tasks->isGameEnd);
  EXPECT_FALSE(PlayState::instance->PlayerCanMove);
  // The two runs lie on either side of the half second: 0.45 s is too early for the result, 0.55 s
  // is enough.
  Run(0.45f);
  EXPECT_FALSE(menu->LevelEndUi->activeSelf()) << "the end takes half a second";
  Run(0.1f);
  EXPECT_TRUE(menu->LevelEndUi->activeSelf());
  EXPECT_EQ(tasks->proceedingBatch, nullptr);
}

TEST_F(TimelineFlowTest, AnEmptyMiddleBatchIsPassedWithTheBatchBefore) {
  // The empty batches are at positions 1, 3 and 4. Each is passed in the same frame as the batch
  // before it and never shows at the end of a frame, which leaves 0, 2 and 5.
  SetFlow(Passing(), {Batch({}), Passing(), Batch({}), Batch({})}, Passing());
  tasks->StartTask();
  EXPECT_EQ(Played(), (std::vector<int32_t>{0, 2, 5}));
}

TEST_F(TimelineFlowTest, AStartBatchWithoutCubesIsLeftAtOnceEvenWithACleanEvent) {
  // A start batch without contents does not wait for its clean event, whereas a middle batch does,
  // as the next test shows. The position is already 1 before any frame.
  SetFlow(Batch({}, {Event(EventName::Clean, 3, Kinds({RandomCubeType::Soil}))}), {Blocking()}, Passing());
  tasks->StartTask();
  EXPECT_EQ(Position(), 1);
}

TEST_F(TimelineFlowTest, AMiddleBatchWithOnlyACleanEventWaitsForItsCount) {
  SetFlow(Passing(), {Batch({}, {Event(EventName::Clean, 1, Kinds({RandomCubeType::Soil}))})}, Blocking());
  tasks->StartTask();
  world().Frames(3);
  EXPECT_EQ(Position(), 1);
  // One soil cube meets the count of 1. No cube moves on the board here, so the test sets
  // isProceeding itself before the frame that takes the flow on.
  tasks->CleanEvent(CubeType::Soil);
  tasks->isProceeding = true;
  world().Frame();
  EXPECT_EQ(Position(), 2);
}

// ---- The cube test ----

TEST_F(TimelineFlowTest, AGroupThatIsNotJudgedPassesTheWholeBatch) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<BatchContent>> contents;
    bool passes;
  };
  // Contents are taken in order. An unmet judged content ends the check and the batch stays; a
  // content whose group is not judged passes the batch at once, whatever its own conditions say.
  // In the last case "g" is met and "free" then passes the batch, although its hitbox cell is
  // empty.
  const Case cases[] = {
      {"the first content's group is not judged", {Content("free", {Hitbox({4, 4, 4})}), Content("g", {Hitbox({4, 4, 4})})}, true},
      {"a judged group first", {Content("g", {Hitbox({4, 4, 4})}), Content("free", {})}, false},
      {"a met content, then one not judged", {Content("g", {Gone({4, 4, 4})}), Content("free", {Hitbox({4, 4, 4})})}, true},
  };
  board.reset();
  Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::Soil, {3, 3, 3}, "free"}});
  // This flag is what takes the group out of the judging.
  data->GetCubeGroupByName("free")->isInitItem = false;
  for (const Case& c : cases) {
    SetFlow(Batch(c.contents), {}, Blocking());
    tasks->StartTask();
    world().Frame();
    EXPECT_EQ(Position(), c.passes ? 1 : 0) << c.what;
  }
}

TEST_F(TimelineFlowTest, CellConditionsAreBoundAtTheStart) {
  board.reset();
  Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::Soil, {2, 0, 0}}});
  struct Case {
    const char* what;
    CubeDataInfo condition;
    bool holds;
  };
  const Case cases[] = {
      {"a cube stays, not reached", Hitbox({2, 0, 0}), true},
      {"a cube stays, reached asked", Hitbox({2, 0, 0}, true), false},
      {"a cube stays in an empty cell", Hitbox({3, 0, 0}), false},
      {"the cube of an empty cell is gone from the start", Gone({3, 0, 0}), true},
      {"a cube still there is not gone", Gone({2, 0, 0}), false},
  };
  for (const Case& c : cases) {
    SetFlow(Batch({Content("g", {c.condition})}), {}, Blocking());
    tasks->StartTask();
    // Asked right after StartTask, with no frame between, so the answer rests on what the start
    // has bound to each cell.
    EXPECT_EQ(tasks->CheckCubeEvent(), c.holds) << c.what;
  }
  SetFlow(Batch({Content("g", {Gone({2, 0, 0})})}), {}, Blocking());
  tasks->StartTask();
  // The cell held a cube at the start, so this condition turns true when that cube is destroyed,
  // and no frame is needed for it.
  world().Destroy(&board->At({2, 0, 0})->gameObject());
  EXPECT_TRUE(tasks->CheckCubeEvent()) << "a destroyed cube is gone";
}

// A batch asking for two reached finishing points: the first one is reached, then left again
// while the second one is reached, so the batch is not complete until it is reached once more.
TEST_F(TimelineFlowTest, AFinishingPointConditionHoldsOnlyWhileACubeRestsOnIt) {
  StartTwoGoalLevel();
  // Pushes the cube at from in direction d: puts down any other cube still held, picks this one
  // unless it is held already, waits until the board rests and runs a frame so that the flow
  // judges the new board. The assertions need a lambda that returns void, and a failed one leaves
  // the lambda, not the test.
  auto push = [&](glm::ivec3 from, glm::ivec3 d) {
    Cube* cube = board->At(from);
    // A pushed cube stays picked until it is put down.
    if (Cube* held = board->controller->SelectedCube(); held && held != cube) board->controller->SelectCube();
    if (board->controller->SelectedCube() != cube) board->Pick(from);
    ASSERT_EQ(board->controller->SelectedCube(), cube);
    board->controller->MoveToNext(d.x, d.y, d.z);
    ASSERT_TRUE(board->RunUntilSettled());
    world().Frame();
  };
  // The cube slides from x = 0 to x = 2, where the soil at x = 3 stops it on the finishing point.
  push({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(board->At({2, 0, 0}, CubeType::Gold));
  // The cube rises to {2, 4, 0}, from where the last push brings it back down.
  push({2, 0, 0}, {0, 1, 0});
  push({0, 0, 2}, {0, 0, 1});
  ASSERT_TRUE(board->At({0, 0, 4}, CubeType::Gold));
  EXPECT_EQ(Position(), 0) << "the first point was left again";
  push({2, 4, 0}, {0, -1, 0});
  ASSERT_TRUE(board->At({2, 0, 0}, CubeType::Gold));
  EXPECT_EQ(Position(), 1);
}

// What the HUD counts: the conditions of the batch in progress that hold at this moment.
TEST_F(TimelineFlowTest, TheGoalsCountTheFinishingPointsReachedAndForgetOneLeftAgain) {
  StartTwoGoalLevel();
  // Asks for the goals anew at each call. The total counts single conditions and not contents: one
  // content with two hitboxes gives 2.
  auto goals = [&] { return std::pair(tasks->CurrentGoals().met, tasks->CurrentGoals().total); };
  EXPECT_EQ(goals(), std::pair(0, 2));
  board->Pick({0, 0, 0});
  board->controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(board->RunUntilSettled());
  world().Frame();
  EXPECT_EQ(goals(), std::pair(1, 2));
  board->controller->MoveToNext(0, 1, 0);
  ASSERT_TRUE(board->RunUntilSettled());
  world().Frame();
  EXPECT_EQ(goals(), std::pair(0, 2)) << "the point was left again";
}

TEST_F(TimelineFlowTest, AContentOfAMissingGroupIsReportedAndJudged) {
  // The condition asks for a cube in an empty cell, so it fails when judged. Were the missing
  // group treated like one that is not judged, the batch would pass and the position would be 1.
  SetFlow(Batch({Content("nobody", {Hitbox({4, 4, 4})})}), {}, Blocking());
  tasks->StartTask();
  EXPECT_TRUE(Log::Contains("Batch content names the cube group \"nobody\", which the level does not have"));
  world().Frames(2);
  EXPECT_EQ(Position(), 0);
}

}  // namespace

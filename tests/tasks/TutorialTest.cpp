/*
 * Plays the first level's tutorial in simulated time and reads the outcome from the highlight, the
 * guide's current line, the locks and the log. The dialogue step starts the tutorial; each step
 * then pulses a highlight over one control, shows the guide's line, waits for a tap and moves on
 * about half a second later. The waits in the tests are cut to that rhythm, so a change to the
 * pulse or to the pause between steps shifts what they observe. Restarting and missing pictures,
 * buttons or lines are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/LevelScene.h"
#include "mechanics/PlayState.h"

using engine::Log;

namespace {

// A position in this list is also the expected tutorialIndex while that control is highlighted. S
// comes before A here, unlike in the list of pictures written by SetUp.
const std::vector<std::string> kStepOrder = {"W", "S", "D", "A", "Q", "E", "Space", "Steps"};

// The first level with its tutorial lines, started the way the dialogue step starts it.
class TutorialTest : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    WritePictures({"W", "A", "S", "D", "Q", "E", "Space", "Steps"});
    Build({{CubeType::Gold, {0, 0, 0}}});
    data->currentLevel = 1;
    SetFlow(Blocking(), {}, Blocking());
  }
  // The one frame is enough for the first highlight and its log line to appear, but far too short
  // for the pulse to end, so a test starts at the very beginning of step W.
  void StartLevelOne() {
    guide->InitDialogue("1");
    world().Frame();
  }
  engine::GameObject& Highlight() { return tasks->tutorialImage->gameObject(); }
  engine::RectTransform& HighlightRect() { return *Highlight().GetComponent<engine::RectTransform>(); }
  engine::RectTransform& Control(const std::string& name) {
    return *world().Find("Button " + name)->GetComponent<engine::RectTransform>();
  }
  // From a step's highlight: the pulse and the line, a tap, and half a second to the next step.
  void TapThroughStep() {
    // The pulse and its line are done within 0.55 s, so 0.6 s reaches the wait for the tap. The
    // second 0.6 s overshoots the half-second pause by about 0.1 s and ends early in the next
    // step's pulse, before that step's line is shown.
    Run(0.6f);
    Tap();
    Run(0.6f);
  }
  // Rebuilds the history of highlights from the log, oldest first and with repeats kept. Clearing
  // the log therefore clears this history as well.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    const std::string prefix = "Showing tutorial image for button: ";
    for (const auto& line : Log::Lines())
      if (line.text.starts_with(prefix)) shown.push_back(line.text.substr(prefix.size()));
    return shown;
  }
};

TEST_F(TutorialTest, TheFirstStepHighlightsW) {
  StartLevelOne();
  ASSERT_EQ(guide->lineType, Line_Types::Tutorial);
  ASSERT_GE(guide->tutorialStrings.size(), 9u);
  EXPECT_TRUE(Log::Contains("Tutorial started"));
  EXPECT_TRUE(PlayState::instance->forceKeyboardLock);
  EXPECT_TRUE(guide->forceMOKLock);
  EXPECT_EQ(tasks->tutorialIndex, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"W"});
  EXPECT_TRUE(Highlight().activeSelf());
  EXPECT_EQ(tasks->tutorialImage->sprite, "TutorialImages/Button_W");
  EXPECT_EQ(HighlightRect().anchoredPosition, Control("W").anchoredPosition);
  EXPECT_EQ(HighlightRect().size, Control("W").size * 1.2f);

  // Halfway through a pulse that grows the highlight from 1.0 to 1.2 and brings it back in half a
  // second.
  Run(0.25f);
  EXPECT_NEAR(Highlight().localScale().x, 1.2f, 0.01f) << "at the height of the pulse";
  EXPECT_NE(guide->currenLineMOK, guide->tutorialStrings[0]) << "the line follows the pulse";
  Run(0.3f);
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[0]);

  Tap();
  EXPECT_TRUE(Log::Contains("Button W clicked"));
  world().Frame();
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_TRUE(Log::Contains("Hiding tutorial image"));
  // With the frame above this stays just under the half-second pause, so the index must not have
  // moved; the further 0.1 s crosses it.
  Run(0.45f);
  EXPECT_EQ(tasks->tutorialIndex, 0);
  Run(0.1f);
  EXPECT_EQ(tasks->tutorialIndex, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"W", "S"}));
  EXPECT_TRUE(Highlight().activeSelf());
}

TEST_F(TutorialTest, NineStepsThenTheControlsAreFree) {
  StartLevelOne();
  for (size_t i = 0; i < kStepOrder.size(); ++i) {
    SCOPED_TRACE(kStepOrder[i]);
    EXPECT_EQ(tasks->tutorialIndex, static_cast<int32_t>(i));
    EXPECT_EQ(HighlightRect().anchoredPosition, Control(kStepOrder[i]).anchoredPosition);
    EXPECT_TRUE(PlayState::instance->forceKeyboardLock);
    TapThroughStep();
    EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[i + (i + 1 == kStepOrder.size())]);
  }
  EXPECT_EQ(Shown(), kStepOrder);
  EXPECT_EQ(tasks->tutorialIndex, 8);
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[8]);
  // Both locks taken at the start must be released at the end, or the player could not go on with
  // the level.
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(guide->forceMOKLock);
  EXPECT_TRUE(Log::Contains("Tutorial completed"));
  EXPECT_EQ(Position(), 0) << "the level went on meanwhile";
}

TEST_F(TutorialTest, TheGuideKeepsToTheTutorialsLines) {
  StartLevelOne();
  Run(0.6f);
  const std::string line = guide->currenLineMOK;
  guide->pressMOK->Click();
  EXPECT_EQ(guide->animatorMOK->currentState(), "MOK_Hit");
  EXPECT_EQ(guide->currenLineMOK, line) << "a tap on the guide shows no line";
  // Long enough for idle time to add up if it were counted; the timer has to stay at zero while
  // the tutorial waits.
  Run(20.0f);
  EXPECT_EQ(tasks->timerMOK, 0.0f) << "no idle remark";
  EXPECT_EQ(guide->currenLineMOK, line);
  EXPECT_EQ(tasks->tutorialIndex, 0) << "still waiting for the tap";
}

// A restart mid-way, during a pulse: the run under way stops, so only the new one moves the highlight
// and frees the keyboard, at its own end.
TEST_F(TutorialTest, ARestartStopsTheRunningTutorialFirst) {
  StartLevelOne();
  for (int i = 0; i < 3; ++i) TapThroughStep();
  // Three steps are done, so the highlight is on A, the fourth control, and its pulse has already
  // begun. The extra quarter second leaves it visibly enlarged for the restart to interrupt.
  Run(0.25f);
  ASSERT_GT(Highlight().localScale().x, 1.1f);
  tasks->StartTask();
  EXPECT_EQ(Log::Count("Tutorial started"), 2);
  // No frame has run since StartTask, so the scale must be put back within that call. Otherwise
  // the new pulse would take the enlarged size as its base and leave the highlight too big.
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f)) << "the new pulse starts from the highlight's own scale";
  for (size_t i = 0; i < kStepOrder.size(); ++i) {
    EXPECT_TRUE(PlayState::instance->forceKeyboardLock) << kStepOrder[i];
    EXPECT_EQ(tasks->tutorialIndex, static_cast<int32_t>(i));
    TapThroughStep();
  }
  // Four highlights from the interrupted run, the last being A, followed by all eight of the new
  // one.
  std::vector<std::string> shown = {"W", "S", "D", "A"};
  shown.insert(shown.end(), kStepOrder.begin(), kStepOrder.end());
  EXPECT_EQ(Shown(), shown);
  // A single completion shows that the first run never reached its end, where it would have freed
  // the keyboard too early.
  EXPECT_EQ(Log::Count("Tutorial completed"), 1);
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f));
}

TEST_F(TutorialTest, MissingPiecesAreSkippedButTheStepsGoOn) {
  // Picture and button go before the two lookups are repeated, so the tables are rebuilt without
  // them. Only the missing button is logged here; the missing picture is reported when its step
  // comes.
  std::filesystem::remove(assetsDir() / "TutorialImages" / "Button_S.png");
  world().Destroy(world().Find("Button Q"));
  Log::Clear();
  tasks->InitializeButtonSprites();
  tasks->InitializeButtonRects();
  EXPECT_TRUE(Log::Contains("Button Q not found"));
  EXPECT_EQ(Log::Lines().size(), 1u);

  StartLevelOne();
  guide->tutorialStrings.resize(2);
  TapThroughStep();
  EXPECT_TRUE(Log::Contains("Tutorial image, sprite, or RectTransform for button S not found"));
  // The S step has no picture, so the highlight is hidden instead of staying on W.
  EXPECT_FALSE(Highlight().activeSelf());
  // Seven more taps after the one for W, making eight steps in all, two of them without a
  // highlight.
  for (int step = 1; step < 8; ++step) TapThroughStep();
  EXPECT_TRUE(Log::Contains("Tutorial image, sprite, or RectTransform for button Q not found"));
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[1]) << "steps without a line show nothing new";
  EXPECT_TRUE(Log::Contains("Tutorial completed"));
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(guide->forceMOKLock);
}

}  // namespace

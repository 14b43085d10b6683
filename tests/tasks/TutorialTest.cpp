/*
 * Plays the first level's tutorial from its first highlight to its end and checks which input ends
 * a step, what the guide says and when the keyboard is freed. The fixture sets up the pictures,
 * the board and the on-screen buttons, and StartLevelOne then starts the dialogue. A step pulses a
 * highlight over its control, shows its line, waits for that control and goes on half a second
 * later. The tests follow this through tutorialIndex, the highlight, the guide's line and the log,
 * so the times they run for are chosen around the pulse and the pause.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tasks/LevelScene.h"
#include "mechanics/ButtonHandlers.h"
#include "mechanics/ControlButtons.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"

using engine::Log;

namespace {

const std::vector<std::string> kStepOrder = {"W", "S", "D", "A", "Q", "E", "Space", "Steps"};

// The first level with its tutorial lines, started the way the dialogue step starts it.
class TutorialTest : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    WritePictures({"W", "A", "S", "D", "Q", "E", "Space", "Steps"});
    Build({{CubeType::Gold, {0, 0, 0}}});
    data->currentLevel = 1;
    // A blocking start batch keeps the level from being won while the tutorial runs.
    SetFlow(Blocking(), {}, Blocking());
    WireControls();
  }
  // The on-screen controls forward to the player control, as in the game.
  void WireControls() {
    // A single ButtonHandlers on the Space button serves all the controls: the seven others get
    // listeners that call into it, while the Space button is handed over as myButton.
    engine::GameObject& select = *world().Find(ControlObjectName("Space"));
    auto* handlers = select.AddComponent<ButtonHandlers>();
    handlers->cubeController = board->controller;
    handlers->myButton = select.GetComponent<engine::Button>();
    const std::pair<const char*, void (ButtonHandlers::*)()> presses[] = {
        {"W", &ButtonHandlers::OnWPressed}, {"A", &ButtonHandlers::OnAPressed}, {"S", &ButtonHandlers::OnSPressed},
        {"D", &ButtonHandlers::OnDPressed}, {"Q", &ButtonHandlers::OnQPressed}, {"E", &ButtonHandlers::OnEPressed},
        {"Steps", &ButtonHandlers::OnStepPressed}};
    // The listeners run long after this function has returned, so they capture copies; a reference
    // into presses would dangle by then.
    for (const auto& [name, press] : presses)
      world().Find(ControlObjectName(name))->GetComponent<engine::Button>()->onClick.AddListener(
          [handlers, press] { (handlers->*press)(); });
    world().Frame();
    // Cleared last, so that Shown and the log checks see what the test causes and not what the
    // setup logged.
    Log::Clear();
  }
  void StartLevelOne() {
    guide->InitDialogue("1");
    world().Frame();
  }
  engine::GameObject& Highlight() { return tasks->tutorialImage->gameObject(); }
  engine::RectTransform& HighlightRect() { return *Highlight().GetComponent<engine::RectTransform>(); }
  // Dereferences what it finds, so the button must exist: a test that destroys one cannot ask for
  // it here.
  engine::RectTransform& Control(const std::string& name) {
    return *world().Find("Button " + name)->GetComponent<engine::RectTransform>();
  }
  // The key the named control is bound to, pressed and let go.
  void PressKeyOf(const std::string& control) { Press(data->BoundKey(*BindingOfControl(control))); }
  // Down and up are queued together, so a single frame sees a short press.
  void Press(engine::KeyCode key) {
    world().input.QueueKeyDown(key);
    world().input.QueueKeyUp(key);
    world().Frame();
  }
  // From a step's highlight: the pulse and the line, the key the step names, and half a second to
  // the next step.
  void KeyThroughStep() {
    // The pulse lasts about half a second, so 0.6 s gets past it to where the line is shown.
    Run(0.6f);
    // After the last step the index is 8, one past the list, and at() throws instead of reading
    // beyond it.
    PressKeyOf(kStepOrder.at(static_cast<size_t>(tasks->tutorialIndex)));
    Run(0.6f);
  }
  glm::vec3 Cursor() { return board->controller->gameObject().position(); }
  // A pointer press and release on a point of the screen where no control lies.
  void TapAt(glm::vec2 point) {
    // The position is queued before the press, so the tap lands on the given point.
    world().input.QueuePointerPosition(point);
    Tap();
    world().Frame();
  }
  // Clicks the button itself, without a pointer position or a key.
  void ClickControl(const std::string& name) {
    world().Find(ControlObjectName(name))->GetComponent<engine::Button>()->Click();
    world().Frame();
  }
  // The names of the highlighted controls in the order they were shown, taken from the log.
  // Clearing the log therefore forgets the steps shown so far.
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
  // Eight steps and the closing line.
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

  // The pulse grows to 1.2 at a quarter of a second and is back at 1 after 0.55 s. The guide's
  // line must not appear before that.
  Run(0.25f);
  EXPECT_NEAR(Highlight().localScale().x, 1.2f, 0.01f) << "at the height of the pulse";
  EXPECT_NE(guide->currenLineMOK, guide->tutorialStrings[0]) << "the line follows the pulse";
  Run(0.3f);
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[0]);

  PressKeyOf("W");
  EXPECT_TRUE(Log::Contains("Button W clicked"));
  // The press is logged in its own frame; the highlight is checked one frame later.
  world().Frame();
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_TRUE(Log::Contains("Hiding tutorial image"));
  // Together with the next run this brackets the half second between steps: the index is still 0
  // just before it and 1 just after.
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
    KeyThroughStep();
    // After step i the next highlight is still pulsing, so line i is still the one shown. No pulse
    // follows the last step: for i = 7 the sum is 8, the closing line.
    EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[i + (i + 1 == kStepOrder.size())]);
  }
  EXPECT_EQ(Shown(), kStepOrder);
  EXPECT_EQ(tasks->tutorialIndex, 8);
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[8]);
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(guide->forceMOKLock);
  EXPECT_TRUE(Log::Contains("Tutorial completed"));
  EXPECT_EQ(Position(), 0) << "the level went on meanwhile";
  const glm::vec3 before = Cursor();
  Press(engine::KeyCode::W);  // a push: Space picked the cube up
  Run(1.0f);
  EXPECT_GT(Cursor().y, before.y) << "the keys are free";
}

// What the W step takes and what it leaves alone: it names the Up control, so its key as bound or its
// on-screen button.
TEST_F(TutorialTest, AStepIsDoneByTheControlItNamesOnly) {
  struct Case {
    const char* what;
    std::function<void()> use;
    bool endsTheStep;
    glm::vec3 cursor;
  };
  // The cursor starts at the origin in each case. The W control moves it one cell up, and holding
  // the key for 0.2 s still counts as one move; the inputs that do not end the step leave it where
  // it was.
  const Case cases[] = {
      {"a tap on the sky", [this] { TapAt({1200, 700}); }, false, {0, 0, 0}},
      {"another key", [this] { PressKeyOf("D"); }, false, {0, 0, 0}},
      {"the select key", [this] { PressKeyOf("Space"); }, false, {0, 0, 0}},
      {"another control's button", [this] { ClickControl("S"); }, false, {0, 0, 0}},
      {"the select button", [this] { ClickControl("Space"); }, false, {0, 0, 0}},
      {"W", [this] { PressKeyOf("W"); }, true, {0, 1, 0}},
      {"the W button", [this] { ClickControl("W"); }, true, {0, 1, 0}},
      {"W held for a while", [this] {
         world().input.QueueKeyDown(engine::KeyCode::W);
         Run(0.2f);
         world().input.QueueKeyUp(engine::KeyCode::W);
       }, true, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one scene, so the cursor goes back to the origin and the tutorial is started
    // again, even after a case that has ended the step.
    board->controller->gameObject().SetPosition(glm::vec3(0.0f));
    StartLevelOne();
    Run(0.6f);
    ASSERT_EQ(tasks->tutorialIndex, 0);
    c.use();
    // Longer than the half second after a finished step, so the index has moved on if it is going
    // to.
    Run(1.0f);
    EXPECT_EQ(tasks->tutorialIndex, c.endsTheStep ? 1 : 0);
    EXPECT_EQ(Log::Contains("Button W clicked"), c.endsTheStep);
    EXPECT_EQ(Cursor(), c.cursor) << "only the control the step names acts";
    // Otherwise the "Button W clicked" of one case would be found in the next.
    Log::Clear();
  }
}

TEST_F(TutorialTest, AStepWaitsForTheKeyAsBound) {
  // Saved before the tutorial starts, because the lines name the key as bound: the first one then
  // shows [I] in place of a picture.
  data->KeyCodeSave(ControlKeys::Up, engine::KeyCode::I);
  StartLevelOne();
  EXPECT_EQ(guide->tutorialStrings[0].find("[<sprite=15>]"), std::string::npos);
  EXPECT_NE(guide->tutorialStrings[0].find("[I]"), std::string::npos) << guide->tutorialStrings[0];
  EXPECT_NE(guide->tutorialStrings[1].find("[<sprite=14>]"), std::string::npos) << "S keeps its picture";
  Run(0.6f);
  Press(engine::KeyCode::W);
  Run(1.0f);
  EXPECT_EQ(tasks->tutorialIndex, 0) << "W is no longer the key of the control";
  Press(engine::KeyCode::I);
  Run(1.0f);
  EXPECT_EQ(tasks->tutorialIndex, 1);
  EXPECT_EQ(Cursor(), glm::vec3(0, 1, 0));
}

TEST_F(TutorialTest, AWrongPressPulsesTheHighlightAgain) {
  StartLevelOne();
  Run(0.6f);
  ASSERT_EQ(Highlight().localScale(), glm::vec3(1.0f));
  PressKeyOf("S");
  // At 0.2 s a pulse is close to its height, and 0.4 s later it is over.
  Run(0.2f);
  EXPECT_GT(Highlight().localScale().x, 1.1f);
  Run(0.4f);
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f));
  // This second cue is cut short: W follows 0.1 s after it, and another 0.1 s later the scale is
  // already 1, at a moment when an undisturbed pulse would be above 1.1.
  PressKeyOf("S");
  Run(0.1f);
  PressKeyOf("W");
  Run(0.1f);
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f)) << "the step's end cuts the cue short";
  EXPECT_EQ(tasks->tutorialIndex, 0);
  Run(0.5f);
  EXPECT_EQ(tasks->tutorialIndex, 1);
}

// While paused the controls are hidden, and the highlight of the step with them.
TEST_F(TutorialTest, TheHighlightGoesAndComesBackWithItsControl) {
  StartLevelOne();
  Run(0.6f);
  engine::GameObject& w = Control("W").gameObject();
  w.SetActive(false);
  Run(0.1f);
  EXPECT_FALSE(Highlight().activeSelf());
  w.SetActive(true);
  Run(0.1f);
  EXPECT_TRUE(Highlight().activeSelf());
  PressKeyOf("W");
  // The control is active again here, so it is the end of the step that hides the highlight.
  Run(0.1f);
  EXPECT_FALSE(Highlight().activeSelf()) << "the step is over";
}

TEST_F(TutorialTest, TheGuideKeepsToTheTutorialsLines) {
  StartLevelOne();
  Run(0.6f);
  const std::string line = guide->currenLineMOK;
  // The guide still plays its reaction to the tap, but its line stays the one of the step.
  guide->pressMOK->Click();
  EXPECT_EQ(guide->animatorMOK->currentState(), "MOK_Hit");
  EXPECT_EQ(guide->currenLineMOK, line) << "a tap on the guide shows no line";
  // A long time without input, in which the timer of the idle remarks must not even start.
  Run(20.0f);
  EXPECT_EQ(tasks->timerMOK, 0.0f) << "no idle remark";
  EXPECT_EQ(guide->currenLineMOK, line);
  EXPECT_EQ(tasks->tutorialIndex, 0) << "still waiting for W";
}

// A restart mid-way, during a pulse: the run under way stops, so only the new one moves the highlight
// and frees the keyboard, at its own end.
TEST_F(TutorialTest, ARestartStopsTheRunningTutorialFirst) {
  StartLevelOne();
  // Takes the first run through W, S and D, so the restart comes in the middle of the pulse for A.
  for (int i = 0; i < 3; ++i) KeyThroughStep();
  Run(0.25f);
  ASSERT_GT(Highlight().localScale().x, 1.1f);
  tasks->StartTask();
  EXPECT_EQ(Log::Count("Tutorial started"), 2);
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f)) << "the new pulse starts from the highlight's own scale";
  for (size_t i = 0; i < kStepOrder.size(); ++i) {
    EXPECT_TRUE(PlayState::instance->forceKeyboardLock) << kStepOrder[i];
    EXPECT_EQ(tasks->tutorialIndex, static_cast<int32_t>(i));
    KeyThroughStep();
  }
  // The first run got as far as A and the second shows all eight, which makes twelve highlights in
  // all.
  std::vector<std::string> shown = {"W", "S", "D", "A"};
  shown.insert(shown.end(), kStepOrder.begin(), kStepOrder.end());
  EXPECT_EQ(Shown(), shown);
  // The stopped run must never reach its end, or it would free the keyboard while the new one
  // still needs the lock.
  EXPECT_EQ(Log::Count("Tutorial completed"), 1);
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(Highlight().activeSelf());
  EXPECT_EQ(Highlight().localScale(), glm::vec3(1.0f));
}

TEST_F(TutorialTest, MissingPiecesAreSkippedButTheStepsGoOn) {
  // One picture file and one button are taken away after the setup has loaded them, so both tables
  // are filled again below. That reports the missing button; the missing picture is not logged
  // before its step comes.
  std::filesystem::remove(assetsDir() / "TutorialImages" / "Button_S.png");
  world().Destroy(world().Find("Button Q"));
  Log::Clear();
  tasks->InitializeButtonSprites();
  tasks->InitializeButtonRects();
  EXPECT_TRUE(Log::Contains("Button Q not found"));
  EXPECT_EQ(Log::Lines().size(), 1u);

  StartLevelOne();
  // Leaves lines for W and S alone, so the later steps and the end of the tutorial have nothing to
  // say.
  guide->tutorialStrings.resize(2);
  KeyThroughStep();
  EXPECT_TRUE(Log::Contains("Tutorial image, sprite, or RectTransform for button S not found"));
  EXPECT_FALSE(Highlight().activeSelf());
  // Seven steps remain. The step for Q has lost its button but still ends on the bound key.
  for (int step = 1; step < 8; ++step) KeyThroughStep();
  EXPECT_TRUE(Log::Contains("Tutorial image, sprite, or RectTransform for button Q not found"));
  EXPECT_EQ(guide->currenLineMOK, guide->tutorialStrings[1]) << "steps without a line show nothing new";
  EXPECT_TRUE(Log::Contains("Tutorial completed"));
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(guide->forceMOKLock);
}

}  // namespace

/*
 * Checks where widgets land on the screen and which of them the pointer reaches. Tests build
 * widgets under one canvas, queue pointer positions and button changes, and run a frame after each
 * step so that the event system can act on them. Buttons write their names into clicks, so its
 * order and length show which widgets took a click. Most expected numbers follow from the canvas
 * centre at (960, 540), with y growing towards the upper rows of a grid.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/UiEventSystem.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"

using namespace engine;

namespace {

// A 1920 × 1080 screen, so canvas units are pixels, with the centre at (960, 540).
class UiPointerTest : public testing::Test {
 protected:
  void SetUp() override {
    world.input.SetScreenSize(1920, 1080);
    events = world.CreateObject("EventSystem")->AddComponent<UiEventSystem>();
    root = world.CreateObject("Canvas");
    // Where the pointer rests when the window opens: from here on each position is a move.
    world.input.QueuePointerPosition({1, 1});
    world.Frame();
  }

  // The position is an offset from the anchor, which is the middle of the parent unless a test
  // changes it, and it places the widget's centre.
  GameObject& Placed(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
    GameObject& object = *world.CreateObject(name, &parent);
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->size = size;
    return object;
  }
  Button& AddButton(const std::string& name, GameObject& parent, glm::vec2 position) {
    // The size is the same for every button: one at {0, 0} covers x 860 to 1060 and y 490 to 590.
    auto* button = Placed(name, parent, position, {200, 100}).AddComponent<Button>();
    // The name is captured by copy because the listener runs long after the parameter it came from
    // is gone.
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    return *button;
  }
  ScreenRect Rect(const GameObject& object) const { return UiRect(object, {1920, 1080}); }

  void PointerTo(glm::vec2 p) {
    world.input.QueuePointerPosition(p);
    world.Frame();
  }
  // Press and Release each run their own frame, so the event system sees the button go down and
  // come up separately.
  void Press(glm::vec2 p) {
    world.input.QueuePointerPosition(p);
    world.input.QueuePointerButton(0, true);
    world.Frame();
  }
  void Release(glm::vec2 p) {
    world.input.QueuePointerPosition(p);
    world.input.QueuePointerButton(0, false);
    world.Frame();
  }
  void ClickAt(glm::vec2 p) {
    Press(p);
    Release(p);
  }

  World world;
  UiEventSystem* events = nullptr;
  GameObject* root = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(UiPointerTest, PlacesByAnchorPositionAndLocalShiftAndScalesToTheScreen) {
  GameObject& panel = Placed("Panel", *root, {100, 50}, {400, 200});
  EXPECT_EQ(Rect(panel).Center(), glm::vec2(1060, 590));
  GameObject& corner = Placed("Corner", panel, {0, 0}, {20, 20});
  // Anchor {0, 0} is the panel's minimum corner. The panel is 400 × 200 around (1060, 590), so
  // that corner is at (860, 490).
  corner.GetComponent<RectTransform>()->anchor = {0, 0};
  EXPECT_EQ(Rect(corner).Center(), glm::vec2(860, 490));
  corner.SetLocalPosition({5, -5, 0});
  EXPECT_EQ(Rect(corner).Center(), glm::vec2(865, 485));
  // Without a RectTransform the object takes its parent's whole rectangle.
  GameObject& fill = *world.CreateObject("Fill", &panel);
  EXPECT_EQ(Rect(fill).min, Rect(panel).min);
  EXPECT_EQ(Rect(fill).max, Rect(panel).max);
  // A wider screen keeps the canvas's shape, centred.
  const ScreenRect wide = UiRect(panel, {2560, 1080});
  // The screen is 640 pixels wider than the canvas shape, and half of that, 320, goes on each
  // side.
  EXPECT_EQ(wide.Center(), glm::vec2(1060 + 320, 590));
  const ScreenRect half = UiRect(panel, {960, 540});
  EXPECT_EQ(half.Size(), glm::vec2(200, 100));
}

TEST_F(UiPointerTest, AGridLaysItsActiveChildrenOutInRows) {
  GameObject& area = Placed("Area", *root, {0, 0}, {1000, 1000});
  auto* grid = area.AddComponent<GridLayout>();
  grid->columns = 3;
  grid->cellSize = {100, 100};
  grid->spacing = {10, 10};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(world.CreateObject("Cell" + std::to_string(i), &area));
  // Three columns of 100 with gaps of 10 make a block 320 wide and, in two rows, 210 high.
  EXPECT_EQ(Rect(*cells[0]).min, glm::vec2(960 - 160, 540 + 105 - 100));
  // A row lies one cell and one gap below the row above it, so the minimum y drops by 110, from
  // 545 to 435.
  EXPECT_EQ(Rect(*cells[3]).min, glm::vec2(960 - 160, 540 + 105 - 210));
  // An inactive child gives up its cell: the third one moves from column three to column two, from
  // x 1020 to 910.
  cells[1]->SetActive(false);
  EXPECT_EQ(Rect(*cells[2]).min.x, 960 - 160 + 110.0f);
}

TEST_F(UiPointerTest, TheTopmostWidgetUnderThePointerTakesTheClick) {
  AddButton("Below", *root, {0, 0});
  // This one covers x 910 to 1110 and overlaps the first between 910 and 1060. Being the later
  // sibling, it lies on top there.
  AddButton("Above", *root, {50, 0});
  ClickAt({1030, 540});  // inside both
  ClickAt({900, 540});   // inside the first only
  ClickAt({100, 100});   // nothing there
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(UiPointerTest, AClickNeedsTheReleaseOnTheSameWidget) {
  AddButton("Left", *root, {-300, 0});
  AddButton("Right", *root, {300, 0});
  // The press is at the centre of Left and the release at the centre of Right, so neither button
  // gets both halves of a click.
  Press({660, 540});
  Release({1260, 540});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPointerTest, GroupsAndBackedWindowsDecideWhatThePointerReaches) {
  AddButton("Beneath", *root, {0, 0});
  // The group comes after Beneath among the canvas's children, so its button lies exactly over the
  // first one and would take the click if shown.
  auto* group = world.CreateObject("Group", root)->AddComponent<PanelGroup>();
  AddButton("InGroup", group->gameObject(), {0, 0});
  group->Show(false);  // see-through and out of the way
  ClickAt({960, 540});
  EXPECT_EQ(clicks, std::vector<std::string>{"Beneath"});

  group->Show(true);
  // The button in the group still stops the pointer, so Beneath does not get the click either and
  // the count stays at one.
  group->interactable = false;  // caught, but not used
  ClickAt({960, 540});
  EXPECT_EQ(clicks.size(), 1u);

  // The group is switched off so that the window added next is the only thing above Beneath. Its
  // image has no click handler and blocks by raycastTarget alone.
  group->gameObject().SetActive(false);
  Placed("Window", *root, {0, 0}, {600, 600}).AddComponent<Image>()->raycastTarget = true;
  ClickAt({960, 540});
  EXPECT_EQ(clicks.size(), 1u) << "a backed window covers what lies beneath it";
}

// A second handler beside the Button on the same object. It writes down its calls in order, so a
// missing, repeated or misplaced one shows up.
struct Hover : Component, PointerHandler {
  std::vector<std::string> seen;
  void OnPointerEnter() override { seen.push_back("enter"); }
  void OnPointerExit() override { seen.push_back("exit"); }
  void OnPointerDown(glm::vec2) override { seen.push_back("down"); }
  void OnPointerClick() override { seen.push_back("click"); }
};

TEST_F(UiPointerTest, EveryHandlerOfAWidgetHearsEnterDownClickAndExit) {
  Button& button = AddButton("Both", *root, {0, 0});
  auto* hover = button.gameObject().AddComponent<Hover>();
  PointerTo({960, 540});
  EXPECT_TRUE(button.pointerInside);
  // The pointer is already inside, so the click adds "down" and "click" but no second "enter".
  ClickAt({960, 540});
  PointerTo({10, 10});
  EXPECT_FALSE(button.pointerInside);
  EXPECT_EQ(hover->seen, (std::vector<std::string>{"enter", "down", "click", "exit"}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Both"});
}

// The menus open with their first entry selected, whatever the pointer rests on.
TEST(UiPointer, APointerRestingWhereTheWindowOpenedEntersNothingUntilItMoves) {
  World world;
  world.input.SetScreenSize(1920, 1080);
  world.CreateObject("EventSystem")->AddComponent<UiEventSystem>();
  GameObject& widget = *world.CreateObject("Entry", world.CreateObject("Canvas"));
  widget.AddComponent<RectTransform>()->size = {200, 100};
  Button& button = *widget.AddComponent<Button>();
  world.Frame();
  world.input.QueuePointerPosition({960, 540});
  world.Frame();
  world.input.QueuePointerPosition({960, 540});  // said again, as a window may
  world.Frame();
  EXPECT_FALSE(button.pointerInside);
  // Two pixels are enough to count as a move, and the new point is still within the widget's 860
  // to 1060.
  world.input.QueuePointerPosition({962, 540});
  world.Frame();
  EXPECT_TRUE(button.pointerInside);
}

TEST_F(UiPointerTest, SlidersFollowThePointerAndTogglesFlip) {
  GameObject& track = Placed("Track", *root, {0, 0}, {400, 40});
  auto* slider = track.AddComponent<Slider>();
  slider->maxValue = 100;
  slider->wholeNumbers = true;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The track runs from x 760 to 1160, which is 4 pixels for each unit of 0 to 100: 100 pixels in
  // gives 25 and 300 gives 75.
  Press({760 + 100, 540});
  PointerTo({760 + 300, 540});
  // The drag goes on although the pointer has left the track, and the value stops at maxValue. The
  // release at the same point adds no further value.
  PointerTo({2000, 540});  // past the end
  Release({2000, 540});
  EXPECT_EQ(values, (std::vector<float>{25, 75, 100}));

  auto* toggle = Placed("Box", *root, {0, 300}, {100, 100}).AddComponent<Toggle>();
  ClickAt({960, 840});
  EXPECT_TRUE(toggle->isOn());
  toggle->interactable = false;
  // The toggle is on by now, so a click that got through would turn it off.
  ClickAt({960, 840});
  EXPECT_TRUE(toggle->isOn());
}

}  // namespace

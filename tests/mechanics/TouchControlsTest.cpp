/*
 * Feeds queued touches and direct button calls to the on-screen controls and checks what they
 * change. Touches take effect in the next world.Frame, so the tests queue positions, run a frame
 * and then read the result. The components find each other through pointers that a test sets
 * before the first frame. The first group of tests uses a bare world, while ButtonHandlersTest
 * needs a full PlayBoard because its buttons act on a cursor and a cube.
 */
#include <gtest/gtest.h>

#include "mechanics/ButtonHandlers.h"
#include "mechanics/CameraController.h"
#include "mechanics/ControlManager.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/InputManager.h"
#include "mechanics/PinchZoom.h"
#include "mechanics/PlayBoard.h"
#include "mechanics/RotateButton.h"
#include "platform/FollowCamera.h"
#include "platform/Widgets.h"
#include "progress/TempFolders.h"

using engine::Log;
using engine::TouchPhase;
using glm::vec2;

class TouchControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The log is shared by the whole process, so lines left by an earlier test would upset the
    // counts taken here.
    Log::Clear();
    world.input.SetScreenSize(1000, 600);
  }
  engine::World world;
};

TEST_F(TouchControlsTest, PinchMovesEveryOrbitOutAndIn) {
  auto* rig = world.CreateObject("Camera")->AddComponent<engine::FollowCamera>();
  // With the rig disabled its own update stays out of the way, and the test sees just what the
  // pinch writes to the orbits.
  rig->SetEnabled(false);
  auto* pinch = world.CreateObject("Pinch")->AddComponent<PinchZoom>();
  pinch->cameraRig = rig;
  rig->orbits = {{{0.0f, 10.0f}, {0.0f, 20.0f}, {0.0f, 5.0f}}};
  world.input.QueueTouch(0, TouchPhase::Began, {300, 300});
  world.input.QueueTouch(1, TouchPhase::Began, {700, 300});
  world.Frame();
  // The fingers close in by 100 pixels in one frame.
  world.input.QueueTouch(0, TouchPhase::Moved, {350, 300});
  world.input.QueueTouch(1, TouchPhase::Moved, {650, 300});
  world.Frame();
  // The gap shrinks from 400 to 300 pixels. With a step of 1/60 second that gives 100 * 0.05 / 60,
  // about 0.0833, added to each radius that is still below the limit of 20.
  const float delta = 100.0f * 0.05f * engine::Time::kDefaultStep;
  EXPECT_NEAR(delta, 0.0833f, 1e-4f);
  EXPECT_NEAR(rig->orbits[0].radius, 10.0f + delta, 1e-5f);
  EXPECT_EQ(rig->orbits[1].radius, 20.0f);  // already at the limit
  EXPECT_EQ(rig->orbits[2].radius, 5.0f + delta);
  // Apart again: in; one finger alone does nothing.
  world.input.QueueTouch(0, TouchPhase::Moved, {250, 300});
  world.input.QueueTouch(1, TouchPhase::Moved, {750, 300});
  world.Frame();
  // The gap widens from 300 to 500, which would take about 0.167 off 5.083 and leave 4.917, so the
  // radius is held at its lower limit of 5.
  EXPECT_EQ(rig->orbits[2].radius, 5.0f);
  world.input.QueueTouch(1, TouchPhase::Ended, {750, 300});
  world.Frame();
  world.input.QueueTouch(0, TouchPhase::Moved, {900, 300});
  world.Frame();
  // If the lifted finger still counted, the gap would fall from 500 to 150 and the radius would
  // grow, so the lower limit cannot hide a mistake here.
  EXPECT_EQ(rig->orbits[2].radius, 5.0f);
}

TEST_F(TouchControlsTest, FingersBelongToTheHalfTheyCameDownOn) {
  engine::GameObject& object = *world.CreateObject("Input");
  auto* camera = object.AddComponent<CameraController>();
  auto* controls = object.AddComponent<ControlManager>();
  auto* router = object.AddComponent<InputManager>();
  router->cameraController = camera;
  router->controlManager = controls;
  // Half of the 1000-pixel width is 500, and the comparison is strict: 499 is left, 500 is not.
  EXPECT_TRUE(router->IsLeftSide({499.0f, 0.0f}));
  EXPECT_FALSE(router->IsLeftSide({500.0f, 0.0f}));

  // The fingers use ids 1 and 2, which leaves 0 free for the on-screen button: OnButtonBeginTouch
  // below enters its press under that id.
  world.input.QueueTouch(1, TouchPhase::Began, {100, 100});
  world.input.QueueTouch(2, TouchPhase::Began, {500, 100});  // exactly the middle: the camera's
  world.Frame();
  EXPECT_TRUE(controls->IsActiveTouch(1));
  EXPECT_TRUE(camera->IsActiveTouch(2));
  EXPECT_FALSE(camera->IsActiveTouch(1));

  world.input.QueueTouch(1, TouchPhase::Moved, {120, 100});
  world.input.QueueTouch(2, TouchPhase::Moved, {520, 110});
  world.Frame();
  EXPECT_EQ(controls->activeTouches.at(1), vec2(120, 100));
  EXPECT_EQ(camera->activeTouches.at(2), vec2(520, 110));

  // A finger that neither half tracks changes nothing.
  camera->EndTouch(2);
  world.input.QueueTouch(2, TouchPhase::Moved, {540, 110});
  world.Frame();
  // A move does not start tracking: once ended, finger 2 stays out of the map although it is still
  // reporting positions.
  EXPECT_TRUE(camera->activeTouches.empty());
  EXPECT_EQ(controls->activeTouches.size(), 1u);

  world.input.QueueTouch(1, TouchPhase::Ended, {120, 100});
  world.Frame();
  EXPECT_TRUE(controls->activeTouches.empty());

  controls->OnButtonBeginTouch();
  EXPECT_EQ(controls->activeTouches.at(0), vec2(0.0f));
  controls->OnButtonEndTouch();
  EXPECT_FALSE(controls->IsActiveTouch(0));
}

TEST_F(TouchControlsTest, IconChangesOnlyWhenItDiffers) {
  engine::GameObject& button = *world.CreateObject("Select");
  button.AddComponent<engine::Image>();
  auto* icon = button.AddComponent<GoldCubeIconChanger>();
  icon->normalIcon = "normal";
  icon->grabbingIcon = "grab";
  // The frame has to run before the icon is changed, as the component has picked up its Image and
  // shows the normal icon only afterwards.
  world.Frame();
  EXPECT_EQ(icon->buttonImage->sprite, "normal");
  icon->SetGrabbingIcon();
  icon->SetGrabbingIcon();
  // The second call finds the grabbing icon already in place and logs nothing, so two calls leave
  // one line.
  EXPECT_EQ(Log::Count("Icon changed to grabbing"), 1);
  icon->SetNormalIcon();
  EXPECT_EQ(Log::Count("Icon changed to normal"), 1);

  // Without an image there is nothing to change; the set-up fault is reported.
  auto* bare = world.CreateObject("Bare")->AddComponent<GoldCubeIconChanger>();
  world.Frame();
  EXPECT_EQ(Log::Lines().back().level, engine::LogLevel::Error);
  bare->SetGrabbingIcon();
  // The log was not cleared, so the count of 1 is still the line from the first button and the
  // bare one added none.
  EXPECT_EQ(Log::Count("Icon changed to grabbing"), 1);
}

TEST_F(TouchControlsTest, KnobTurnsAgainstTheDrag) {
  engine::GameObject& knob = *world.CreateObject("Knob");
  knob.AddComponent<engine::RectTransform>();
  auto* rotate = knob.AddComponent<RotateButton>();
  rotate->OnDrag({30.0f, 5.0f});
  EXPECT_EQ(rotate->rotationValue, -30.0f);
  // Only the horizontal part of the drag counts: 30 pixels to the right give -30 degrees, which
  // reads back as 330 because Euler angles come out between 0 and 360.
  EXPECT_NEAR(knob.localEulerAngles().z, 330.0f, 1e-3f);
  rotate->OnEndDrag();
  EXPECT_EQ(rotate->rotationValue, -30.0f);
}

class ButtonHandlersTest : public TempFolders {};

TEST_F(ButtonHandlersTest, ControlsReachThePlayer) {
  PlayBoard b(4, {{CubeType::Gold, {0, 0, 0}}});
  engine::GameObject& object = *b.world.CreateObject("SelectButton");
  auto* button = object.AddComponent<engine::Button>();
  auto* handlers = object.AddComponent<ButtonHandlers>();
  handlers->cubeController = b.controller;
  handlers->myButton = button;
  // The handler is tied to the button during this frame, so the fields above must be set before it
  // and the clicks must come after it.
  b.world.Frame();
  button->Click();
  // Selecting is a toggle: the first click picks up the gold cube under the cursor, and the second
  // drops it. With nothing held, the W handler then moves the cursor alone.
  EXPECT_TRUE(b.controller->nowSelectCube);
  button->Click();
  EXPECT_FALSE(b.controller->nowSelectCube);
  handlers->OnWPressed();
  EXPECT_EQ(b.board.player->position(), glm::vec3(0, 1, 0));
  Log::Clear();
  handlers->OnPressed();
  EXPECT_TRUE(Log::Contains("Button pressed!"));
  EXPECT_TRUE(Log::Contains("Select action performed."));
  // Without this the line logged by OnPressed would satisfy the last check even if the space key
  // did nothing.
  Log::Clear();
  b.Press(engine::KeyCode::Space);
  EXPECT_TRUE(Log::Contains("Select action performed."));
}

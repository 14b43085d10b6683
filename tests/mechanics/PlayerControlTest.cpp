/*
 * Plays small levels through PlayBoard and checks what the player's controls do to the cursor, the
 * held cube, the camera and the on-screen elements. A test either calls the controller directly
 * and reads the result at once, or queues keys and touches that take effect when a frame runs.
 * Results are read back from the scene and from the shared PlayState::instance and
 * CameraPosition::camDir, which PlayBoard sets up anew for each board. A push of a cube is spread
 * over frames, so its final cell is checked after RunUntilSettled reports that the board has come
 * to rest.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/PlayState.h"
#include "mechanics/PlayBoard.h"
#include "platform/Animator.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "platform/Widgets.h"
#include "presentation/CameraPosition.h"
#include "progress/TempFolders.h"
#include "ui/MenuController.h"

using engine::KeyCode;
using engine::Log;
using glm::ivec3;
using glm::vec3;
using enum CubeType;

// Every test here builds a PlayBoard, whose data manager needs a writable folder, hence the base
// fixture.
class PlayerControlTest : public TempFolders {};

TEST_F(PlayerControlTest, DirectionKeysFollowTheCameraSide) {
  PlayBoard b(5, {});
  // On a stage of 5 the cells run from 0 to 4, so one step from here lands on 1 or 3 and the edge
  // cannot swallow it.
  const vec3 centre(2, 2, 2);
  for (size_t side = 0; side < 4; ++side) {
    for (const KeyMove& row : kKeyMoves) {
      SCOPED_TRACE(fmt::format("side {} key {}", side, engine::KeyCodeName(row.key)));
      b.board.player->SetPosition(centre);
      // The side can be set by hand because no frame runs before Move; a frame would read it again
      // from the camera.
      CameraPosition::camDir = static_cast<CameraPosition::Dir>(side);
      b.controller->Move(row.key);
      EXPECT_EQ(b.board.player->position(), centre + vec3(row.bySide[side]));
    }
  }
  b.board.player->SetPosition(centre);
  // X has no row in kKeyMoves, so it must leave the cursor where it is.
  b.controller->Move(KeyCode::X);
  EXPECT_EQ(b.board.player->position(), centre);
  // With this flag down even W, which moved the cursor above, has no effect.
  PlayState::instance->PlayerCanMove = false;
  b.controller->Move(KeyCode::W);
  EXPECT_EQ(b.board.player->position(), centre);
}

// The keyboard routine reads the bindings: each bound key acts as its letter on every camera side.
// The keys are bound away from the letters, so a mix-up of bindings cannot hide behind the defaults.
TEST_F(PlayerControlTest, BoundDirectionKeysActAsTheirLettersOnEverySide) {
  PlayBoard b(5, {});
  struct Binding {
    KeyCode DataManager::*field;
    KeyCode bound;
    KeyCode letter;
  };
  // Seen from the right, J stands in for A, whose row gives (0, 0, -1), so the cursor goes from
  // (2, 2, 2) to (2, 2, 1).
  const Binding bindings[] = {
      {&DataManager::upKey, KeyCode::I, KeyCode::W},    {&DataManager::downKey, KeyCode::K, KeyCode::S},
      {&DataManager::leftKey, KeyCode::J, KeyCode::A},  {&DataManager::rightKey, KeyCode::L, KeyCode::D},
      {&DataManager::backKey, KeyCode::U, KeyCode::Q},  {&DataManager::frontKey, KeyCode::O, KeyCode::E},
  };
  for (const Binding& k : bindings) b.data->*k.field = k.bound;
  const vec3 centre(2, 2, 2);
  for (size_t side = 0; side < 4; ++side)
    for (const Binding& k : bindings) {
      SCOPED_TRACE(fmt::format("side {} key {}", side, engine::KeyCodeName(k.bound)));
      const auto row =
          std::find_if(kKeyMoves.begin(), kKeyMoves.end(), [&](const KeyMove& m) { return m.key == k.letter; });
      // The row is dereferenced below, so a letter missing from the table has to end the test
      // here.
      ASSERT_NE(row, kKeyMoves.end());
      b.LookFrom(static_cast<CameraPosition::Dir>(side));
      b.board.player->SetPosition(centre);
      // Press holds the key for a single frame, which is worth exactly one step; a longer hold
      // would repeat it.
      b.Press(k.bound);
      EXPECT_EQ(b.board.player->position(), centre + vec3(row->bySide[side]));
      b.board.player->SetPosition(centre);
      b.Press(k.letter);  // the letter itself is no longer bound
      EXPECT_EQ(b.board.player->position(), centre);
    }
}

TEST_F(PlayerControlTest, CursorStopsAtTheStageEdge) {
  PlayBoard b(5, {});
  b.board.player->SetPosition({4, 0, 0});
  // The step would lead to x = 5, outside the cells 0 to 4, and is dropped whole.
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_EQ(b.board.player->position(), vec3(4, 0, 0));
  b.controller->MoveToNext(-1, 0, 0);
  EXPECT_EQ(b.board.player->position(), vec3(3, 0, 0));
  // PlayState keeps its own copy of the cursor position, and it has to follow the move within the
  // same call.
  EXPECT_EQ(PlayState::instance->PlayerPosition, vec3(3, 0, 0));
}

// The candidate is the cube the cursor rests on; a finishing point or fire source in the same cell
// gives way to the cube standing on it.
TEST_F(PlayerControlTest, HoverPicksTheCubeUnderTheCursor) {
  struct Case {
    const char* name;
    std::vector<Placed> cubes;
    std::optional<CubeType> candidate;
  };
  // Gold and finishing point are listed in both orders, so the answer cannot hang on which cube
  // was built first.
  const Case cases[] = {
      {"single gold", {{Gold, {1, 0, 0}}}, Gold},
      {"finishing point alone", {{FinishingPoint, {1, 0, 0}}}, FinishingPoint},
      {"gold on a finishing point", {{Gold, {1, 0, 0}}, {FinishingPoint, {1, 0, 0}, "goal"}}, Gold},
      {"finishing point listed first", {{FinishingPoint, {1, 0, 0}, "goal"}, {Gold, {1, 0, 0}}}, Gold},
      {"gold on a fire source", {{FireNew, {1, 0, 0}, "fire"}, {Gold, {1, 0, 0}}}, Gold},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard b(3, c.cubes);
    b.PutCursor({1, 0, 0});
    // The controller holds the game object rather than the cube, and holds nothing over an empty
    // cell, so the handle is tested before the lookup.
    const Cube* hover = b.controller->hoverCube ? b.controller->hoverCube->GetComponent<Cube>() : nullptr;
    EXPECT_EQ(hover ? std::optional(hover->cubeType) : std::nullopt, c.candidate);
    // The next cell is empty in all the cases; the old candidate must be let go rather than
    // linger.
    b.PutCursor({2, 0, 0});
    EXPECT_FALSE(b.controller->hoverCube);
  }
}

TEST_F(PlayerControlTest, FinishingPointCannotBeSelected) {
  PlayBoard b(3, {{FinishingPoint, {1, 0, 0}}});
  b.PutCursor({1, 0, 0});
  // Cleared after the cursor has moved, so that the line looked for can only come from SelectCube.
  Log::Clear();
  b.controller->SelectCube();
  EXPECT_TRUE(Log::Contains("Cannot move this cube"));
  EXPECT_FALSE(b.controller->nowSelectCube);
}

TEST_F(PlayerControlTest, SelectAgainDropsAndThenPicksUpAgain) {
  PlayBoard b(4, {{Gold, {1, 0, 0}}});
  GoldCubeIconChanger* icon = &b.AddSelectIcon();
  b.PutCursor({1, 0, 0});
  EXPECT_EQ(icon->buttonImage->sprite, "Sprites/select");

  b.controller->SelectCube();
  // SelectCube takes the hover candidate, which the frame inside PutCursor has set.
  EXPECT_EQ(b.controller->nowSelectCube.get(), &b.At({1, 0, 0})->gameObject());
  EXPECT_EQ(icon->buttonImage->sprite, "Sprites/grab");
  // The icon changes within the call, but IsHoldCube is checked after a frame has run, both here
  // and after the drop.
  b.world.Frame();
  EXPECT_TRUE(PlayState::instance->IsHoldCube);

  b.controller->SelectCube();
  EXPECT_FALSE(b.controller->nowSelectCube);
  // Dropping must clear the group along with the cube, or the next push could still refer to it.
  EXPECT_FALSE(PlayState::instance->nowSelectCubeGroup);
  EXPECT_EQ(icon->buttonImage->sprite, "Sprites/select");
  b.world.Frame();
  EXPECT_FALSE(PlayState::instance->IsHoldCube);

  // The cursor has not moved since the drop, so the same cube is still the candidate and can be
  // taken straight away.
  b.controller->SelectCube();
  EXPECT_TRUE(b.controller->nowSelectCube);
}

// Each outcome of the select control has its own sound, and only that one.
TEST_F(PlayerControlTest, SelectSoundsTellPickDropAndRefusal) {
  struct Case {
    const char* name;
    CubeType kind;
    int presses;  // the sound of the last press is heard
    const char* sound;
  };
  const Case cases[] = {
      {"pick up", Gold, 1, "cubePick"},
      {"drop", Gold, 2, "cubeDrop"},
      {"cannot move", FinishingPoint, 1, "cubeError"},
  };
  const char* keys[] = {"cubePick", "cubeDrop", "cubeError"};
  for (const Case& c : cases)
    for (const char* key : keys) {
      // ListenFor gives a clip to one key at a time, so every outcome is played once per key: nine
      // boards, of which three must sound.
      SCOPED_TRACE(fmt::format("{}, listening for {}", c.name, key));
      PlayBoard b(3, {{c.kind, {1, 0, 0}}});
      b.PutCursor({1, 0, 0});
      b.ListenFor(key);
      for (int i = 1; i < c.presses; ++i) b.controller->SelectCube();
      // Throws away what the earlier presses played. Without it the drop case would still hear the
      // cubePick of its first press and fail when listening for that key.
      b.Sounded();
      b.controller->SelectCube();
      EXPECT_EQ(b.Sounded(), std::string_view(key) == c.sound);
    }
}

TEST_F(PlayerControlTest, HeldCubeStaysTheCandidateWhileItMoves) {
  // The second gold sits directly above (3, 0, 0), where the first one stops, so a candidate taken
  // from the wrong cell or group would show.
  PlayBoard b(4, {{Gold, {0, 0, 0}}, {Gold, {3, 1, 0}, "other"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.controller->hoverCube.get(), b.controller->nowSelectCube.get());
  b.controller->SelectCube();  // drop where it stopped
  // No frame runs between the drop and this call, so it relies on the candidate that was kept
  // while the cube moved.
  b.controller->SelectCube();  // and pick it up again
  EXPECT_EQ(b.controller->nowSelectCube.get(), &b.At({3, 0, 0})->gameObject());
}

TEST_F(PlayerControlTest, PickingUpCollectsTheGroupsSlidingWoodCubes) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {WoodNew, {1, 1, 0}}, {Wood, {2, 1, 0}}, {WoodNew, {3, 1, 0}},
                  {WoodNew, {4, 1, 0}, "other"}});
  b.Pick({0, 0, 0});
  // Two of the four wood cubes count: the one at (2, 1, 0) is plain Wood and the one at (4, 1, 0)
  // belongs to another group. The list keeps the order in which the level names them.
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 2u);
  EXPECT_EQ(PlayState::instance->WoodCubes[0].get(), b.At({1, 1, 0}));
  EXPECT_EQ(PlayState::instance->WoodCubes[1].get(), b.At({3, 1, 0}));
  ASSERT_TRUE(PlayState::instance->nowSelectCubeGroup);
  EXPECT_EQ(PlayState::instance->nowSelectCubeGroup->groupName, "g");
}

TEST_F(PlayerControlTest, CubeOfNoKnownGroupMovesAlone) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}, {WoodNew, {0, 1, 0}}});
  // Renamed after loading but before the pick, since the group is looked up by this name when the
  // cube is picked up.
  b.At({0, 0, 0})->cubeData.CubeGroupName = "nowhere";
  b.Pick({0, 0, 0});
  ASSERT_TRUE(b.controller->nowSelectCube);
  EXPECT_FALSE(PlayState::instance->nowSelectCubeGroup);
  EXPECT_TRUE(PlayState::instance->WoodCubes.empty());
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(b.At({3, 0, 0}, Gold));
  // The wood cube is still in group g, so it must stay behind while the gold slides to the last
  // cell.
  EXPECT_TRUE(b.At({0, 1, 0}, WoodNew));
}

TEST_F(PlayerControlTest, KeyboardSelectsAndPushes) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  // The cursor starts at (0, 0, 0), on the gold cube, and the board's first frame has already run,
  // so no PutCursor is needed.
  b.Press(KeyCode::Space);
  ASSERT_TRUE(b.controller->nowSelectCube);
  // While a cube is held a direction key pushes it instead of stepping the cursor. Push picks the
  // key for the current camera side: toward +x that is E from the right but D from below in the
  // table, the down side.
  b.Push({1, 0, 0});
  // The push is still under way after the two frames of the key press; this flag is one of those
  // RunUntilSettled waits on.
  EXPECT_TRUE(PlayState::instance->staticPredict);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(b.At({3, 0, 0}, Gold));
}

TEST_F(PlayerControlTest, HeldKeyRunsTheCursorOnEveryFrame) {
  PlayBoard b(5, {});
  // Queued down once and not released, so one step follows per frame: three frames give y = 3.
  b.world.input.QueueKeyDown(KeyCode::W);
  b.world.Frames(3);
  EXPECT_EQ(b.board.player->position(), vec3(0, 3, 0));
  b.world.Frames(3);
  // Of the next three steps the first reaches 4, the last cell, and the other two are stopped by
  // the edge.
  EXPECT_EQ(b.board.player->position(), vec3(0, 4, 0));
}

// During the tutorial only the allowed key acts; the first forbidden key ends the routine.
TEST_F(PlayerControlTest, KeyboardLockLetsOnlyTheAllowedKeyThrough) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  PlayState::instance->forceKeyboardLock = true;
  PlayState::instance->allowKeycode = KeyCode::W;
  // The gold cube lies under the cursor, so without the lock this press would pick it up.
  b.Press(KeyCode::Space);
  EXPECT_FALSE(b.controller->nowSelectCube);
  b.Press(KeyCode::W);
  EXPECT_EQ(b.board.player->position(), vec3(0, 1, 0));
  // W worked a moment ago; changing the allowed key has to shut it out at once.
  PlayState::instance->allowKeycode = KeyCode::Space;
  b.Press(KeyCode::W);
  EXPECT_EQ(b.board.player->position(), vec3(0, 1, 0));
}

TEST_F(PlayerControlTest, EscapePausesAndThePauseStopsTheMoveEngine) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  b.world.CreateObject("MenuController")->AddComponent<MenuController>();
  b.Pick({0, 0, 0});
  // The push is started before the pause, so the pause has to hold a move that is already pending.
  b.controller->MoveToNext(1, 0, 0);
  b.Press(KeyCode::Escape);
  ASSERT_TRUE(PlayState::instance->isGamePause);
  EXPECT_EQ(b.controller->cameraRig->xAxis.maxSpeed, 0.0f);
  b.objects->ShowAllObjects();  // the board stays in view, yet nothing moves while paused
  // About half a second at sixty frames a second. The push must stay pending, neither carried out
  // nor cancelled, with the cube still in its first cell.
  b.world.Frames(30);
  EXPECT_TRUE(PlayState::instance->staticPredict);
  EXPECT_TRUE(b.At({0, 0, 0}, Gold));
  // No new key is pressed after this, so reaching x = 3 shows that the held push itself was
  // resumed.
  PlayState::instance->isGamePause = false;
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(b.At({3, 0, 0}, Gold));
}

TEST_F(PlayerControlTest, StepsButtonShowsTheLimitedGoldCounter) {
  struct Case {
    bool locked;
    KeyCode allowed;
    bool shown;
  };
  // Unlocked the button works, under the lock it does not, and under the lock with LeftAlt allowed
  // it works again.
  for (Case c : {Case{false, KeyCode::None, true}, Case{true, KeyCode::None, false}, Case{true, KeyCode::LeftAlt, true}}) {
    // The last two values are the portal index, unused here, and the move limit of 3 that makes up
    // the counter.
    PlayBoard b(4, {{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 3}});
    b.Pick({0, 0, 0});
    PlayState::instance->forceKeyboardLock = c.locked;
    PlayState::instance->allowKeycode = c.allowed;
    b.controller->ShowSteps();
    EXPECT_EQ(b.At({0, 0, 0})->animator->currentState() == "ShowUI", c.shown);
  }
}

// What the button brings up is the count on the cube's faces, for as long as the state runs.
TEST_F(PlayerControlTest, StepsButtonShowsTheCountOnTheFacesForAWhile) {
  PlayBoard b(4, {{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 3}});
  b.Pick({0, 0, 0});
  Cube* cube = b.At({0, 0, 0});
  EXPECT_FALSE(cube->CountShown());
  b.controller->ShowSteps();
  b.world.Frame();
  ASSERT_TRUE(cube->CountShown());
  ASSERT_EQ(cube->selfUItext.size(), 6u);
  // No move has been made, so all six labels still read the full limit.
  for (const auto& label : cube->selfUItext) EXPECT_EQ(label->text, "3");
  b.world.Frames(120);
  b.controller->ShowSteps();  // again before it ends: shown on from the new start
  b.world.Frames(120);
  EXPECT_TRUE(cube->CountShown());
  // This makes 180 frames since the second press. The count was still up at 120, so it lasts
  // between two and three seconds, and at more than 240 frames after the first press only the
  // restart could have kept it up.
  b.world.Frames(60);
  EXPECT_FALSE(cube->CountShown());
}

// The on-screen controls come up a moment after the play scene, not with it.
TEST_F(PlayerControlTest, ControlsAppearATenthOfASecondAfterStart) {
  PlayBoard b(4, {});
  engine::GameObject* button = b.world.CreateObject("Button_W");
  // The board's own controller was started while PlayBoard was being built, so a second one is
  // added whose start can be watched frame by frame.
  auto* controller = b.world.CreateObject("Cursor")->AddComponent<CubeController>();
  // Set before the next frame, because that frame starts the controller and must already find the
  // button to hide.
  controller->buttons = {button};
  b.world.Frame();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(EventManager::instance->cubeController.get(), controller);
  // The starting frame counts too: 1 + 4 frames make 5/60 s, just short of a tenth, and the three
  // below make 8/60 s, just past it.
  b.world.Frames(4);  // 0.083 s
  EXPECT_FALSE(button->activeSelf());
  b.world.Frames(3);  // 0.133 s
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(PlayerControlTest, CursorLooksHighlightedWhileHoldingACube) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  // Two blank materials will do, since the checks compare which object the renderer holds and not
  // how it looks.
  b.controller->noHighlight = std::make_shared<engine::Material>();
  b.controller->Highlight = std::make_shared<engine::Material>();
  auto* renderer = b.board.player->GetComponent<engine::MeshRenderer>();
  // The cursor is on the gold cube here but not holding it, and hovering alone must not highlight.
  b.world.Frame();
  EXPECT_EQ(renderer->materials[0], b.controller->noHighlight);
  b.controller->SelectCube();
  b.world.Frame();
  EXPECT_EQ(renderer->materials[0], b.controller->Highlight);
}

TEST_F(PlayerControlTest, FingerDragTurnsTheCamera) {
  PlayBoard b(4, {});
  engine::FollowCamera& rig = *b.controller->cameraRig;
  rig.SetEnabled(false);  // only the controller's own turn is measured
  engine::Input& input = b.world.input;
  input.SetScreenSize(1000, 600);
  struct Case {
    float startX;
    float turn;
  };
  // The same drag of 100 pixels to the right turns the camera by 5 one way when it starts right of
  // the middle of the 1000 pixel screen, and by 5 the other way when it starts left of it.
  for (Case c : {Case{700.0f, 5.0f}, Case{300.0f, -5.0f}}) {
    SCOPED_TRACE(c.startX);
    input.QueueTouch(3, engine::TouchPhase::Began, {c.startX, 300.0f});
    b.world.Frame();
    // Touching down raises the axis speeds from rest, here to 280 and 3.5; lifting the finger
    // below must bring the horizontal one back to 0.
    EXPECT_EQ(rig.xAxis.maxSpeed, 200.0f + 8.0f * 10.0f);
    EXPECT_EQ(rig.yAxis.maxSpeed, 2.5f + 8.0f * 0.125f);
    EXPECT_TRUE(rig.yAxis.invertInput);
    // Read after the touch has begun, so the difference covers the frame of the drag alone.
    const float before = rig.xAxis.value;
    input.QueueTouch(3, engine::TouchPhase::Moved, {c.startX + 100.0f, 300.0f});
    b.world.Frame();
    EXPECT_NEAR(rig.xAxis.value - before, c.turn, 1e-4f);
    input.QueueTouch(3, engine::TouchPhase::Ended, {c.startX + 100.0f, 300.0f});
    b.world.Frame();
    EXPECT_EQ(rig.xAxis.maxSpeed, 0.0f);
    EXPECT_FALSE(rig.yAxis.invertInput);
  }
  // A finger on an on-screen control leaves the camera alone.
  b.controller->StartMoving();
  // The same spot as in the first case, where touching down set the speed to 280; now it must stay
  // at 0.
  input.QueueTouch(4, engine::TouchPhase::Began, {700.0f, 300.0f});
  b.world.Frame();
  EXPECT_EQ(rig.xAxis.maxSpeed, 0.0f);
  b.controller->StopMoving();
}

// The orbit keys take the camera round to the next side, where the direction keys follow it as they
// would after a drag ending there.
TEST_F(PlayerControlTest, OrbitKeysTurnTheCameraOneSideAtATime) {
  PlayBoard b(5, {});
  engine::FollowCamera& rig = *b.controller->cameraRig;
  b.LookFrom(CameraPosition::Dir::down);
  b.Press(KeyCode::L);
  // The turn is spread over several frames. From the down side at 0 it ends at 90, which is the
  // right side.
  b.world.Frames(30);
  EXPECT_EQ(rig.xAxis.value, 90.0f);
  EXPECT_EQ(CameraPosition::camDir, CameraPosition::Dir::right);
  b.board.player->SetPosition(vec3(2, 2, 2));
  b.Press(KeyCode::D);
  EXPECT_EQ(b.board.player->position(), vec3(2, 2, 3)) << "D pushes as it does from the right side";

  b.Press(KeyCode::J);
  b.Press(KeyCode::J);
  // The second press comes two frames after the first and must still count: 90 less two turns of
  // 90 is -90, which the axis holds as 270.
  b.world.Frames(60);
  EXPECT_EQ(rig.xAxis.value, 270.0f) << "two presses, two sides";
  EXPECT_EQ(CameraPosition::camDir, CameraPosition::Dir::left);

  b.data->orbitRightKey = KeyCode::O;
  b.Press(KeyCode::L);
  // Long enough for a whole turn, so an unchanged angle means that none was started.
  b.world.Frames(30);
  EXPECT_EQ(rig.xAxis.value, 270.0f) << "L is no longer bound";
  b.Press(KeyCode::O);
  b.world.Frames(30);
  // One turn on from 270 makes 360, which wraps to 0.
  EXPECT_EQ(rig.xAxis.value, 0.0f);

  PlayState::instance->forceKeyboardLock = true;
  b.Press(KeyCode::J);
  b.world.Frames(30);
  EXPECT_EQ(rig.xAxis.value, 0.0f) << "the tutorial's lock holds the camera keys too";
  PlayState::instance->forceKeyboardLock = false;
  PlayState::instance->isGamePause = true;
  b.Press(KeyCode::J);
  // Lifted before the wait, so that a turn merely put off by the pause would run now and be
  // caught.
  PlayState::instance->isGamePause = false;
  b.world.Frames(30);
  EXPECT_EQ(rig.xAxis.value, 0.0f) << "nor do they act while paused";
}

// What the on-screen key hints rely on: seen from the camera, a key pushes the same way from every
// side it looks from, so a turn of the camera leaves every hint true.
TEST_F(PlayerControlTest, EachKeyPushesTheSameWayOnTheScreenFromEverySide) {
  PlayBoard b(5, {});
  for (const KeyMove& row : kKeyMoves) {
    SCOPED_TRACE(engine::KeyCodeName(row.key));
    std::vector<vec3> seen;
    for (auto side : {CameraPosition::Dir::down, CameraPosition::Dir::right, CameraPosition::Dir::up,
                      CameraPosition::Dir::left}) {
      b.LookFrom(side);
      b.world.Frame();  // the side is read from where the rig put the camera
      ASSERT_EQ(CameraPosition::camDir, side);
      const glm::quat view = b.board.camera->rotation();
      // Undoing the camera's rotation turns the push from stage directions into right, up and
      // depth as the camera sees them.
      seen.push_back(glm::inverse(view) * vec3(row.bySide[static_cast<size_t>(side)]));
    }
    // The four pushes must agree as vectors, not just in length; the margin allows for rounding in
    // the rotations.
    for (const vec3& way : seen) EXPECT_NEAR(glm::length(way - seen.front()), 0.0f, 1e-3f);
  }
}

// On the play scene the rig places the camera last, and the walls follow the side it looks from.
TEST_F(PlayerControlTest, TheRigPlacesTheCameraAndTheNearWallHides) {
  PlayBoard b(5, {});
  auto* rig = b.board.camera->GetComponent<engine::FollowCamera>();
  auto* walls = b.board.camera->GetComponent<CameraPosition>();
  // Pairs each side with the wall standing between the camera and the stage when seen from there.
  const std::pair<CameraPosition::Dir, engine::Handle<engine::GameObject> CameraPosition::*> sides[] = {
      {CameraPosition::Dir::right, &CameraPosition::RightWall},
      {CameraPosition::Dir::left, &CameraPosition::LeftWall},
      {CameraPosition::Dir::up, &CameraPosition::BackWall},
      {CameraPosition::Dir::down, &CameraPosition::FrontWall},
  };
  for (const auto& [side, near] : sides) {
    b.LookFrom(side);
    // The rig places the camera at the end of a frame, so the new side is read, and the wall
    // hidden, in the frame after LookFrom.
    b.world.Frame();
    EXPECT_EQ(CameraPosition::camDir, side);
    EXPECT_FALSE((walls->*near)->activeSelf());
    const engine::Vec3 drawn = b.board.camera->position();
    // The drawn position must match the rig's own, which fails if something else moves the camera
    // after the rig.
    EXPECT_NEAR(glm::length(drawn - rig->CameraPositionNow()), 0.0f, 1e-4f);
  }
}

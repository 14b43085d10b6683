// A game controller plugged into a running level plays it: SDL's own events from a virtual
// controller, through the window's event mapping, into the player control.
#include <gtest/gtest.h>

#include <optional>

#include <SDL.h>

#include "mechanics/PlayBoard.h"
#include "platform/SdlInput.h"
#include "platform/VirtualController.h"
#include "presentation/CameraPosition.h"
#include "progress/TempFolders.h"
#include "ui/MenuController.h"

using glm::vec3;

class ControllerPlayTest : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    sdl.CloseControllers();
    pad.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    TempFolders::TearDown();
  }

  // SDL's events reach the game at the end of every frame, as the window hands them on.
  void Connect(PlayBoard& b) {
    b.world.onFrameEnd = [this, &b] {
      SDL_Event event;
      while (SDL_PollEvent(&event)) sdl.Handle(event, {}, b.world.time.time, b.world.input);
      sdl.Update(b.world.time.time, b.world.input);
    };
  }

  // A button pressed and let go, with a frame for each.
  void Tap(PlayBoard& b, SDL_GameControllerButton button) {
    pad->Button(button, true);
    b.world.Frame();
    pad->Button(button, false);
    b.world.Frame();
  }

  engine::SdlInput sdl;
  std::optional<VirtualController> pad;
};

TEST_F(ControllerPlayTest, StepsTheCursorSelectsPushesAndPauses) {
  PlayBoard b(8, {{CubeType::Gold, {0, 0, 0}}});
  b.world.CreateObject("MenuController")->AddComponent<MenuController>();
  Connect(b);
  pad.emplace();
  ASSERT_TRUE(pad->plugged()) << SDL_GetError();
  b.world.Frame();
  ASSERT_EQ(sdl.controllerCount(), 1);

  // Half a second of stick held up: a step, the pause, one repeat; not a cell a frame.
  pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  b.world.Frames(30);
  EXPECT_EQ(b.board.player->position(), vec3(0, 2, 0));
  pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  b.world.Frames(30);
  EXPECT_EQ(b.board.player->position(), vec3(0, 2, 0));

  Tap(b, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Tap(b, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(b.board.player->position(), vec3(0, 0, 0));
  Tap(b, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(b.controller->nowSelectCube);
  b.LookFrom(CameraPosition::Dir::right);  // where right on the d-pad pushes toward +z
  Tap(b, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(b.At({0, 0, 7}, CubeType::Gold));

  Tap(b, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(PlayState::instance->isGamePause);
}

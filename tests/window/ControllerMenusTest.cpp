// A game controller plugged into the running game in a real window plays it from the menus on:
// SDL's own events from a virtual controller choose a level on the level map, open it and push a
// cube, with no key and no pointer.
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "mechanics/PlayState.h"
#include "platform/SdlInput.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "scenes/ScriptPlayer.h"
#include "ui/MenuController.h"
#include "ui/MenuFocus.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

// A controller SDL sees plugged in while it lives, described as a game controller with every
// button and axis SDL knows.
class PluggedPad {
 public:
  PluggedPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  PluggedPad(const PluggedPad&) = delete;
  PluggedPad& operator=(const PluggedPad&) = delete;
  ~PluggedPad() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  bool plugged() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// The game with SDL's events handed to it at the end of every frame, as the window does.
struct PadGame {
  engine::World world;
  engine::SdlInput sdl;
  std::optional<PluggedPad> pad;

  PadGame() {
    world.onFrameEnd = [this] {
      SDL_Event event;
      while (SDL_PollEvent(&event)) sdl.Handle(event, {{1280, 720}, {1280, 720}}, world.time.time, world.input);
      sdl.Update(world.time.time, world.input);
    };
  }
  ~PadGame() { sdl.CloseControllers(); }

  void Seconds(float seconds) { world.Frames(static_cast<int>(seconds * 60.0f) + 1); }
  // Pressed for a few frames and let go, as a thumb does.
  void Tap(SDL_GameControllerButton button) {
    pad->Set(button, true);
    world.Frames(3);
    pad->Set(button, false);
    world.Frames(3);
  }
};

std::string PlayByController() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return std::string("no controllers: ") + SDL_GetError();
  ScriptPlayer::ResetProcessState(1, false);
  PadGame game;
  LaunchGame(game.world, GameConfig{});
  game.world.Frames(2);
  DataManager* data = DataManager::instance.get();
  MenuController* menu = MenuController::instance.get();
  MenuFocus* focus = game.world.FindComponent<MenuFocus>();
  if (!data || !menu || !focus) return "the game did not start";
  // Level 1 won, so the level map opens on level 2.
  data->currentUnlockLevelNum = 2;
  AppendMissingRecords(data->levelRecords, 2);
  data->levelRecords[0].starsGet = 1;

  game.pad.emplace();
  if (!game.pad->plugged()) return std::string("no virtual controller: ") + SDL_GetError();
  game.world.Frames(2);
  if (game.sdl.controllerCount() != 1) return "the controller plugged in was not opened";

  std::string faults;
  game.Tap(SDL_CONTROLLER_BUTTON_A);
  game.Seconds(1.6f);
  if (!menu->levelmapSceneGroup || menu->levelmapSceneGroup->alpha != 1.0f) return "A on Start Game did not open the level map";
  const std::string first = focus->focused() ? focus->focused()->name : "";
  if (first != "level:2") faults += "the level map opened on " + first + ", not level 2\n";
  game.Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  game.Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  game.Tap(SDL_CONTROLLER_BUTTON_A);
  if (!menu->levelContentWindow || !menu->levelContentWindow->activeSelf()) return faults + "A on a tile opened no description";
  game.Tap(SDL_CONTROLLER_BUTTON_A);
  game.Seconds(3.0f);
  if (data->currentLevel != 2 || !PlayState::instance) return faults + "Play did not start level 2";
  // Along +x, into +z, select, and push along +x, as seen from the side the level starts on.
  for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                          SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
    game.Tap(button);
    game.Seconds(0.5f);
  }
  game.Seconds(1.5f);
  if (PlayState::instance->stepCount != 1)
    faults += "the push was not made: " + std::to_string(PlayState::instance->stepCount) + " steps\n";
  game.Tap(SDL_CONTROLLER_BUTTON_START);
  if (!PlayState::instance->isGamePause) faults += "Start did not pause\n";
  game.Tap(SDL_CONTROLLER_BUTTON_B);
  if (PlayState::instance->isGamePause) faults += "B did not resume\n";
  game.pad.reset();
  game.world.Frames(2);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return faults;
}

class ControllerMenusTest : public TempFolders {};

TEST_F(ControllerMenusTest, AControllerPluggedInChoosesALevelOnTheMapAndPushesACube) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), {640, 360}, PlayByController), "");
}

}  // namespace

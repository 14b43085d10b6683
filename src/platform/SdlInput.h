#pragma once
#include <map>
#include <utility>

#include <SDL.h>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "platform/DirectionRepeat.h"
#include "platform/Input.h"

namespace engine {

// The window's extent in screen points, which mouse events use, and in drawable pixels, which the
// engine's input uses; they differ on high-DPI screens.
struct WindowArea {
  glm::ivec2 points{1};
  glm::ivec2 pixels{1};
};

// What an event asks of the window itself rather than of the game.
enum class WindowRequest { None, Close, ToggleFullscreen, Screenshot };

// Turns SDL's events into the engine's input: keys and typed text, mouse, fingers and game
// controllers. Controllers are opened as they are plugged in and closed as they go; their buttons
// reach the input as `PadButton`s, which press the keys of `ControllerKeys`: the d-pad, the left
// stick and the shoulders step (repeating while held), the right stick's directions and the
// triggers are held while pushed.
class SdlInput {
 public:
  static constexpr Sint16 kStickPress = 16000;   // a stick or trigger farther out than this holds its direction
  static constexpr Sint16 kStickRelease = 8000;  // and lets go only once back inside this

  SdlInput() = default;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput();

  // `now` in seconds, the clock the held directions repeat by.
  WindowRequest Handle(const SDL_Event& event, const WindowArea& area, double now, Input& input);
  // Once per frame, after the events: the repeats of held directions that fell due.
  void Update(double now, Input& input);

  // Before the controller subsystem quits (the destructor closes them too).
  void CloseControllers();
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

 private:
  WindowRequest KeyDown(const SDL_KeyboardEvent& key, Input& input);
  void Mouse(const SDL_Event& event, const WindowArea& area, Input& input);
  void Finger(const SDL_TouchFingerEvent& finger, TouchPhase phase, const WindowArea& area, Input& input);
  int FreeFingerId() const;
  void Button(const SDL_ControllerButtonEvent& button, bool down, double now, Input& input);
  void Stick(const SDL_ControllerAxisEvent& axis, double now, Input& input);
  void OpenController(int index);
  // With the input, what the controller held is let go.
  void CloseController(SDL_JoystickID id, Input* input);

  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  DirectionRepeat directions_;
  std::map<DirectionRepeat::Holder, int> heldAxes_;  // the side (-1, 0, 1) each held axis is pushed to
};

}  // namespace engine

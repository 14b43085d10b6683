#pragma once
#include <SDL.h>

// A game controller that SDL sees plugged in for as long as this lives (SDL's virtual joystick
// driver), for tests to press its buttons and push its sticks. The game-controller subsystem must
// be running.
class VirtualController {
 public:
  VirtualController() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;
  ~VirtualController() {
    if (!joystick_) return;
    const int index = DeviceIndex();
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index);
  }

  bool plugged() const { return joystick_ != nullptr; }
  SDL_JoystickID id() const { return SDL_JoystickInstanceID(joystick_); }
  // The index SDL's device events name it by; it moves as other devices come and go.
  int DeviceIndex() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id()) return i;
    return -1;
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

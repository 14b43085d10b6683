/*
 * Turns one SDL event at a time into calls that queue engine input. Handle picks the path by event
 * type, converts positions to bottom-left pixels and SDL codes to engine ones, and hands back what
 * concerns the window. State between events lives in fingers_, controllers_, heldAxes_ and
 * directions_, since SDL reports changes and the next event must be judged against what was
 * already down. The d-pad, shoulders and left stick go through directions_, which Update drives by
 * the same clock as Handle; the other pad controls are queued straight to the input.
 */
#include "platform/SdlInput.h"

#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Log.h"

namespace engine {
namespace {

// Keys whose SDL code is not the engine's own (printable keys share their character code).
const std::unordered_map<SDL_Keycode, KeyCode>& SpecialKeys() {
  // Built once, on the first lookup, and shared by later ones.
  static const std::unordered_map<SDL_Keycode, KeyCode> keys{
      {SDLK_UP, KeyCode::UpArrow},         {SDLK_DOWN, KeyCode::DownArrow},     {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},   {SDLK_INSERT, KeyCode::Insert},      {SDLK_HOME, KeyCode::Home},
      {SDLK_END, KeyCode::End},            {SDLK_PAGEUP, KeyCode::PageUp},      {SDLK_PAGEDOWN, KeyCode::PageDown},
      {SDLK_F1, KeyCode::F1},              {SDLK_F2, KeyCode::F2},              {SDLK_F3, KeyCode::F3},
      {SDLK_F4, KeyCode::F4},              {SDLK_F5, KeyCode::F5},              {SDLK_F6, KeyCode::F6},
      {SDLK_F7, KeyCode::F7},              {SDLK_F8, KeyCode::F8},              {SDLK_F9, KeyCode::F9},
      {SDLK_F10, KeyCode::F10},            {SDLK_F11, KeyCode::F11},            {SDLK_F12, KeyCode::F12},
      {SDLK_KP_0, KeyCode::Keypad0},       {SDLK_KP_1, KeyCode::Keypad1},       {SDLK_KP_2, KeyCode::Keypad2},
      {SDLK_KP_3, KeyCode::Keypad3},       {SDLK_KP_4, KeyCode::Keypad4},       {SDLK_KP_5, KeyCode::Keypad5},
      {SDLK_KP_6, KeyCode::Keypad6},       {SDLK_KP_7, KeyCode::Keypad7},       {SDLK_KP_8, KeyCode::Keypad8},
      {SDLK_KP_9, KeyCode::Keypad9},       {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
      {SDLK_KP_DIVIDE, KeyCode::KeypadDivide}, {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
      {SDLK_KP_MINUS, KeyCode::KeypadMinus},   {SDLK_KP_PLUS, KeyCode::KeypadPlus},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter},   {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
      {SDLK_NUMLOCKCLEAR, KeyCode::Numlock},   {SDLK_CAPSLOCK, KeyCode::CapsLock},
      {SDLK_SCROLLLOCK, KeyCode::ScrollLock},  {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_LSHIFT, KeyCode::LeftShift},       {SDLK_RCTRL, KeyCode::RightControl},
      {SDLK_LCTRL, KeyCode::LeftControl},      {SDLK_RALT, KeyCode::RightAlt},
      {SDLK_LALT, KeyCode::LeftAlt},           {SDLK_LGUI, KeyCode::LeftWindows},
      {SDLK_RGUI, KeyCode::RightWindows},      {SDLK_MODE, KeyCode::AltGr},
      {SDLK_HELP, KeyCode::Help},              {SDLK_PRINTSCREEN, KeyCode::Print},
      {SDLK_SYSREQ, KeyCode::SysReq},          {SDLK_PAUSE, KeyCode::Pause},
      {SDLK_MENU, KeyCode::Menu},
  };
  return keys;
}

// Codes from 1 to 127 pass through unchanged, so SDL's 'a' (97) becomes the key code 97. Larger
// codes, such as those of arrows and function keys, are looked up in the table. A key found in
// neither way becomes None, which QueueKey drops.
KeyCode ToKeyCode(SDL_Keycode key) {
  if (key > 0 && key < 128) return static_cast<KeyCode>(key);
  auto it = SpecialKeys().find(key);
  return it == SpecialKeys().end() ? KeyCode::None : it->second;
}

// Empty for buttons the engine has no use for, such as the guide button or a click of a stick;
// Button then ignores the event.
std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

// The buttons that step and repeat while held: the d-pad and the shoulders.
bool Steps(PadButton button) {
  // Decides the route in Button: true sends the press through directions_, false queues it
  // directly.
  switch (button) {
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
    case PadButton::DpadUp:
    case PadButton::DpadDown:
    case PadButton::DpadLeft:
    case PadButton::DpadRight: return true;
    default: return false;
  }
}

// Past `press` out from the centre an axis holds its direction, and lets go only once back inside
// `release`, so a stick or trigger resting near the edge does not flicker.
int AxisSide(Sint16 value, int held, Sint16 press, Sint16 release) {
  // With press 16000 and release 8000, a value of 12000 gives 0 from rest but stays 1 if the side
  // held was 1. A swing from 20000 to -20000 in one event fails the first test and gives -1 at
  // once, without passing through 0. Both limits are exclusive: exactly 16000 does not yet press.
  if (value > press || (held > 0 && value > release)) return 1;
  if (value < -press || (held < 0 && value < -release)) return -1;
  return 0;
}

// SDL counts left 1, middle 2, right 3, while the engine has right as 1 and middle as 2, so these
// are mapped by name. Side buttons just shift down by one: SDL's 4 becomes 3. The result may be
// out of range, which Mouse checks.
int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return button - 1;
  }
}

void QueueKey(Input& input, KeyCode key, bool down) {
  // Dropping unmapped keys here lets the callers pass on whatever ToKeyCode returns.
  if (key == KeyCode::None) return;
  if (down)
    input.QueueKeyDown(key);
  else
    input.QueueKeyUp(key);
}

// Window points (origin top left) to drawable pixels (origin bottom left).
glm::vec2 ToPixels(int x, int y, const WindowArea& area) {
  // In a window of 800x600 points and 1600x1200 pixels the ratio is 2, so the point (100, 50)
  // becomes (200, 1200 - 100) = (200, 1100).
  const glm::vec2 pixels = area.pixels;
  // At least one point each way, so that a window without extent does not divide by zero.
  const glm::vec2 ratio = pixels / glm::vec2(glm::max(area.points, glm::ivec2(1)));
  return {static_cast<float>(x) * ratio.x, pixels.y - static_cast<float>(y) * ratio.y};
}

}  // namespace

SdlInput::~SdlInput() { CloseControllers(); }

// Most events are queued and answer None; only a quit and two function keys ask something of the
// window. Event types not listed are ignored.
WindowRequest SdlInput::Handle(const SDL_Event& event, const WindowArea& area, double now, Input& input) {
  switch (event.type) {
    case SDL_QUIT: return WindowRequest::Close;
    case SDL_KEYDOWN: return KeyDown(event.key, input);
    case SDL_KEYUP: QueueKey(input, ToKeyCode(event.key.keysym.sym), false); break;
    case SDL_TEXTINPUT: input.QueueText(event.text.text); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: Mouse(event, area, input); break;
    case SDL_FINGERDOWN: Finger(event.tfinger, TouchPhase::Began, area, input); break;
    case SDL_FINGERMOTION: Finger(event.tfinger, TouchPhase::Moved, area, input); break;
    case SDL_FINGERUP: Finger(event.tfinger, TouchPhase::Ended, area, input); break;
    // SDL gives a device index in `which` when a controller is added, but an instance id when it
    // is removed, so the two calls take different kinds of number.
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which, &input); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: Button(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN, now, input); break;
    case SDL_CONTROLLERAXISMOTION: Stick(event.caxis, now, input); break;
    default: break;
  }
  return WindowRequest::None;
}

void SdlInput::Update(double now, Input& input) { directions_.Update(now, input); }

WindowRequest SdlInput::KeyDown(const SDL_KeyboardEvent& key, Input& input) {
  // The system's own key repeat is skipped, so a held key is queued as down once and holding F11
  // toggles fullscreen only once.
  if (key.repeat) return WindowRequest::None;
  QueueKey(input, ToKeyCode(key.keysym.sym), true);
  // The key was queued before this point, so the game sees F11 and F12 as well as the window.
  if (key.keysym.sym == SDLK_F11) return WindowRequest::ToggleFullscreen;
  if (key.keysym.sym == SDLK_F12) return WindowRequest::Screenshot;
  return WindowRequest::None;
}

void SdlInput::Mouse(const SDL_Event& event, const WindowArea& area, Input& input) {
  if (event.type == SDL_MOUSEWHEEL) {
    // The precise value keeps the fractions of a step that smooth wheels and touchpads report.
    input.QueueScroll(event.wheel.preciseY);
    return;
  }
  if (event.type == SDL_MOUSEMOTION) {
    input.QueuePointerPosition(ToPixels(event.motion.x, event.motion.y, area));
    return;
  }
  // The position goes in ahead of the button, so the press or release is taken at the place it
  // happened even if no motion event came before it.
  input.QueuePointerPosition(ToPixels(event.button.x, event.button.y, area));
  // A button beyond the engine's range is dropped, though its position has still been queued.
  if (int button = MouseButton(event.button.button); button >= 0 && button < kMouseButtons)
    input.QueuePointerButton(button, event.type == SDL_MOUSEBUTTONDOWN);
}

// Fingers get small ids in the order they come down, as the touch handling expects.
void SdlInput::Finger(const SDL_TouchFingerEvent& finger, TouchPhase phase, const WindowArea& area, Input& input) {
  const glm::vec2 pixels = area.pixels;
  // SDL gives finger positions as fractions of the window from the top left. On 1600x1200 pixels,
  // (0.25, 0.25) becomes (400, 900).
  const glm::vec2 at{finger.x * pixels.x, (1.0f - finger.y) * pixels.y};
  // A finger id is told apart per touch device, so the device is part of the key.
  const auto key = std::make_pair(finger.touchId, finger.fingerId);
  auto it = fingers_.find(key);
  if (it == fingers_.end()) {
    // A finger whose start was not seen is ignored until it comes down anew; otherwise a stray
    // move or lift would begin a touch.
    if (phase != TouchPhase::Began) return;
    it = fingers_.emplace(key, FreeFingerId()).first;
  }
  input.QueueTouch(it->second, phase, at);
  // The entry goes after the lift is queued, because the queue call still needs its id; from then
  // on the id is free for another finger.
  if (phase == TouchPhase::Ended) fingers_.erase(it);
}

int SdlInput::FreeFingerId() const {
  // Takes the lowest id not in use: with 0, 1 and 2 down and 1 lifted, the next finger gets 1. The
  // loop ends because n fingers can occupy at most n ids, so one from 0 to n is free.
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [key, taken] : fingers_) used = used || taken == id;
    if (!used) return id;
  }
}

void SdlInput::Button(const SDL_ControllerButtonEvent& button, bool down, double now, Input& input) {
  const std::optional<PadButton> pressed = PadButtonOf(button.button);
  if (!pressed) return;
  if (!Steps(*pressed)) {
    input.QueuePadButton(*pressed, down);
    return;
  }
  // The holder names the physical control, device and button, so a release ends the hold of this
  // control without having to say which direction it was.
  const DirectionRepeat::Holder holder{button.which, button.button};
  if (down)
    directions_.Hold(holder, *pressed, now, input);
  else
    directions_.Release(holder, input);
}

// The left stick steps as the d-pad does; the right stick and the triggers are held as buttons
// for as long as they are pushed.
void SdlInput::Stick(const SDL_ControllerAxisEvent& axis, double now, Input& input) {
  struct Sides {
    PadButton negative, positive;
  };
  Sides sides{};
  switch (axis.axis) {
    // SDL's vertical axes grow downward, so the negative side is up.
    case SDL_CONTROLLER_AXIS_LEFTX: sides = {PadButton::LeftStickLeft, PadButton::LeftStickRight}; break;
    case SDL_CONTROLLER_AXIS_LEFTY: sides = {PadButton::LeftStickUp, PadButton::LeftStickDown}; break;
    case SDL_CONTROLLER_AXIS_RIGHTX: sides = {PadButton::RightStickLeft, PadButton::RightStickRight}; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: sides = {PadButton::RightStickUp, PadButton::RightStickDown}; break;
    // A trigger runs from 0 upward, so both sides name the same button and only the positive one
    // is reached.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: sides = {PadButton::LeftTrigger, PadButton::LeftTrigger}; break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: sides = {PadButton::RightTrigger, PadButton::RightTrigger}; break;
    default: return;
  }
  const bool left = axis.axis == SDL_CONTROLLER_AXIS_LEFTX || axis.axis == SDL_CONTROLLER_AXIS_LEFTY;
  // Axis numbers start again from 0, so they are shifted past the button numbers to keep an axis
  // from sharing a holder with a button of the same device.
  const DirectionRepeat::Holder holder{axis.which, SDL_CONTROLLER_BUTTON_MAX + axis.axis};
  if (left) {
    // The left stick's previous side is read back from directions_ rather than kept in heldAxes_.
    // With nothing held the optional equals neither side, which gives 0.
    const std::optional<PadButton> held = directions_.Held(holder);
    const int side = AxisSide(axis.value, held == sides.positive ? 1 : held == sides.negative ? -1 : 0, kStickPress,
                              kStickRelease);
    // Runs on every motion event, not only on a change of side, so Hold may be called again for a
    // direction already held.
    if (side == 0)
      directions_.Release(holder, input);
    else
      directions_.Hold(holder, side > 0 ? sides.positive : sides.negative, now, input);
    return;
  }
  // An axis seen for the first time is inserted with 0, the centre. The reference writes the new
  // side back at the end.
  int& held = heldAxes_[holder];
  const int side = AxisSide(axis.value, held, kStickPress, kStickRelease);
  if (side == held) return;
  // The old side is let go before the new one is pressed: a swing from 1 to -1 in one event queues
  // positive up, then negative down.
  if (held != 0) input.QueuePadButton(held > 0 ? sides.positive : sides.negative, false);
  if (side != 0) input.QueuePadButton(side > 0 ? sides.positive : sides.negative, true);
  held = side;
}

void SdlInput::OpenController(int index) {
  // Plain joysticks are passed over, and a controller already open is not opened again, so that
  // each entry is matched by one close.
  if (!SDL_IsGameController(index) || controllers_.contains(SDL_JoystickGetDeviceInstanceID(index))) return;
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  if (!controller) {
    Log::Warning(std::string("game controller not opened: ") + SDL_GetError());
    return;
  }
  // Keyed by instance id, which later button, axis and removal events carry; a device index can
  // shift as devices come and go.
  controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
  // SDL may have no name for it, and a null pointer must not reach the string.
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("game controller: ") + (name ? name : "unnamed"));
}

void SdlInput::CloseController(SDL_JoystickID id, Input* input) {
  auto it = controllers_.find(id);
  // Ids that were not opened here, such as those of plain joysticks, end here.
  if (it == controllers_.end()) return;
  if (input) {
    directions_.ReleaseDevice(id, *input);
    for (auto axis = heldAxes_.begin(); axis != heldAxes_.end();)
      axis = axis->first.device == id ? heldAxes_.erase(axis) : std::next(axis);
  }
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
}

// Each call erases the entry it is given, so taking the first until none is left visits them all.
// The null input means nothing is queued while closing.
void SdlInput::CloseControllers() {
  while (!controllers_.empty()) CloseController(controllers_.begin()->first, nullptr);
}

}  // namespace engine

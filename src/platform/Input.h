#pragma once
#include <bitset>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Key codes by name and number; the names are what the key bindings store. Keyboard keys lie below
// 320, mouse buttons from 320 on.
#define ENGINE_KEY_CODES(KEY)                                                                                  \
  KEY(None, 0) KEY(Backspace, 8) KEY(Tab, 9) KEY(Clear, 12) KEY(Return, 13) KEY(Pause, 19) KEY(Escape, 27) KEY(Space, 32)   \
  KEY(Exclaim, 33) KEY(DoubleQuote, 34) KEY(Hash, 35) KEY(Dollar, 36) KEY(Percent, 37) KEY(Ampersand, 38) KEY(Quote, 39)  \
  KEY(LeftParen, 40) KEY(RightParen, 41) KEY(Asterisk, 42) KEY(Plus, 43) KEY(Comma, 44) KEY(Minus, 45) KEY(Period, 46)    \
  KEY(Slash, 47) KEY(Alpha0, 48) KEY(Alpha1, 49) KEY(Alpha2, 50) KEY(Alpha3, 51) KEY(Alpha4, 52) KEY(Alpha5, 53)          \
  KEY(Alpha6, 54) KEY(Alpha7, 55) KEY(Alpha8, 56) KEY(Alpha9, 57) KEY(Colon, 58) KEY(Semicolon, 59) KEY(Less, 60)         \
  KEY(Equals, 61) KEY(Greater, 62) KEY(Question, 63) KEY(At, 64) KEY(LeftBracket, 91) KEY(Backslash, 92)                \
  KEY(RightBracket, 93) KEY(Caret, 94) KEY(Underscore, 95) KEY(BackQuote, 96) KEY(A, 97) KEY(B, 98) KEY(C, 99) KEY(D, 100)  \
  KEY(E, 101) KEY(F, 102) KEY(G, 103) KEY(H, 104) KEY(I, 105) KEY(J, 106) KEY(K, 107) KEY(L, 108) KEY(M, 109) KEY(N, 110)       \
  KEY(O, 111) KEY(P, 112) KEY(Q, 113) KEY(R, 114) KEY(S, 115) KEY(T, 116) KEY(U, 117) KEY(V, 118) KEY(W, 119) KEY(X, 120)       \
  KEY(Y, 121) KEY(Z, 122) KEY(LeftCurlyBracket, 123) KEY(Pipe, 124) KEY(RightCurlyBracket, 125) KEY(Tilde, 126)         \
  KEY(Delete, 127) KEY(Keypad0, 256) KEY(Keypad1, 257) KEY(Keypad2, 258) KEY(Keypad3, 259) KEY(Keypad4, 260)            \
  KEY(Keypad5, 261) KEY(Keypad6, 262) KEY(Keypad7, 263) KEY(Keypad8, 264) KEY(Keypad9, 265) KEY(KeypadPeriod, 266)      \
  KEY(KeypadDivide, 267) KEY(KeypadMultiply, 268) KEY(KeypadMinus, 269) KEY(KeypadPlus, 270) KEY(KeypadEnter, 271)    \
  KEY(KeypadEquals, 272) KEY(UpArrow, 273) KEY(DownArrow, 274) KEY(RightArrow, 275) KEY(LeftArrow, 276)               \
  KEY(Insert, 277) KEY(Home, 278) KEY(End, 279) KEY(PageUp, 280) KEY(PageDown, 281) KEY(F1, 282) KEY(F2, 283) KEY(F3, 284)  \
  KEY(F4, 285) KEY(F5, 286) KEY(F6, 287) KEY(F7, 288) KEY(F8, 289) KEY(F9, 290) KEY(F10, 291) KEY(F11, 292) KEY(F12, 293)     \
  KEY(F13, 294) KEY(F14, 295) KEY(F15, 296) KEY(Numlock, 300) KEY(CapsLock, 301) KEY(ScrollLock, 302)                   \
  KEY(RightShift, 303) KEY(LeftShift, 304) KEY(RightControl, 305) KEY(LeftControl, 306) KEY(RightAlt, 307)            \
  KEY(LeftAlt, 308) KEY(RightCommand, 309) KEY(LeftCommand, 310) KEY(LeftWindows, 311) KEY(RightWindows, 312)         \
  KEY(AltGr, 313) KEY(Help, 315) KEY(Print, 316) KEY(SysReq, 317) KEY(Break, 318) KEY(Menu, 319) KEY(Mouse0, 323)          \
  KEY(Mouse1, 324) KEY(Mouse2, 325) KEY(Mouse3, 326) KEY(Mouse4, 327) KEY(Mouse5, 328) KEY(Mouse6, 329)

enum class KeyCode : int {
#define ENGINE_KEY_ENUMERATOR(name, value) name = value,
  ENGINE_KEY_CODES(ENGINE_KEY_ENUMERATOR)
#undef ENGINE_KEY_ENUMERATOR
};

constexpr int kKeyCodeLimit = 330;  // above every code
inline bool IsKeyCode(KeyCode key) { return static_cast<int>(key) >= 0 && static_cast<int>(key) < kKeyCodeLimit; }
constexpr int kMouseButtons = 7;

std::string_view KeyCodeName(KeyCode key);  // empty for a number that names no key
std::optional<KeyCode> ParseKeyCode(std::string_view name);
// Every key code, in increasing order.
std::span<const KeyCode> AllKeyCodes();
constexpr bool IsKeyboardKey(KeyCode key) { return static_cast<int>(key) > 0 && static_cast<int>(key) < 320; }

// A game controller's buttons, with each stick's four directions and the two triggers read as
// buttons too.
#define ENGINE_PAD_BUTTONS(PAD)                                                                                 \
  PAD(A) PAD(B) PAD(X) PAD(Y) PAD(Back) PAD(Start) PAD(LeftShoulder) PAD(RightShoulder) PAD(LeftTrigger)         \
  PAD(RightTrigger) PAD(DpadUp) PAD(DpadDown) PAD(DpadLeft) PAD(DpadRight) PAD(LeftStickUp) PAD(LeftStickDown)  \
  PAD(LeftStickLeft) PAD(LeftStickRight) PAD(RightStickUp) PAD(RightStickDown) PAD(RightStickLeft)               \
  PAD(RightStickRight)

enum class PadButton : int {
#define ENGINE_PAD_ENUMERATOR(name) name,
  ENGINE_PAD_BUTTONS(ENGINE_PAD_ENUMERATOR)
#undef ENGINE_PAD_ENUMERATOR
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::RightStickRight) + 1;

std::string_view PadButtonName(PadButton button);
std::optional<PadButton> ParsePadButton(std::string_view name);
std::span<const PadButton> AllPadButtons();

// What the player used last: the on-screen hints show that device's buttons.
enum class InputDevice { KeyboardAndPointer, Pad };

// The keys a game controller presses: the controls' bindings, so a controller plays whatever keys
// the player chose.
struct ControllerKeys {
  KeyCode up = KeyCode::W;
  KeyCode down = KeyCode::S;
  KeyCode left = KeyCode::A;
  KeyCode right = KeyCode::D;
  KeyCode back = KeyCode::Q;
  KeyCode front = KeyCode::E;
  KeyCode select = KeyCode::Space;
  KeyCode showSteps = KeyCode::LeftAlt;
  KeyCode hint = KeyCode::H;  // X
  KeyCode backOut = KeyCode::Escape;  // B: what Escape does on every screen

  // The key a button presses, and whether it is a direction, which taps its key once as it goes
  // down and again at each repeat instead of holding it. Start presses no key: it pauses and
  // resumes, where Escape would also back out of menus.
  struct Press {
    KeyCode key = KeyCode::None;
    bool steps = false;
  };
  Press Of(PadButton button) const;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin at the bottom left
  glm::vec2 deltaPosition{0.0f};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Keys, typed characters, pointer and touches, as one snapshot per frame. Events are queued (by
// the window from its events, by tests and scripted runs directly) and applied in order by
// BeginFrame at the start of the frame.
//
// A key or touch changes state at most once per frame: an event for a key that already went down
// or up this frame, or for a touch that began or ended this frame, waits for the next frame. So a
// down and an up queued together make a press that is held for one frame and released in the next.
class Input {
 public:
  // Queueing. A down for a held key and an up for a released one change nothing.
  void QueueKeyDown(KeyCode key);
  void QueueKeyUp(KeyCode key);
  void QueueText(std::string_view utf8);  // malformed UTF-8 is logged and dropped
  void QueuePointerPosition(glm::vec2 position);
  void QueuePointerButton(int button, bool down);  // buttons 0 to 6, read as keys Mouse0 to Mouse6
  // Began, Moved, Ended or Canceled; moves of one frame add up. Events for a finger that is not
  // touching (other than Began) are dropped.
  void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
  void QueueScroll(float notches);  // the wheel: positive away from the player
  // A controller's button goes down or up; a down presses the key `ControllerKeys` gives it.
  void QueuePadButton(PadButton button, bool down);
  // A held direction steps again: it counts as gone down this frame and taps its key once more.
  void QueuePadRepeat(PadButton button);
  void SetControllerKeys(const ControllerKeys& keys) { controllerKeys_ = keys; }
  const ControllerKeys& controllerKeys() const { return controllerKeys_; }
  void SetScreenSize(int width, int height);

  void BeginFrame();

  // Here, to be inlined: the controls ask for many keys every frame.
  bool GetKey(KeyCode key) const { return IsIn(held_, key); }      // held
  bool GetKeyDown(KeyCode key) const { return IsIn(down_, key); }  // went down this frame
  bool GetKeyUp(KeyCode key) const { return IsIn(up_, key); }      // went up this frame
  bool anyKey() const { return held_.any(); }
  bool anyKeyDown() const { return down_.any(); }  // mouse buttons included
  const std::string& inputString() const { return text_; }  // the characters typed this frame

  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return pointer_; }  // screen pixels, origin at the bottom left
  // The mouse pointer moved this frame. The first position reported only places it: a pointer
  // resting where the window opened has not moved.
  bool pointerMoved() const { return pointerMoved_; }
  // The primary pointer went down this frame: mouse button 0, or the first touch began.
  bool PrimaryPointerDown() const;

  float scrollDelta() const { return scroll_; }  // wheel notches this frame

  bool GetPad(PadButton button) const { return padHeld_[Index(button)]; }
  bool GetPadDown(PadButton button) const { return padDown_[Index(button)]; }  // repeats included
  bool GetPadUp(PadButton button) const { return padUp_[Index(button)]; }
  // The keyboard and the pointer count from their first event on, the controller from its first
  // button; the keys a controller presses do not count as the keyboard.
  InputDevice lastDevice() const { return lastDevice_; }

  const std::vector<Touch>& touches() const { return touches_; }  // in the order the fingers came down
  int touchCount() const { return static_cast<int>(touches_.size()); }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

 private:
  enum class EventKind { KeyDown, KeyUp, Text, Pointer, Touch, Scroll, PadDown, PadUp, PadRepeat, PadKeyUp };
  struct Event {
    EventKind kind;
    KeyCode key = KeyCode::None;
    PadButton button = PadButton::A;
    std::string text{};
    glm::vec2 position{0.0f};
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    float amount = 0.0f;
  };

  static bool IsIn(const std::bitset<kKeyCodeLimit>& keys, KeyCode key) {
    return IsKeyCode(key) && keys[static_cast<size_t>(key)];
  }
  static size_t Index(PadButton button) { return static_cast<size_t>(button); }
  // False when the event has to wait for the next frame.
  bool Apply(const Event& event);
  bool ApplyKey(KeyCode key, bool down);
  bool ApplyTouch(const Event& event);
  bool ApplyPad(const Event& event);
  bool KeyFree(KeyCode key) const;  // it has not changed this frame
  // Down now, up in the next frame.
  void TapKey(KeyCode key);

  std::vector<Event> queue_;
  std::vector<Event> nextFrame_;  // what this frame's events leave for the next one
  std::bitset<kKeyCodeLimit> held_, down_, up_;
  std::bitset<kPadButtonCount> padHeld_, padDown_, padUp_;
  ControllerKeys controllerKeys_;
  InputDevice lastDevice_ = InputDevice::KeyboardAndPointer;
  std::string text_;
  glm::vec2 pointer_{0.0f};
  bool pointerPlaced_ = false;
  bool pointerMoved_ = false;
  float scroll_ = 0.0f;
  std::vector<Touch> touches_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace engine

/*
 * Turns queued input events into the state that the game reads for one frame. The Queue functions
 * check and append events; BeginFrame clears the previous frame's changes and passes each event to
 * Apply, which returns false for one that must wait, and that event goes back into the queue.
 * Controller buttons set their own state and also press keys through ApplyKey, so code that reads
 * keys needs no controller case. The name tables at the top are built at compile time from the key
 * and button lists of the header.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>

#include "platform/Log.h"
#include "platform/Utf.h"

namespace engine {
namespace {

struct KeyEntry {
  KeyCode key;
  std::string_view name;
};

constexpr std::array kKeys{
#define ENGINE_KEY_ENTRY(name, value) KeyEntry{KeyCode::name, #name},
    ENGINE_KEY_CODES(ENGINE_KEY_ENTRY)
#undef ENGINE_KEY_ENTRY
};

constexpr auto kAllKeyCodes = [] {
  std::array<KeyCode, kKeys.size()> codes{};
  for (size_t i = 0; i < kKeys.size(); ++i) codes[i] = kKeys[i].key;
  return codes;
}();

// Indexed directly by key number. Numbers missing from the list keep an empty name, which is how
// ApplyKey recognises them: 65 lies between At (64) and LeftBracket (91) and names no key.
constexpr auto kNamesByCode = [] {
  std::array<std::string_view, kKeyCodeLimit> names{};
  for (const auto& entry : kKeys) names[static_cast<size_t>(entry.key)] = entry.name;
  return names;
}();

constexpr std::array kPadNames{
#define ENGINE_PAD_NAME(name) std::string_view(#name),
    ENGINE_PAD_BUTTONS(ENGINE_PAD_NAME)
#undef ENGINE_PAD_NAME
};
static_assert(kPadNames.size() == kPadButtonCount);

constexpr auto kAllPadButtons = [] {
  std::array<PadButton, kPadButtonCount> buttons{};
  for (int i = 0; i < kPadButtonCount; ++i) buttons[static_cast<size_t>(i)] = static_cast<PadButton>(i);
  return buttons;
}();

// The button must be 0 to 6, which the callers check first: 2 gives 323 + 2 = 325, Mouse2, while 7
// would give 330, past the last key.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

}  // namespace

std::string_view KeyCodeName(KeyCode key) { return IsKeyCode(key) ? kNamesByCode[static_cast<size_t>(key)] : ""; }

// The match is exact and case-sensitive. "None" is in the list too, so it parses to KeyCode::None
// rather than to nullopt.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (const auto& entry : kKeys)
    if (entry.name == name) return entry.key;
  return std::nullopt;
}

std::span<const KeyCode> AllKeyCodes() { return kAllKeyCodes; }

std::string_view PadButtonName(PadButton button) {
  // A negative value becomes a huge size_t, so the single comparison below rejects both ends of
  // the range.
  const auto index = static_cast<size_t>(button);
  return index < kPadNames.size() ? kPadNames[index] : "";
}

std::optional<PadButton> ParsePadButton(std::string_view name) {
  for (PadButton button : kAllPadButtons)
    if (PadButtonName(button) == name) return button;
  return std::nullopt;
}

std::span<const PadButton> AllPadButtons() { return kAllPadButtons; }

// The shoulder buttons step like the directions. A button without a case here gets KeyCode::None,
// so it changes only its own pad state.
ControllerKeys::Press ControllerKeys::Of(PadButton button) const {
  switch (button) {
    case PadButton::DpadUp:
    case PadButton::LeftStickUp: return {up, true};
    case PadButton::DpadDown:
    case PadButton::LeftStickDown: return {down, true};
    case PadButton::DpadLeft:
    case PadButton::LeftStickLeft: return {left, true};
    case PadButton::DpadRight:
    case PadButton::LeftStickRight: return {right, true};
    case PadButton::LeftShoulder: return {back, true};
    case PadButton::RightShoulder: return {front, true};
    case PadButton::A: return {select};
    case PadButton::Y: return {showSteps};
    case PadButton::X: return {hint};
    case PadButton::B: return {backOut};
    default: return {};
  }
}

void Input::QueueKeyDown(KeyCode key) { queue_.push_back(Event{.kind = EventKind::KeyDown, .key = key}); }
void Input::QueueKeyUp(KeyCode key) { queue_.push_back(Event{.kind = EventKind::KeyUp, .key = key}); }

void Input::QueueText(std::string_view utf8) {
  // The converted text is not kept; the conversion serves as the validity test, and one bad
  // sequence drops the whole string.
  if (!Utf8ToUtf16(utf8)) {
    Log::Warning("typed text dropped: it is not valid UTF-8");
    return;
  }
  queue_.push_back(Event{.kind = EventKind::Text, .text = std::string(utf8)});
}

void Input::QueuePointerPosition(glm::vec2 position) {
  queue_.push_back(Event{.kind = EventKind::Pointer, .position = position});
}

void Input::QueuePointerButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) {
    Log::Warning("pointer button " + std::to_string(button) + " ignored: only buttons 0 to 6 are read");
    return;
  }
  queue_.push_back(Event{.kind = down ? EventKind::KeyDown : EventKind::KeyUp, .key = MouseKey(button)});
}

void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
  if (phase == TouchPhase::Stationary) return;
  queue_.push_back(Event{.kind = EventKind::Touch, .position = position, .fingerId = fingerId, .phase = phase});
}

void Input::QueueScroll(float notches) { queue_.push_back(Event{.kind = EventKind::Scroll, .amount = notches}); }

void Input::QueuePadButton(PadButton button, bool down) {
  queue_.push_back(Event{.kind = down ? EventKind::PadDown : EventKind::PadUp, .button = button});
}

void Input::QueuePadRepeat(PadButton button) { queue_.push_back(Event{.kind = EventKind::PadRepeat, .button = button}); }

void Input::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  padDown_.reset();
  padUp_.reset();
  text_.clear();
  scroll_ = 0.0f;
  pointerMoved_ = false;
  // A lifted finger is removed only now, so the frame in which it ended could still see it.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& touch : touches_) {
    // ApplyTouch postpones events for a touch whose phase is Began, so without this reset a new
    // finger could never move or lift.
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = glm::vec2(0.0f);
  }
  // Nothing can be left in nextFrame_ here, since each pass below ends by moving its events into
  // queue_.
  if (queue_.empty()) return;  // most frames bring no events
  std::vector<Event> later = std::move(nextFrame_);
  nextFrame_.clear();
  for (Event& event : queue_)
    if (!Apply(event)) later.push_back(std::move(event));
  for (Event& event : nextFrame_) later.push_back(std::move(event));
  nextFrame_.clear();
  queue_ = std::move(later);
}

// Controller events, including the release of a tapped key, return from the first switch, so they
// never mark the keyboard as the last device.
bool Input::Apply(const Event& event) {
  switch (event.kind) {
    case EventKind::PadDown:
    case EventKind::PadUp:
    case EventKind::PadRepeat: return ApplyPad(event);
    case EventKind::PadKeyUp: return ApplyKey(event.key, false);
    default: break;
  }
  lastDevice_ = InputDevice::KeyboardAndPointer;
  switch (event.kind) {
    case EventKind::KeyDown: return ApplyKey(event.key, true);
    case EventKind::KeyUp: return ApplyKey(event.key, false);
    case EventKind::Text: text_ += event.text; return true;
    case EventKind::Pointer:
      // Once set, the flag stays for the frame: a pointer that moves away and back between two
      // frames still counts as moved.
      pointerMoved_ = pointerMoved_ || (pointerPlaced_ && event.position != pointer_);
      pointerPlaced_ = true;
      pointer_ = event.position;
      return true;
    case EventKind::Touch: return ApplyTouch(event);
    case EventKind::Scroll: scroll_ += event.amount; return true;
    default: return true;
  }
}

// None and numbers out of range count as free, so a button without a key is not held up by one.
bool Input::KeyFree(KeyCode key) const {
  return key == KeyCode::None || !IsKeyCode(key) || (!down_[static_cast<size_t>(key)] && !up_[static_cast<size_t>(key)]);
}

void Input::TapKey(KeyCode key) {
  if (key == KeyCode::None || !ApplyKey(key, true)) return;
  // The release cannot go into queue_, because BeginFrame is iterating over it and a push could
  // invalidate the loop.
  nextFrame_.push_back(Event{.kind = EventKind::PadKeyUp, .key = key});
}

// A direction taps its key; any other button holds its key as long as it is held itself.
bool Input::ApplyPad(const Event& event) {
  const size_t index = Index(event.button);
  const ControllerKeys::Press press = controllerKeys_.Of(event.button);
  const bool down = event.kind != EventKind::PadUp;
  // Letting go of a stepping button leaves the key alone, as TapKey has already scheduled its
  // release.
  const bool touchesKey = press.key != KeyCode::None && (down || !press.steps);
  // Tested before any state changes, so a postponed event leaves no trace. It also means that the
  // ApplyKey call below cannot ask to wait, which is why its result is ignored.
  if (padDown_[index] || padUp_[index] || (touchesKey && !KeyFree(press.key))) return false;
  // A repeat counts only while the button is held; a down or up counts only if it changes the held
  // state.
  if (event.kind == EventKind::PadRepeat ? !padHeld_[index] : padHeld_[index] == down) return true;
  lastDevice_ = InputDevice::Pad;
  padHeld_[index] = down;
  (down ? padDown_ : padUp_)[index] = true;
  if (press.steps) {
    if (down) TapKey(press.key);
  } else if (press.key != KeyCode::None) {
    ApplyKey(press.key, down);
  }
  return true;
}

bool Input::ApplyKey(KeyCode key, bool down) {
  // None has a name in the table, so it needs its own test.
  if (KeyCodeName(key).empty() || key == KeyCode::None) {
    Log::Warning("key event ignored: " + std::to_string(static_cast<int>(key)) + " names no key");
    return true;
  }
  size_t code = static_cast<size_t>(key);
  // This has to come before the held test. With down, up, down in one frame, the up waits; the
  // second down would otherwise look redundant and be dropped, leaving the key released in the
  // end.
  if (down_[code] || up_[code]) return false;
  if (held_[code] == down) return true;
  held_[code] = down;
  (down ? down_ : up_)[code] = true;
  return true;
}

bool Input::ApplyTouch(const Event& event) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == event.fingerId; });
  if (it == touches_.end()) {
    if (event.phase == TouchPhase::Began) touches_.push_back(Touch{event.fingerId, event.position, {}, TouchPhase::Began});
    return true;
  }
  Touch& touch = *it;
  if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
    return false;
  // Uses the old position, so it must run before the assignment below. Moves from x 10 to 14 and
  // then to 20 add 4 and 6, giving a delta of 10.
  touch.deltaPosition += event.position - touch.position;
  touch.position = event.position;
  // A second Began for a finger already down is only a move.
  touch.phase = event.phase == TouchPhase::Began ? TouchPhase::Moved : event.phase;
  return true;
}

bool Input::GetMouseButton(int button) const { return button >= 0 && button < kMouseButtons && GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && GetKeyUp(MouseKey(button));
}

bool Input::PrimaryPointerDown() const {
  // Only the earliest finger still listed counts: a second finger coming down while the first one
  // rests does not.
  return GetMouseButtonDown(0) || (!touches_.empty() && touches_.front().phase == TouchPhase::Began);
}

}  // namespace engine

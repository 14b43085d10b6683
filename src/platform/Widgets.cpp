/*
 * Holds the input side of the widgets: pointer, step and key events become state changes, and
 * listeners are told through signals. Input handlers check the panel groups above the widget,
 * while setters such as SetValue do not, so code can still change a locked widget. Text fields
 * share one static record of which field is typing and when typing last ended, so that a single
 * key press is not used twice.
 */
#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/UiLayout.h"
#include "platform/World.h"

namespace engine {

float Slider::Clamp(float v) const {
  // Needs minValue <= maxValue, as std::clamp is undefined otherwise.
  v = std::clamp(v, minValue, maxValue);
  return wholeNumbers ? std::round(v) : v;
}

void Button::OnPointerClick() {
  if (IsUiInteractable(gameObject())) Click();
}

void Toggle::OnPointerClick() {
  if (interactable && IsActiveAndEnabled() && IsUiInteractable(gameObject())) SetIsOn(!isOn_);
}

void Slider::SetFromPointer(glm::vec2 point) {
  if (!interactable || !IsUiInteractable(gameObject())) return;
  const Input& input = world().input;
  const ScreenRect rect = UiRect(gameObject(), {input.screenWidth(), input.screenHeight()});
  const float width = rect.Size().x;
  // A press at x = 250 on a slider from 100 to 500 gives 0.375; a slider without width yields its
  // minimum.
  const float fraction = width > 0.0f ? std::clamp((point.x - rect.min.x) / width, 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + fraction * (maxValue - minValue));
}

bool Slider::OnStep(int sign) {
  if (!interactable || !IsUiInteractable(gameObject())) return true;
  // With whole numbers from 0 to 10 a twentieth is 0.5, and stepping down from 3 would round 2.5
  // back to 3; the floor of 1 prevents that.
  const float step = std::max((maxValue - minValue) / 20.0f, wholeNumbers ? 1.0f : 0.0f);
  SetValue(value_ + static_cast<float>(sign) * step);
  return true;
}

void Slider::SetValue(float v) {
  float clamped = Clamp(v);
  // Compared after clamping, so dragging on past an end does not notify again.
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

namespace {

// The bytes of the UTF-8 sequence `lead` starts; continuation bytes count as one each, so that a
// broken text still shrinks.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

size_t CodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += SequenceLength(static_cast<unsigned char>(text[at]))) ++count;
  return count;
}

}  // namespace

std::string TypedText(std::string text, int erase, std::string_view typed, size_t maxCharacters) {
  for (; erase > 0 && !text.empty(); --erase) {
    // Steps back over continuation bytes to the lead byte, so a multi-byte character goes whole.
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
  }
  size_t count = CodePoints(text);
  for (size_t at = 0; at < typed.size() && count < maxCharacters; ++count) {
    const size_t length = std::min(SequenceLength(static_cast<unsigned char>(typed[at])), typed.size() - at);
    // Line breaks and other controls have no place on one line.
    if (static_cast<unsigned char>(typed[at]) >= 0x20 && typed[at] != 0x7F) text.append(typed.substr(at, length));
    else --count;
    at += length;
  }
  return text;
}

void TextField::BeginTyping() {
  if (typing_ || !IsActiveAndEnabled() || !IsUiInteractable(gameObject())) return;
  // Ends the other field first, so its listeners run before this one takes over the shared handle.
  if (typingField_ && typingField_.get() != this) typingField_->EndTyping(true);
  typing_ = true;
  typingField_ = this;
  before_ = text;
  beganFrame_ = world().time.frameCount;
  ShowText();
}

void TextField::EndTyping(bool keep) {
  if (!typing_) return;
  // Cleared before anything else, so a listener that disables the field or takes its focus cannot
  // end typing twice.
  typing_ = false;
  if (typingField_.get() == this) typingField_ = Handle<TextField>();
  endedIn_ = &world();
  endedFrame_ = world().time.frameCount;
  if (!keep) text = before_;
  ShowText();
  if (keep) onEndEdit.Invoke(text);
}

bool TextField::TakesKeys(const World& world) {
  return (typingField_ && &typingField_->world() == &world) ||
         (endedIn_ == &world && endedFrame_ == world.time.frameCount);
}

void TextField::ShowText() {
  if (label) label->text = typing_ ? text + "|" : text;
}

void TextField::Update() {
  if (!typing_) {
    ShowText();
    return;
  }
  const Input& input = world().input;
  if (world().time.frameCount == beganFrame_) return;
  // Tested first, so Escape wins over a Return or an outside click in the same frame.
  if (input.GetKeyDown(KeyCode::Escape)) return EndTyping(false);
  if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter) ||
      (input.GetMouseButtonDown(0) && !pointerInside))
    return EndTyping(true);
  const int erase = input.GetKeyDown(KeyCode::Backspace) ? 1 : 0;
  if (erase > 0 || !input.inputString().empty()) {
    text = TypedText(std::move(text), erase, input.inputString(), maxCharacters);
    ShowText();
  }
}

}  // namespace engine

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/PointerHandler.h"
#include "platform/Signal.h"

namespace engine {

// UI widgets are plain components: game code writes their state, the window draws it and feeds
// pointer and key events back through the callbacks. Headless runs simply do not draw them.

using Colour = glm::vec4;

// Where a widget sits in its parent's rectangle, in layout units (see UiLayout.h): its centre is
// the point `anchor` of the parent (0 to 1 along each side, from the bottom left) moved by
// `anchoredPosition`. Filling the parent, it covers the parent's rectangle with each edge moved in
// by `insets` (left, bottom, right, top) whatever its size.
struct RectPlacement {
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 30.0f};
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec4 insets{0.0f};
};

class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 30.0f};
  glm::vec2 anchor{0.5f, 0.5f};
  bool fillParent = false;
  glm::vec4 insets{0.0f};
  // Larger than its parent, the widget shrinks evenly with all it holds until it fits with a margin.
  bool fitInside = false;
  // Taken instead on a screen taller than it is wide, where a landscape place would not fit.
  std::optional<RectPlacement> portrait;

  RectPlacement Placement(bool portraitScreen) const {
    if (portraitScreen && portrait) return *portrait;
    return {anchoredPosition, size, anchor, insets};
  }
};

enum class TextAlignment { Left, Centre, Right };

// Text and rich text. Inline sprite tags such as <sprite name="W"> are kept in the text as written.
// On a widget it wraps within its rectangle; on a scene object it is drawn in the object's x-y
// plane, readable from -z, fontSize / 48 units high.
class Text : public Component {
 public:
  // The player's text size: every widget's text is drawn at fontSize times this.
  static inline float sizeScale = 1.0f;

  TextAlignment alignment = TextAlignment::Centre;
  std::string text;
  Colour colour{1.0f};
  float fontSize = 24.0f;
  bool richText = true;
  bool underline = false;
  int maxVisibleCharacters = -1;  // -1: all
};

class Image : public Component {
 public:
  bool raycastTarget = false;  // catches the pointer, so widgets beneath it cannot be pressed
  std::string sprite;  // resource path of the picture; empty draws a plain rectangle
  // The picture keeps its proportions and covers the whole rectangle, cut at the sides or at the
  // top and bottom: a backdrop on a screen of any shape.
  bool coverRect = false;
  Colour colour{1.0f};
  float fillAmount = 1.0f;
};

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Signal<> onClick;
  void Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
  }
  void OnPointerClick() override;
  bool TakesFocus() const override { return interactable; }
};

class Toggle : public Component, public PointerHandler {
 public:
  bool interactable = true;
  void OnPointerClick() override;
  bool TakesFocus() const override { return interactable; }
  Signal<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
  }
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

 private:
  bool isOn_ = false;
};

// Pressed or dragged, it takes the value under the pointer along its width.
class Slider : public Component, public PointerHandler {
 public:
  void OnPointerDown(glm::vec2 point) override { SetFromPointer(point); }
  void OnDrag(glm::vec2 point) override { SetFromPointer(point); }
  bool TakesFocus() const override { return interactable; }
  void OnSubmit(glm::vec2) override {}
  // A twentieth of its range (at least 1 with whole numbers) up or down.
  bool OnStep(int sign) override;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Signal<float> onValueChanged;
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Clamp(v); }

 private:
  float Clamp(float v) const;
  void SetFromPointer(glm::vec2 point);
  float value_ = 0.0f;
};

// A line of text the player types while it has the focus: a click or Return on it starts typing,
// Return or a click elsewhere keeps the text, Escape puts back what it held before. The typed
// characters come from the platform's text input (`Input::inputString`), Backspace takes back the
// last character. It shows its text through `label`, with a caret while typing.
class TextField : public Component, public PointerHandler {
 public:
  Handle<Text> label;
  std::string text;
  size_t maxCharacters = 32;  // code points, not bytes
  Signal<const std::string&> onEndEdit;  // the text kept, as typing ends with it

  bool TakesFocus() const override { return true; }
  void OnPointerClick() override { BeginTyping(); }
  void OnSubmit(glm::vec2) override { BeginTyping(); }
  void OnFocusLost() override { EndTyping(true); }
  void Update() override;
  void OnDisable() override { EndTyping(true); }

  void BeginTyping();
  // Keeps the typed text (`keep`) or the one held before typing began.
  void EndTyping(bool keep);
  bool typing() const { return typing_; }
  // A field takes the keys this frame: one is being typed in, or typing ended in this frame (the
  // Return or Escape that ended it has done its work). Menus and game keys stand back meanwhile.
  static bool TakesKeys(const World& world);

 private:
  void ShowText();
  bool typing_ = false;
  int64_t beganFrame_ = -1;  // the press that began typing is not typed
  std::string before_;
  static inline Handle<TextField> typingField_;
  static inline const World* endedIn_ = nullptr;
  static inline int64_t endedFrame_ = -1;
};

// `text` after a frame of typing: `erase` characters taken from its end, then `typed` added as far
// as `maxCharacters` code points allow. Characters are whole UTF-8 sequences; one that would pass
// the cap is left out whole.
std::string TypedText(std::string text, int erase, std::string_view typed, size_t maxCharacters);

// A root of widgets. Roots are drawn by sortingOrder (then in creation order): those below 0 behind
// the 3D scene (backdrops), the others over it. The screen look's bloom covers the scene and the
// roots marked `bloom`. A root object with widgets below it and no Canvas is drawn as a bloom root
// of order 0.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool bloom = true;
};

// Marks the widget whose rectangle is the area the other widgets leave free: the 3D scene's
// framed box is fitted into it (see Camera). It draws nothing.
class SceneFrame : public Component {};

// A group of widgets shown and hidden together.
class PanelGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksPointer = true;
  void Show(bool shown) {
    alpha = shown ? 1.0f : 0.0f;
    interactable = shown;
    blocksPointer = shown;
  }
};

}  // namespace engine

#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"

namespace engine {

// UI widgets are plain components: game code writes their state, the window draws it and feeds
// pointer and key events back through the callbacks. Headless runs simply do not draw them.

using Colour = glm::vec4;

// A callback list, as widgets raise events to several listeners.
template <class... Args>
class Signal {
 public:
  void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& l : copy) l(args...);
  }
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

// Placement on the screen, in pixels of the 1920 × 1080 reference screen: the widget's centre sits
// at the anchor point of its parent's rectangle, moved by anchoredPosition and by the object's local
// position (x, y); the object's local scale scales it and its children. An object without a
// RectTransform takes its parent's rectangle, moved by its local position.
class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 30.0f};
  glm::vec2 anchor{0.5f, 0.5f};
  bool fillParent = false;  // covers the parent's rectangle (moved by the offsets) whatever its size
};

enum class TextAlignment { Left, Centre, Right };

// Text and rich text. Inline sprite tags such as <sprite name="W"> are kept in the text as written.
// On a widget it wraps within its rectangle; on a scene object it is drawn in the object's x-y
// plane, readable from -z, fontSize / 48 units high.
class Text : public Component {
 public:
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
  std::string sprite;  // resource path of the picture; empty draws a plain rectangle
  Colour colour{1.0f};
  float fillAmount = 1.0f;
};

class Button : public Component {
 public:
  bool interactable = true;
  Signal<> onClick;
  void Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
  }
};

class Toggle : public Component {
 public:
  bool interactable = true;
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

class Slider : public Component {
 public:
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
  float value_ = 0.0f;
};

// A root of widgets. Roots are drawn by sortingOrder (then in creation order): those below 0 behind
// the 3D scene (backdrops), the others over it. The screen look's bloom covers the scene and the
// roots marked `bloom`. A root object with widgets below it and no Canvas is drawn as a bloom root
// of order 0.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool bloom = true;
};

// Arranges the children of its object in rows, left to right and top to bottom, in child order,
// ignoring their own positions.
class GridLayout : public Component {
 public:
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  int columns = 1;
};

// The pointer over a widget: enter and exit as it moves over the widget's rectangle, down when a
// press starts on it, up when that press ends (wherever), click when it ends over the widget.
// Buttons, toggles and sliders react to the pointer by themselves.
class PointerEvents : public Component {
 public:
  Signal<> onEnter;
  Signal<> onExit;
  Signal<> onDown;
  Signal<> onUp;
  Signal<> onClick;
  Signal<glm::vec2> onDrag;  // movement in reference pixels while a press that began here lasts
};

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

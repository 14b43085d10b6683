#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/Signal.h"

namespace engine {

// UI widgets are plain components: game code writes their state, the window draws it and feeds
// pointer and key events back through the callbacks. Headless runs simply do not draw them.

using Colour = glm::vec4;

// Placement on the screen, in pixels from the anchor.
class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 30.0f};
  glm::vec2 anchor{0.5f, 0.5f};
};

// Text and rich text. Inline sprite tags such as <sprite name="W"> are kept in the text as written.
class Text : public Component {
 public:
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

#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/PointerHandler.h"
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
  bool raycastTarget = false;  // catches the pointer, so widgets beneath it cannot be pressed
  std::string sprite;  // resource path of the picture; empty draws a plain rectangle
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

// A root of widgets. Roots are drawn by sortingOrder (then in creation order): those below 0 behind
// the 3D scene (backdrops), the others over it. The screen look's bloom covers the scene and the
// roots marked `bloom`. A root object with widgets below it and no Canvas is drawn as a bloom root
// of order 0.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool bloom = true;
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

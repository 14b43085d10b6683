#pragma once
#include "data/Enums.h"
#include "platform/Input.h"
#include "platform/Object.h"

namespace engine {
class Button;
}
class CubeController;

// Forwards the on-screen controls to the player control. A control acts as its bound key does, so
// while the tutorial holds the keyboard only the control it asks for acts.
class ButtonHandlers : public engine::Component {
 public:
  engine::Handle<CubeController> cubeController;
  // May stay empty: Start then adds no click listener.
  engine::Handle<engine::Button> myButton;

  void Start() override;
  void Update() override;

  void OnButtonPressed();
  void OnWPressed();
  void OnSPressed();
  void OnAPressed();
  void OnDPressed();
  void OnQPressed();
  void OnEPressed();
  void OnStepPressed();
  void OnPressed();
  void PerformSelectAction();

 private:
  void Press(ControlKeys control, engine::KeyCode letter);
  static bool Allowed(ControlKeys control);
};

/*
 * Passes button presses on to the cube controller. Start hooks the select handler to myButton's
 * click, while the letter handlers go through Press, which turns each into the matching key for
 * Move. Without a controller these calls do nothing.
 */
#include "mechanics/ButtonHandlers.h"

#include "data/DataManager.h"
#include "mechanics/CubeController.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/World.h"

void ButtonHandlers::Start() {
  if (!myButton) return;
  // The listener holds a handle instead of a bare this, so a click arriving after the component is
  // gone is ignored.
  engine::Handle<ButtonHandlers> self(this);
  myButton->onClick.AddListener([self] {
    if (self) self->OnButtonPressed();
  });
}

void ButtonHandlers::Update() {
  // The key is read from DataManager on each frame, so a changed selectKey takes effect at once.
  if (DataManager::instance && world().input.GetKeyDown(DataManager::instance->selectKey)) PerformSelectAction();
}

void ButtonHandlers::OnButtonPressed() {
  if (cubeController) cubeController->SelectCube();
}

void ButtonHandlers::Press(engine::KeyCode key) {
  if (cubeController) cubeController->Move(key);
}

void ButtonHandlers::OnWPressed() { Press(engine::KeyCode::W); }
void ButtonHandlers::OnSPressed() { Press(engine::KeyCode::S); }
void ButtonHandlers::OnAPressed() { Press(engine::KeyCode::A); }
void ButtonHandlers::OnDPressed() { Press(engine::KeyCode::D); }
void ButtonHandlers::OnQPressed() { Press(engine::KeyCode::Q); }
void ButtonHandlers::OnEPressed() { Press(engine::KeyCode::E); }

void ButtonHandlers::OnStepPressed() {
  if (cubeController) cubeController->ShowSteps();
}

void ButtonHandlers::OnPressed() {
  engine::Log::Info("Button pressed!");
  PerformSelectAction();
}

void ButtonHandlers::PerformSelectAction() { engine::Log::Info("Select action performed."); }

/*
 * Turns presses on the on-screen controls into calls on the cube controller. The direction
 * handlers all go through Press, which passes a fixed letter whatever key the player has bound;
 * the bound key matters only to Allowed, which asks the play state whether that key is locked.
 */
#include "mechanics/ButtonHandlers.h"

#include "data/DataManager.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/World.h"

void ButtonHandlers::Start() {
  if (!myButton) return;
  // The listener holds a handle instead of the bare pointer and tests it on each click, so a click
  // that comes after this component is gone does nothing.
  engine::Handle<ButtonHandlers> self(this);
  myButton->onClick.AddListener([self] {
    if (self) self->OnButtonPressed();
  });
}

void ButtonHandlers::Update() {
  if (DataManager::instance && world().input.GetKeyDown(DataManager::instance->selectKey)) PerformSelectAction();
}

// Without a play state or a data manager there is no lock to ask about, so the control counts as
// allowed.
bool ButtonHandlers::Allowed(ControlKeys control) {
  const PlayState* state = PlayState::instance.get();
  const DataManager* data = DataManager::instance.get();
  return !state || !data || !state->KeyLocked(data->BoundKey(control));
}

void ButtonHandlers::OnButtonPressed() {
  if (cubeController && Allowed(ControlKeys::Select)) cubeController->SelectCube();
}

void ButtonHandlers::Press(ControlKeys control, engine::KeyCode letter) {
  if (cubeController && Allowed(control)) cubeController->Move(letter);
}

void ButtonHandlers::OnWPressed() { Press(ControlKeys::Up, engine::KeyCode::W); }
void ButtonHandlers::OnSPressed() { Press(ControlKeys::Down, engine::KeyCode::S); }
void ButtonHandlers::OnAPressed() { Press(ControlKeys::Left, engine::KeyCode::A); }
void ButtonHandlers::OnDPressed() { Press(ControlKeys::Right, engine::KeyCode::D); }
void ButtonHandlers::OnQPressed() { Press(ControlKeys::Back, engine::KeyCode::Q); }
void ButtonHandlers::OnEPressed() { Press(ControlKeys::Front, engine::KeyCode::E); }

void ButtonHandlers::OnStepPressed() {
  if (cubeController) cubeController->ShowSteps();
}

void ButtonHandlers::OnPressed() {
  engine::Log::Info("Button pressed!");
  PerformSelectAction();
}

void ButtonHandlers::PerformSelectAction() { engine::Log::Info("Select action performed."); }

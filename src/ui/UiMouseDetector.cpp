/*
 * Passes one entry's pointer, focus and key events on to the menu, which keeps the selection
 * itself.
 */
#include "ui/UiMouseDetector.h"

#include "ui/MenuController.h"

void UiMouseDetector::OnPointerEnter() {
  if (MenuController::instance) MenuController::instance->CheckNowMode(nameOrder);
}

void UiMouseDetector::OnPointerDown(glm::vec2) {
  if (MenuController::instance) MenuController::instance->OnChooseNowMode();
}

void UiMouseDetector::OnFocus() {
  if (!MenuController::instance) return;
  MenuController::instance->SetNowMode(nameOrder);
  MenuController::instance->CheckNowMode(nameOrder);
}

void UiMouseDetector::OnSubmit(glm::vec2 centre) {
  // Selects first, because the press acts on the menu's current mode and not on nameOrder.
  OnFocus();
  OnPointerDown(centre);
}

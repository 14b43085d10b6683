/*
 * Gives the menus one place to show, hide, enable or disable the play scene's controls. On start
 * it registers itself with the MenuController, which then calls the two setters. Both go through
 * Buttons(), so they act on the same set.
 */
#include "ui/PlaySceneButtonManager.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "ui/MenuController.h"

void PlaySceneButtonManager::Start() {
  MenuController* menu = world().FindComponent<MenuController>(true);
  if (!menu) {
    engine::Log::Error("MenuController not found!");
    return;
  }
  menu->RegisterPlaySceneButtons(*this);
}

std::array<engine::GameObject*, 8> PlaySceneButtonManager::Buttons() const {
  // An unassigned handle yields a null pointer, so callers check each entry.
  return {buttonW.get(), buttonA.get(), buttonS.get(), buttonD.get(),
          buttonQ.get(), buttonE.get(), buttonSpace.get(), buttonSteps.get()};
}

void PlaySceneButtonManager::SetButtonsActive(bool isActive) {
  for (engine::GameObject* button : Buttons())
    if (button) button->SetActive(isActive);
  engine::Log::Info(fmt::format("Buttons active set to: {}", isActive ? "True" : "False"));
}

void PlaySceneButtonManager::SetButtonsInteractable(bool isInteractable) {
  for (engine::GameObject* button : Buttons())
    if (button)
      if (auto* control = button->GetComponent<engine::Button>()) control->interactable = isInteractable;
  engine::Log::Info(fmt::format("Buttons interactable set to: {}", isInteractable ? "True" : "False"));
}

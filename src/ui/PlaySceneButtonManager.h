#pragma once
#include <array>
#include <string_view>

#include "mechanics/ControlButtons.h"
#include "platform/Object.h"

// The play scene's eight on-screen controls, registered with the menus when the scene starts, so
// that the menus can show them again after hiding them.
class PlaySceneButtonManager : public engine::Component {
 public:
  // The controls' object names, in the order the menus and the tutorial name them.
  static constexpr std::array<std::string_view, 8> kButtonNames = kControlObjectNames;

  engine::Handle<engine::GameObject> buttonW, buttonA, buttonS, buttonD, buttonQ, buttonE, buttonSpace, buttonSteps;

  void Start() override;
  void SetButtonsActive(bool isActive);
  void SetButtonsInteractable(bool isInteractable);

 private:
  std::array<engine::GameObject*, 8> Buttons() const;
};

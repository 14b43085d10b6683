#pragma once
#include "platform/Animator.h"
#include "platform/Object.h"
#include "platform/Widgets.h"

// The parts of the play-scene overlay that a level's flow writes.
struct LevelOverlay {
  engine::Handle<engine::GameObject> IngameUI;
  engine::Handle<engine::GameObject> Volumes;
  engine::Handle<engine::Text> ingameLevelText;
  engine::Handle<engine::Text> TimerText;
  engine::Handle<engine::GameObject> countDownObj;
  engine::Handle<engine::Text> countDownText;
  engine::Handle<engine::Text> maxStepText;
  engine::Handle<engine::Animator> EndUiPopup;  // bool "isPopUp"
};

// What a level's flow tells the menus around play; the menu controller records itself here.
class LevelMenus {
 public:
  static inline engine::Handle<LevelMenus> instance;

  virtual void UpdateStepCountUi() = 0;
  virtual void PauseGame() = 0;
  virtual void LevelEnd(bool isSuccess) = 0;
  virtual void ChangeBackgroundImage(bool reloadBackground) = 0;
  virtual LevelOverlay Overlay() const = 0;
  // The overlay's clock alone (null for none): it is asked every frame, and the whole overlay is eight handles.
  virtual engine::Text* ClockText() const = 0;

 protected:
  ~LevelMenus() = default;
};

#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "dialogue/LevelBackdrop.h"
#include "platform/Animator.h"
#include "platform/Object.h"
#include "platform/Widgets.h"
#include "tasks/LevelMenus.h"

// The persistent owner of every menu and of the play-scene overlay.
class MenuController : public engine::Component, public LevelMenus, public LevelBackdrop {
 public:
  static engine::Handle<MenuController> instance;

  // Play-scene overlay
  engine::Handle<engine::GameObject> IngameUI;
  engine::Handle<engine::Text> ingameLevelText;
  engine::Handle<engine::Text> stepText;
  engine::Handle<engine::GameObject> Volumes;
  engine::Handle<engine::GameObject> LevelPauseUi;
  engine::Handle<engine::GameObject> LevelPauseUi_Bloom;
  // Level clock, countdown and step limit, written by the level's timers.
  engine::Handle<engine::Text> TimerText;
  engine::Handle<engine::GameObject> countDownObj;
  engine::Handle<engine::Text> countDownText;
  engine::Handle<engine::Text> maxStepText;

  // Result pop-up
  engine::Handle<engine::GameObject> LevelEndUi;
  engine::Handle<engine::Animator> EndUiPopup;  // bool "isPopUp"
  engine::Handle<engine::Text> levelEndTextWin;
  engine::Handle<engine::Text> levelEndTextLose;
  engine::Handle<engine::Text> timeUsedInGame;
  engine::Handle<engine::Text> stepUsedInGame;
  engine::Handle<engine::Button> nextLevelButton;
  engine::Handle<engine::Button> restartLevelButton_End;
  engine::Handle<engine::Button> returnToLevelMapButton;

  // Each panel exists on both UI roots; a panel switch sets all ten groups.
  engine::Handle<engine::PanelGroup> mainSceneGroup;
  engine::Handle<engine::PanelGroup> optionsSceneGroup;
  engine::Handle<engine::PanelGroup> levelmapSceneGroup;
  engine::Handle<engine::PanelGroup> playSceneGroup;
  engine::Handle<engine::PanelGroup> endSceneGroup;
  engine::Handle<engine::PanelGroup> mainSceneGroup_NoBloom;
  engine::Handle<engine::PanelGroup> optionsSceneGroup_NoBloom;
  engine::Handle<engine::PanelGroup> levelmapSceneGroup_NoBloom;
  engine::Handle<engine::PanelGroup> playSceneGroup_NoBloom;
  engine::Handle<engine::PanelGroup> endSceneGroup_NoBloom;

  bool isShowVideo = false;  // the end panel has just been shown

  // Level background
  engine::Handle<engine::Image> gameBackground;
  std::string levelBlurBackground;  // picture for gameBackground while a level is played

  void Awake() override;

  void UpdateStepCountUi() override;
  void PauseGame() override;
  // The eight on-screen controls, looked up by name among the active objects: a control hidden
  // this way is not found again by name.
  void HideGameButtons();
  void UpdateButtonsVisibility(bool isVisible);
  // The overlay on or off, then the controls with it.
  void SetIngameUIVisibility(bool isVisible);
  void LevelEnd(bool isSuccess) override;
  // Leaves play, or the end panel, for the level map.
  void ReturnToLevelmapPanel();
  void ToLevelmapPanel();
  // Fades the level's blurred background in after a story scene changed the background.
  void ChangeBackgroundImage(bool reloadBackground) override;
  LevelOverlay Overlay() const override;
  engine::Handle<engine::Image> GameBackground() const override { return gameBackground; }
  void SetLevelBlurBackground(std::string picture) override { levelBlurBackground = std::move(picture); }

 private:
  // Shows the given groups and hides the other ones of the ten.
  void ShowOnlyGroups(std::initializer_list<engine::PanelGroup*> shown);
  engine::GameObject* FindGameButton(std::string_view name) const;
};

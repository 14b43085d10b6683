#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "data/Enums.h"
#include "data/ProgressRecords.h"
#include "dialogue/LevelBackdrop.h"
#include "platform/Animator.h"
#include "platform/LocalizedText.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/VideoPlayer.h"
#include "platform/Widgets.h"
#include "tasks/LevelMenus.h"

class PlaySceneButtonManager;
class PlaybackBar;

// The persistent owner of every menu: the main menu, the level map, the options, the play-scene
// overlay with the pause menu, the result pop-up and the end panel. It lives across scene loads,
// so the selected entry, the level-map page and the flags of the end sequence carry over.
class MenuController : public engine::Component, public LevelMenus, public LevelBackdrop {
 public:
  static engine::Handle<MenuController> instance;
  static constexpr engine::Colour kStarUnearned{1.0f, 1.0f, 1.0f, 0.25f};
  static constexpr float kResultButtonOffset = 210.0f;  // the result pop-up's two buttons, from its middle

  enum class SelectionMode : int32_t { StartGame = 0, Options = 1, Questionnaire = 2, ExitGame = 3 };

  // ---- Main menu ----
  engine::Handle<engine::Text> startgameTMP, optionsTMP, questionnaireTMP, exitgameTMP;
  engine::Handle<engine::GameObject> selectionIcon;
  glm::vec2 startPos{-420, 174}, optPos{-420, 74}, quesPos{-420, -26}, quesPos1{-420, -26}, exitPos{-420, -126};
  engine::Handle<engine::Text> versionText;
  engine::Handle<engine::GameObject> ExitWindow;
  engine::Handle<engine::Toggle> DontShowAgain;
  engine::Handle<engine::Button> ExitConfirm, CheckQuestionnaire;
  std::string cheatCode;
  float cheatTime = 0.0f;

  // Each panel exists on both UI roots; a panel switch sets all ten groups.
  engine::Handle<engine::PanelGroup> mainSceneGroup, optionsSceneGroup, levelmapSceneGroup, playSceneGroup,
      endSceneGroup;
  engine::Handle<engine::PanelGroup> mainSceneGroup_NoBloom, optionsSceneGroup_NoBloom, levelmapSceneGroup_NoBloom,
      playSceneGroup_NoBloom, endSceneGroup_NoBloom;
  engine::Handle<engine::GameObject> Volumes;  // its local x selects the screen look

  // ---- Level map ----
  engine::Handle<engine::GameObject> levelMap, pagesContent, pagesDotContent;
  engine::Template pageLevelTemplate, pageDotTemplate, unlockLevelTemplate, lockLevelTemplate;
  engine::Handle<engine::Button> levelBackButton, nextPageButton, lastPageButton;
  bool isChangePage = false;
  int32_t currentLevelPage = 0;
  float changeDest = 0.0f;
  float smoothLerp = 2.5f;
  engine::Handle<engine::GameObject> levelContentWindow, levelContentWindow_Bloom;
  engine::Handle<engine::Text> levelText, levelContents, timeRecordText, stepRecordText;
  engine::Handle<engine::Animator> rollDown, rollDownTitle;  // bool "isRollDown"
  engine::Handle<engine::Button> cancelContentButton, levelConfirmButton;
  engine::Handle<engine::Button> levelWatchButton;  // shown when the level has a best run to watch
  engine::Handle<engine::GameObject> levelContentPopup;
  engine::Handle<engine::Button> openLeaderboardButton, closeLeaderboardButton;
  engine::Handle<engine::GameObject> levelLeaderboardWindow;
  engine::Handle<engine::Button> timeLeaderboardButton, stepLeaderboardButton;
  engine::Handle<engine::Text> currentUserLevelRecord;
  engine::Handle<engine::GameObject> leaderboardContent;
  engine::Template leaderboardRowTemplate;
  engine::Handle<engine::GameObject> pwContentPopup;
  engine::Handle<engine::Text> inputPW;
  engine::Handle<engine::Button> PWButton, cancelPWButton;
  // A press on a locked tile says here which level opens it.
  engine::Handle<engine::Text> lockedLevelText;
  static constexpr float kLockedLevelSeconds = 3.0f;
  // The description's best time and steps, or the note that the level was never won.
  engine::Handle<engine::GameObject> levelRecordRows;
  engine::Handle<engine::Text> notPlayedText;

  // ---- Options and key settings ----
  engine::Handle<engine::Slider> musicSlider, soundSlider, cameraSlider;
  engine::Handle<engine::Button> langButton, optionsConfirmButton;
  // Each shows its setting's value and steps it on a click.
  engine::Handle<engine::Button> fullScreenButton, textSizeButton, reducedMotionButton, glowButton,
      colourBlindButton;
  engine::Handle<engine::Button> controlButton, controlConfirmButton, controlDefaultButton;
  engine::Handle<engine::GameObject> OptionPage, OptionPage_NoBloom, KeySettingPage, KeySettingPage_NoBloom;
  engine::Handle<engine::Button> UpButton, DownButton, LeftButton, RightButton, FrontButton, BackButton,
      SelectButton, ShowStepButton, UndoButton, RestartButton, OrbitLeftButton, OrbitRightButton, HintButton;
  engine::Handle<engine::Text> UpText, DownText, LeftText, RightText, FrontText, BackText, SelectText, ShowStepText,
      UndoText, RestartText, OrbitLeftText, OrbitRightText, HintText;
  engine::Handle<engine::Text> UpInfo, DownInfo, LeftInfo, RightInfo, FrontInfo, BackInfo, SelectInfo, ShowStepInfo,
      UndoInfo, RestartInfo, OrbitLeftInfo, OrbitRightInfo, HintInfo;
  bool isSettingControlButton = false;

  // ---- Play-scene overlay and pause ----
  engine::Handle<engine::GameObject> IngameUI;
  engine::Handle<engine::Text> stepText, ingameLevelText;
  // Level clock, countdown and step limit, written by the level's timers.
  engine::Handle<engine::Text> TimerText;
  engine::Handle<engine::GameObject> countDownObj;
  engine::Handle<engine::Text> countDownText, maxStepText;
  engine::Handle<engine::Button> BackToLevelMapButton, PauseButton;
  engine::Handle<PlaybackBar> playbackBar;  // over the board while a best run plays back
  engine::Handle<PlaySceneButtonManager> playSceneButtonManager;
  engine::Handle<engine::GameObject> buttonW, buttonA, buttonS, buttonD, buttonQ, buttonE, buttonSpace, buttonSteps;
  engine::Handle<engine::GameObject> LevelPauseUi, LevelPauseUi_Bloom, HelpInfoUi;
  engine::Handle<engine::Button> restartLevelButton, pauseOptionsButton, pauseHelpInfoButton, closeHelpInfoButton,
      pauseToMenuButton, pauseCancelButton;
  engine::Handle<engine::LocalizedText> helpText;  // names the keys as bound

  // ---- Result pop-up and what follows the last level ----
  engine::Handle<engine::GameObject> LevelEndUi;
  engine::Handle<engine::Animator> EndUiPopup;  // bool "isPopUp"
  engine::Handle<engine::Text> levelEndTextWin, levelEndTextLose, timeUsedInGame, stepUsedInGame;
  engine::Handle<engine::Button> nextLevelButton, restartLevelButton_End, returnToLevelMapButton;
  engine::Handle<engine::GameObject> QuestionnaireWindow;
  engine::Handle<engine::Text> questionnaire10, questionnaire15;
  engine::Handle<engine::Button> ToQuestionnaire, NextLevelConfirm;
  // A win's figures: the stars earned, and time and steps against the best and the targets; a
  // loss says why instead.
  engine::Handle<engine::GameObject> resultFigures;
  std::array<engine::Handle<engine::Image>, 3> resultStars;
  engine::Handle<engine::Text> timeDetailInGame, stepDetailInGame, newBestText, levelEndReason;
  engine::Handle<engine::Text> hintsUsedInGame;  // shown only when the run was shown hints
  // The end panel stays until this button takes the player to the level map.
  engine::Handle<engine::Button> endContinueButton;
  engine::Handle<engine::Text> TBC;
  engine::Handle<engine::Image> backgroundTBC;
  bool isShowVideo = false;  // the end panel has just been shown
  engine::Handle<engine::GameObject> VideoObject;
  engine::Handle<engine::VideoPlayer> videoPlayer;
  engine::Handle<engine::Image> gameBackground;
  std::string levelBlurBackground;  // picture for gameBackground while a level is played
  std::string menuBackground;       // picture for gameBackground behind the menus

  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- Main menu ----
  int32_t NowMode() const { return _nowMode; }
  void SetNowMode(int32_t value);
  void CheckNowMode(int32_t value);
  // The level editor over the main menu, on a new stage.
  void OpenEditor();
  void CloseEditor();
  // Plays the level text from the editor, as a level of no number that records nothing; leaving
  // it in any way (the level map, the main menu, the next level) returns to the editor as it was.
  // Why it cannot be played, or none.
  std::optional<std::string> TestEditorLevel(const std::string& levelText);
  bool testingEditorLevel = false;
  // Back to the editor when a tested level is left; false when no test is under way.
  bool LeaveTestToEditor();
  engine::Handle<engine::Button> createButton;
  engine::Handle<engine::GameObject> EditorWindow;
  void OnChooseNowMode();
  void ToMainPanel();
  void GoQuestionnaire(const engine::Handle<engine::GameObject>& window);
  void ShowAgainToggle();
  void ExitGame();
  static std::string GetLanguageCode(Language language);
  engine::Routine RefreshUIRoutine();

  // ---- Level map ----
  void ToLevelmapPanel();
  void LoadLevelmapUI();
  void ChangeLevelMapPage(bool isNext);
  // Shows the page at once, without the slide.
  void ShowLevelMapPage(int32_t page);
  void ChangePageAnimation(float dest);
  void ShowLevelContent(bool isShow, bool needSound);
  // Leaves play, or the end panel, for the level map.
  void ReturnToLevelmapPanel();
  void ShowLeaderboardWindow();
  void HideLeaderboardWindow();
  void ShowTimeLeaderboard();
  void ShowStepLeaderboard();
  // Says for a while which level opens the locked level `level` (its tile shakes itself).
  void ShowLockedLevel(int32_t level);
  // The password pop-up is present but nothing opens it, and levels have no passwords.
  void ShowLevelPWContent(bool isShow);
  void ConfirmPWandPlay() {}

  // ---- Options and key settings ----
  void ToOptionPanel();
  void OptionsCancel();
  void OnMusicValueChange();
  void OnSoundValueChange();
  void OnCameraValueChange(float value);
  void OnLanguageValueChange() { ChangeLanguage(1); }
  // The next language (`step` 1) or the one before (-1), in the order of `Language`.
  void ChangeLanguage(int32_t step);
  void OnKeyValueChange(std::string_view str);
  void SetKeyDefault();
  void SetKey(ControlKeys CK, engine::Handle<engine::Button> keybutton);
  engine::Routine KeySettings(ControlKeys CK, engine::Handle<engine::Button> keybutton);
  // Each key button's label names the key its control is bound to.
  void RefreshKeyTexts();
  // The access settings: each click steps one and keeps it.
  void OnFullScreenChange();
  void OnTextSizeChange();
  void OnReducedMotionChange();
  void OnGlowChange();
  void OnColourBlindChange();
  // Each access button's label shows its setting's value.
  void RefreshAccessTexts();

  // ---- Play-scene overlay and pause ----
  void ToPlayPanel(bool forcePW);
  // Into the current level to watch its best run played back.
  void WatchBestRun();
  void SetupUIGroups();
  void ShowIngameUIAndButtons();
  void HideIngameUIAndButtons();
  // The overlay on or off, then the controls with it.
  void SetIngameUIVisibility(bool isVisible);
  void UpdateButtonsVisibility(bool isVisible);
  // The eight on-screen controls by name, among the active objects: a control hidden this way is
  // not found again by name; only the play scene's button manager can show it again.
  void ShowGameButtons();
  void ActivateGameButtons();
  void HideGameButtons();
  void DisableAllGameButtons();
  void RegisterPlaySceneButtons(PlaySceneButtonManager& manager);
  void OnSceneChanged(std::string_view sceneName);
  void StartGame();
  engine::Routine ReInitializeUIAndButtons();
  void PauseGame() override;
  void PauseCancel();
  void ShowPauseUI();
  void SetHelpInfoWindow(bool isOpen);
  void UpdateStepCountUi() override;
  engine::Routine InitializePlayScene();
  engine::Routine InitializeButtonsAfterSceneLoad();
  engine::Routine ShowIngameUIWhenGameStarts();

  // ---- Level end and results ----
  void LevelEnd(bool isSuccess) override;
  void ToNextLevel(bool showQuestionnaire);
  void CloseIngameQuestionnaire();
  void RestartLevel();
  void ReturnToMenuPanel();
  void ToEndPanel();
  engine::Routine ToBeContinuedAnimation(std::string s);
  void PlayEndVideo();
  void OnVideoPrepared();
  // Fades the music out, plays the end video nearly to its end, then back to the main menu. Nothing
  // in the game plays it yet.
  engine::Routine VideoPlayToEnd(engine::Handle<engine::VideoPlayer> video);
  void HideEndGameButtons();
  // Fades the level's blurred background in after a story scene changed the background.
  void ChangeBackgroundImage(bool reloadBackground) override;
  LevelOverlay Overlay() const override;
  engine::Text* ClockText() const override { return TimerText.get(); }
  engine::Handle<engine::Image> GameBackground() const override { return gameBackground; }
  void SetLevelBlurBackground(std::string picture) override { levelBlurBackground = std::move(picture); }
  void SetBackgroundImage(std::string_view sprite);
  // The background the level plays on, behind its description and then in play.
  void ShowLevelBackground(int32_t level);

 private:
  struct KeyButton {
    ControlKeys control;
    engine::Handle<engine::Button> MenuController::*button;
    engine::Handle<engine::Text> MenuController::*label;
  };
  static const std::array<KeyButton, 13> kKeyButtons;

  void BindControls();
  // Puts the play interface away and loads the empty backdrop.
  void LeavePlay();
  void PhraseStep(std::string_view phrase, void (MenuController::*onMatch)());
  void UnlockEverything();
  void WinLevel();
  void PlaySceneKeys();
  bool RestartKeyDown() const;
  // The guide's lines again, after their language or the keys they name changed.
  void ReloadGuideLines();
  void OpenQuestionnaireAddress() const;
  // Shows the given groups and hides the other ones of the ten.
  void ShowOnlyGroups(std::initializer_list<engine::PanelGroup*> shown);
  void MoveVolumes(float x);
  void StartPanelFade();
  void SetGameButtonsByName(bool active, bool interactable, std::string_view foundLog, std::string_view missingLog);
  void SetKeyButtonColour(const engine::Handle<engine::Button>& button, bool waiting);
  void ShowLeaderboard(RecordOrder order);
  engine::Routine HideLockedLevelText();
  void ShowResultFigures();
  void RefreshHelpKeys();
  void MarkLevelMapPage(int32_t page);

  int32_t _nowMode = 0;
};

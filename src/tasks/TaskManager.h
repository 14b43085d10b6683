#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "dialogue/DialogueListener.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"
#include "tasks/LevelMenus.h"

class PlayState;

// Runs a level: starts it once the board is built and the dialogue step has ended, walks its task
// flow batch by batch (repeating the sections its timeline loops over), keeps the level clock and
// the level's events, teaches the controls on the first level and ends the level.
// Play and the dialogue reach it through the scene's play state and the dialogue's listener; it
// reaches the menus through LevelMenus. The first one created stays the instance.
class TaskManager : public engine::Component, public DialogueListener {
 public:
  static engine::Handle<TaskManager> instance;

  // ---- Task flow ----
  std::vector<TimelineData> taskTimelineList;  // the level's loops, enclosing ones first
  std::vector<TimelineData> taskStack;  // loops in progress, innermost last; their counts run down
  int32_t currentLayer = 0;
  int32_t lastPopIndex = 0;
  std::shared_ptr<BatchData> proceedingBatch;  // none when no batch is in progress
  bool isProceeding = false;                   // judge the batch in the next frame
  bool isGameEnd = false;
  bool timeRanOut = false;  // the countdown ended the level: the reason a loss gives
  bool isReloadBackground = false;  // a story scene changed the background
  int32_t cleanCount = 0;           // removed cubes that the batch's Clean events count

  // ---- Level events and timers ----
  // Accumulated frame by frame, in double: a float stops advancing after about 145 hours.
  double Timer = 0.0;     // level time, seconds
  double timerMOK = 0.0;  // since the guide character last spoke
  float timerMOK_CD = 15.0f;
  int32_t countDownNum = 0;
  bool isMoveRandomEvent = false;
  int32_t MoveRandomEventStep = 0;
  int32_t tempCount = 0;  // the step count that placed the last random cube
  std::vector<int32_t> globalCubeList;  // RandomCubeType values the random cubes are drawn from
  std::string cubePrototype = "Board/Cube";  // template of a random cube

  // ---- Tutorial ----
  int32_t tutorialIndex = 0;
  engine::Handle<engine::Image> tutorialImage;  // the highlight laid over a control
  std::map<std::string, std::string, std::less<>> buttonSprites;  // control name to picture
  std::map<std::string, engine::Handle<engine::RectTransform>, std::less<>> buttonRects;

  void Awake() override;
  void OnDialogueEnded(bool hasDialogue) override;
  void OnGuideSpoke() override;
  void Start() override;
  void Update() override;

  // ---- Level start, flow and end ----
  void InitTask();
  void InitTaskWithoutDialogue();
  void StartTask();
  void StopTask(bool isWin);
  void CheckDialoguesEnd();
  void CheckProceedingTask();
  bool CheckCubeEvent();
  void CheckNextStack();
  void DoNextTask();
  void TimelineRearrange();
  void TaskStackArrange();
  void AttachData();
  void InitGroupEvent();

  // ---- Level events and timers ----
  void CheckGlobalEvent();
  bool CheckGroupEvent();
  // A cube of this kind left the board for good.
  void CleanEvent(CubeType cubeType);
  engine::Routine CountDownEvent();
  void MoveRandomEvent(int32_t steps);
  void RandomCube();
  void TimerStart();
  void TimerUpdate();
  std::string FormatTime() const;

  // ---- Tutorial ----
  void TutorialTask();
  // The line of the step under way once more, after the lines were read again.
  void SayTutorialLineAgain();
  void InitializeButtonSprites();
  void InitializeButtonRects();
  void ShowTutorialImage(std::string_view buttonName);
  void HideTutorialImage();
  engine::Routine PulseImage();
  // Ends in the frame after the named control was used; another press meanwhile pulses the
  // highlight again, to show where to press.
  engine::Routine WaitForButtonClick(std::string buttonName);
  // The named control was used this frame: its bound key went down (a controller presses the
  // bound keys), or its on-screen button was clicked.
  bool IsButtonClicked(std::string_view buttonName);

 private:
  void ListenTo(PlayState& state);
  static PlayState& Play();
  bool LoadLevel();
  int32_t FlowPosition(const std::shared_ptr<BatchData>& batch) const;
  void PushLoopsAtProceedingBatch();
  engine::Routine EndLevel(bool isWin);
  engine::Routine Tutorial();
  void StopTutorial();
  void SayTutorialLine(size_t index);
  void ShowClock(engine::Text& text);
  // A key went down, or the pointer was let go, this frame.
  bool AnyPress() const;
  void KeepHighlightWithControl();
  void ListenToControl(engine::GameObject& button, std::string_view name);

  std::optional<glm::vec3> pulseRestScale_;  // the highlight's own scale while a pulse runs
  std::string clickedControl_;                // the on-screen control clicked since the last look
  engine::Handle<engine::RectTransform> highlighted_;  // the control the highlight lies on, if shown
  int32_t shownClockSeconds_ = -1;
  std::string shownClockText_;
};

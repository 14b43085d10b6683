/*
 * Carries a level from loading to its end. InitTask or InitTaskWithoutDialogue loads it, StartTask
 * resets the attempt, and Update then drives the clock, the batch checks and the random cubes. A
 * request to judge the batch in progress is just the flag isProceeding, which CheckProceedingTask
 * answers from Update. CheckNextStack then moves on, round a loop of taskStack or along the batch
 * flow, until DoNextTask finds the end batch passed and wins the level. A countdown and the first
 * level's tutorial run beside this as routines and share Timer, isGameEnd and the PlayState locks
 * with it.
 */
#include "tasks/TaskManager.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "data/CubePrototypes.h"
#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "dialogue/DialogueManager.h"
#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/StageBuilder.h"
#include "mechanics/ControlButtons.h"
#include "mechanics/PlayState.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"

engine::Handle<TaskManager> TaskManager::instance;

namespace {

// The tutorial explains the controls in its own order.
constexpr std::array<std::string_view, kControlNames.size()> kTutorialSteps = {"W", "S", "D", "A", "Q", "E", "Space", "Steps"};

// Clean events enable kinds by index: the first indices follow RandomCubeType by name, any further
// index is the CubeType of that number.
bool CleanIndexNames(size_t index, CubeType cubeType) {
  // Names are compared and not numbers, since the two enums need not number a kind alike.
  if (index < EnumNames<RandomCubeType>::names.size())
    return ToString(cubeType) == EnumNames<RandomCubeType>::names[index];
  return static_cast<size_t>(cubeType) == index;
}

// "mm:ss" of whole seconds; minutes take as many digits as they need.
// At least two digits, the sign in front of them: -1 gives "-01".
std::string TwoDigits(int64_t n) { return n < 0 ? fmt::format("-{:02}", -n) : fmt::format("{:02}", n); }

std::string ClockText(double seconds) {
  // Cut off, not rounded: 125.9 becomes 125 and reads "02:05".
  const auto whole = static_cast<int64_t>(seconds);
  return TwoDigits(whole / 60) + ":" + TwoDigits(whole % 60);
}

// A cell condition: a hitbox needs its cube still there with the reached flag as asked; otherwise
// the cube must be gone (or there never was one).
bool ConditionHolds(const CubeDataInfo& info) {
  engine::GameObject* target = info.targetObject.get();
  if (!info.isHitbox) return target == nullptr;
  const Cube* cube = target ? target->GetComponent<Cube>() : nullptr;
  return cube && cube->isEvent == info.isEventTriggered;
}

// Every cell a cube of the board stands in or a push in progress will still pass through: while
// the push runs, its water and wood cubes may slide on after the step was counted.
std::vector<glm::ivec3> CellsHeldByCubes(const PlayState& play) {
  std::vector<glm::ivec3> cells;
  auto hold = [&](const Cube& cube, bool moving) {
    const std::vector<glm::ivec3> held = cube.HeldCells(moving);
    cells.insert(cells.end(), held.begin(), held.end());
  };
  if (StageBuilder::instance)
    for (engine::GameObject* holder : {StageBuilder::instance->CubeGroups(), StageBuilder::instance->CubesMadeInPlay()})
      if (holder)
        for (const Cube* cube : holder->GetComponentsInChildren<Cube>(true)) hold(*cube, false);
  // Cubes still on their way are asked again for the cells ahead of them. A cell may be listed
  // twice, which makes no difference to the search in RandomCube.
  if (play.staticPredict)
    for (const auto* list : {&play.WaterCubes, &play.WoodCubes})
      for (const engine::Handle<Cube>& cube : *list)
        if (cube && !cube->moveDone) hold(*cube, true);
  return cells;
}

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

// The steps the level's third star asks for ("★★★ ≤ 6"); nothing when it asks none.
std::string ThreeStarSteps() {
  const DataManager* data = DataManager::instance.get();
  const std::optional<StarTargets> targets = data ? data->TargetsOf(data->currentLevel) : std::nullopt;
  if (!targets || !targets->HasSteps()) return "";
  return engine::Localization::Format("play.threeStars", {fmt::format("{}", targets->steps)});
}

void PlaySound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

// Without menus the result holds null handles, so callers test a handle before they use it.
LevelOverlay Overlay() { return LevelMenus::instance ? LevelMenus::instance->Overlay() : LevelOverlay{}; }

void GuideSays(MOK_Types mood, std::string line) {
  if (DialogueManager::instance) DialogueManager::instance->ShowDialogueMOK(mood, std::move(line), false);
}

}  // namespace

// The first TaskManager to wake becomes the instance; a later one returns before it registers as
// dialogue listener or listens to play.
void TaskManager::Awake() {
  if (instance) return;
  instance = this;
  DialogueListener::instance = engine::Handle<DialogueListener>(this, *this);
  if (PlayState::instance) ListenTo(*PlayState::instance);
}

// What play asks of the flow and of the menus comes through the scene's play state.
void TaskManager::ListenTo(PlayState& state) {
  // The listeners hold a handle and test it, because the play state may call them after this
  // object is gone.
  engine::Handle<TaskManager> self(this);
  state.batchCheckDue.AddListener([self] {
    if (self) self->isProceeding = true;
  });
  state.cubeRemoved.AddListener([self](CubeType kind) {
    if (self) self->CleanEvent(kind);
  });
  state.sceneLoaded.AddListener([self] {
    if (self) self->InitTask();
  });
  state.stepTaken.AddListener([self] {
    if (self && LevelMenus::instance) LevelMenus::instance->UpdateStepCountUi();
  });
  state.pauseAsked.AddListener([self] {
    if (self && LevelMenus::instance) LevelMenus::instance->PauseGame();
  });
}

// Kept for the next StartTask, which hands it to ChangeBackgroundImage.
void TaskManager::OnDialogueEnded(bool hasDialogue) { isReloadBackground = hasDialogue; }

void TaskManager::OnGuideSpoke() { timerMOK = 0.0; }

// Callers need a live PlayState: the instance is dereferenced as it is.
PlayState& TaskManager::Play() { return *PlayState::instance; }

void TaskManager::Start() {
  InitializeButtonSprites();
  InitializeButtonRects();
}

// The end of the dialogue is looked for before the batch check, so a level started in this frame
// has its first batch judged in the same frame.
void TaskManager::Update() {
  TimerUpdate();
  CheckDialoguesEnd();
  CheckProceedingTask();
  MoveRandomEvent(MoveRandomEventStep);
}

// ---- Level start, flow and end ----

void TaskManager::InitTask() {
  // Hidden until StartTask shows it again, once the dialogue is over.
  if (const LevelOverlay ui = Overlay(); ui.Volumes) ui.Volumes->SetActive(false);
  Play().isGamePause = false;
  if (!LoadLevel()) return;
  // The dialogue goes by the level number as text, "3" for level 3. When it ends,
  // CheckDialoguesEnd starts the level.
  if (DialogueManager::instance)
    DialogueManager::instance->InitDialogue(std::to_string(DataManager::instance->currentLevel));
}

void TaskManager::InitTaskWithoutDialogue() {
  Play().isGamePause = false;
  if (LoadLevel()) StartTask();
}

// A level that cannot be read or built is not started: playing on would use the previous level's records.
bool TaskManager::LoadLevel() {
  DataManager* data = DataManager::instance.get();
  StageBuilder* objects = StageBuilder::instance.get();
  // The order matters: the stage is set up after the level file has been read, and InitGame is not
  // called when the reading fails.
  if (!data || !objects || !data->LoadLevelFile() || !objects->InitGame()) {
    engine::Log::Error(fmt::format("Level {} is not started", data ? data->currentLevel : 0));
    return false;
  }
  if (LevelMenus::instance) LevelMenus::instance->UpdateStepCountUi();
  return true;
}

void TaskManager::CheckDialoguesEnd() {
  if (!DialogueManager::isEndDialogues) return;
  // Cleared first, so the end of one dialogue starts the level once and not again on the next
  // frame.
  DialogueManager::isEndDialogues = false;
  StartTask();
}

void TaskManager::StartTask() {
  DataManager* data = DataManager::instance.get();
  if (!data) {
    engine::Log::Error("StartTask: there is no DataManager");
    return;
  }
  // A restart goes straight to running: an end still under way belongs to the attempt before.
  StopRoutine("StopTask");
  LevelMenus* menu = LevelMenus::instance.get();
  const LevelOverlay ui = Overlay();
  if (ui.EndUiPopup) ui.EndUiPopup->SetBool("isPopUp", false);
  if (menu) menu->ChangeBackgroundImage(isReloadBackground);
  if (ui.Volumes) ui.Volumes->SetActive(true);
  if (DialogueManager::instance) {
    DialogueManager::instance->ClearDialogue();
    DialogueManager::instance->isGuideSilent = false;
    GuideSays(MOK_Types::random, "");
  }
  // Rebuilds the loop list and the stack of loops that open the level; CheckNextStack below may
  // already need both.
  TimelineRearrange();

  isMoveRandomEvent = false;
  isProceeding = true;
  isGameEnd = false;
  timeRanOut = false;
  // The search for loops starts at the head of the list again. A value left from the attempt
  // before would skip the loops in front of it.
  lastPopIndex = 0;
  InitGroupEvent();
  proceedingBatch = data->batchFlow.startBatch;

  data->CreateArrayData();
  data->CopyArrayData();
  if (StageBuilder::instance) StageBuilder::instance->StartGame();
  if (ui.IngameUI) ui.IngameUI->SetActive(true);
  SetText(ui.ingameLevelText, fmt::format("Lv: {}", data->currentLevel));

  // Comes after StartGame, because the conditions are bound to the cubes found on the board at
  // this moment.
  AttachData();
  CheckGlobalEvent();
  // May follow the start of the countdown, as that routine waits before it first reads Timer.
  TimerStart();
  PlayState& state = Play();
  state.PlayerCanMove = true;
  // The start batch is passed at once when it has no cube conditions, whatever its events.
  if (proceedingBatch->batchContentList.empty()) CheckNextStack();

  // On level 1 the tutorial closes the locks and opens them at its end; on other levels they are
  // opened here.
  if (data->currentLevel == 1) {
    TutorialTask();
  } else {
    state.forceMouseLock = false;
    state.forceKeyboardLock = false;
    if (DialogueManager::instance) DialogueManager::instance->forceMOKLock = false;
  }
  state.playStarted.Invoke();
}

void TaskManager::StopTask(bool isWin) {
  // The level ends once: a countdown running out as the last batch completes must not end it again.
  if (isGameEnd) return;
  StartRoutine(EndLevel(isWin), "StopTask");
}

engine::Routine TaskManager::EndLevel(bool isWin) {
  // Set before the wait: it halts the clock, makes the countdown leave and turns down a second
  // StopTask during the half second in which the board is still shown.
  isGameEnd = true;
  Play().PlayerCanMove = false;
  co_await engine::Seconds(0.5f);
  proceedingBatch = nullptr;
  isProceeding = false;
  if (StageBuilder::instance) StageBuilder::instance->HideAllObjects();
  // Timer has stood still since isGameEnd was set, so the stored time leaves out the half-second
  // wait. A lost level stores nothing.
  if (isWin && DataManager::instance) DataManager::instance->UpdateUserData(Timer, Play().stepCount);
  if (LevelMenus::instance) LevelMenus::instance->LevelEnd(isWin);
  PlaySound(isWin ? "levelSuccess" : "levelFailed");
}

// Judges the batch in two steps, first the Clean counts and then the cube conditions. When either
// falls short the request is dropped, and the batch stays in progress until a new check is asked
// for.
void TaskManager::CheckProceedingTask() {
  // Without a batch in progress there is nothing to judge; the request waits for the next level start.
  if (!isProceeding || !proceedingBatch) return;
  if (!CheckGroupEvent()) {
    isProceeding = false;
    return;
  }
  const bool passed = CheckCubeEvent();
  // Cleared before CheckNextStack, which raises the flag again for the batch it moves to. Clearing
  // it afterwards would lose that request.
  isProceeding = false;
  if (passed) CheckNextStack();
}

bool TaskManager::CheckCubeEvent() {
  if (!proceedingBatch) return true;
  for (const auto& content : proceedingBatch->batchContentList) {
    if (!content) continue;
    std::shared_ptr<CubeGroup> group =
        DataManager::instance ? DataManager::instance->GetCubeGroupByName(content->cubeGroupName) : nullptr;
    // A group the level has with isInitItem false passes the batch at this point: the contents
    // before it have held, and those after it are not looked at.
    if (group && !group->isInitItem) return true;
    for (const CubeDataInfo& info : content->cubeInfoList)
      if (!ConditionHolds(info)) return false;
  }
  return true;
}

// Goes on past a condition that fails, where CheckCubeEvent stops: of three conditions with the
// second unmet it reports 2 met of 3.
TaskManager::Goals TaskManager::CurrentGoals() const {
  Goals goals;
  if (!proceedingBatch) return goals;
  for (const auto& content : proceedingBatch->batchContentList) {
    if (!content) continue;
    for (const CubeDataInfo& info : content->cubeInfoList) {
      ++goals.total;
      if (ConditionHolds(info)) ++goals.met;
    }
  }
  return goals;
}

void TaskManager::CheckNextStack() {
  // The back of the stack is the innermost loop. Unless the batch just passed is the last one of
  // that loop, the flow simply goes on.
  if (taskStack.empty() || taskStack.back().endBatch != proceedingBatch) {
    DoNextTask();
    return;
  }
  TimelineData& top = taskStack.back();
  // A loopCount of 2 plays the section three times: it falls to 1 and then to 0 at the first two
  // returns to the start, and the third pass runs with the loop popped. Exactly 0 ends a loop, so
  // a count that starts at 0 turns negative and the loop goes on.
  const int32_t remaining = --top.loopCount;
  engine::Log::Info(fmt::format("proceeding: {} layer: {}", FlowPosition(proceedingBatch), currentLayer));
  proceedingBatch = top.startBatch;
  // While the loop goes on, loops nested at its first batch are entered afresh, with their full
  // counts.
  if (remaining != 0) {
    PushLoopsAtProceedingBatch();
  } else {
    // The section is played once more, now outside the loop.
    lastPopIndex = top.listIndex < lastPopIndex ? lastPopIndex : top.listIndex + 1;
    // Ends the life of top, so its listIndex is read before. lastPopIndex keeps the furthest value
    // reached, so with an empty stack the extra pass does not enter again the inner loops that are
    // already played through.
    taskStack.pop_back();
    engine::Log::Info(fmt::format("Pop {}", lastPopIndex));
    currentLayer = taskStack.empty() ? 0 : taskStack.back().layerIndex;
  }
  // Removals counted for one batch do not carry over to the next.
  cleanCount = 0;
  isProceeding = true;
}

void TaskManager::DoNextTask() {
  DataManager* data = DataManager::instance.get();
  // The start batch is at 0, the n middle ones at 1 to n and the end batch at n + 1, so a position
  // is also the index of the middle batch that follows it. With n = 3, position 0 leads to
  // midBatch[0], 3 leads to the end batch, and 4 wins the level.
  const int32_t i = FlowPosition(proceedingBatch);
  if (!data || i < 0) {
    engine::Log::Error("The batch in progress is not part of the level's flow");
    return;
  }
  const BatchFlow& flow = data->batchFlow;
  const auto n = static_cast<int32_t>(flow.midBatch.size());
  if (i == n + 1) {
    StopTask(true);
    return;
  }
  proceedingBatch = i == n ? flow.endBatch : flow.midBatch[static_cast<size_t>(i)];
  PushLoopsAtProceedingBatch();
  cleanCount = 0;
  isProceeding = true;
  // A batch with nothing to judge is passed within the same call. The chain stops at a batch with
  // contents or events, at the turn of a loop, or at the win.
  if (proceedingBatch->batchContentList.empty() && proceedingBatch->eventDataList.empty()) CheckNextStack();
}

// Enters every loop that begins at the batch just reached and sits one layer deeper or level with
// the innermost loop in progress.
void TaskManager::PushLoopsAtProceedingBatch() {
  // With no loop in progress the search starts behind those already finished, otherwise right
  // behind the innermost one. Outer loops stand before inner ones: with loops over positions 1 to
  // 4 (layer 0) and 1 to 2 (layer 1), reaching 1 pushes the first and then the second.
  auto j = static_cast<int64_t>(taskStack.empty() ? lastPopIndex : taskStack.back().listIndex + 1);
  while (j >= 0 && j < static_cast<int64_t>(taskTimelineList.size())) {
    const TimelineData& entry = taskTimelineList[static_cast<size_t>(j)];
    if (entry.startBatch != proceedingBatch) return;
    if (entry.layerIndex != currentLayer && entry.layerIndex != currentLayer + 1) return;
    // The stack gets a copy, whose loopCount is used up, while the list keeps the full count for
    // the next time the loop is entered.
    taskStack.push_back(entry);
    currentLayer = entry.layerIndex;
    engine::Log::Info("task add");
    ++j;
  }
}

int32_t TaskManager::FlowPosition(const std::shared_ptr<BatchData>& batch) const {
  return DataManager::instance ? DataManager::instance->GetIndexOfBatchData(batch) : -1;
}

// Sorts the loops by insertion so that an outer loop stands before those inside it and an earlier
// one before a later one; a loop goes up one layer for each loop around it. Say 1 to 2 is placed
// and 0 to 3 is added: the new one contains it, so the placed loop's layer rises by one, p stays
// 0, and the list becomes 0 to 3, 1 to 2.
void TaskManager::TimelineRearrange() {
  taskTimelineList.clear();
  std::vector<TimelineData> copies;  // the level's own entries keep their counts and layers
  if (DataManager::instance) copies = DataManager::instance->timelineList;
  for (TimelineData& added : copies) {
    const int32_t s = FlowPosition(added.startBatch);
    const int32_t e = FlowPosition(added.endBatch);
    // The place for the new loop, shifted by the comparisons with the placed ones. Loops that
    // merely overlap in part change neither p nor a layer.
    size_t p = 0;
    for (size_t k = 0; k < taskTimelineList.size(); ++k) {
      TimelineData& placed = taskTimelineList[k];
      const int32_t b = FlowPosition(placed.startBatch);
      const int32_t c = FlowPosition(placed.endBatch);
      if (s <= b && c <= e) {  // the placed loop lies within the new one (equal ranges too)
        placed.layerIndex += 1;
        p = std::min(p, k);
      } else if (b <= s && e <= c) {  // the new loop lies within the placed one
        added.layerIndex += 1;
        p = k + 1;
      } else if (s < b && e < b) {  // the new loop ends before the placed one starts
        p = std::min(p, k);
      } else if (s > c) {  // the new loop starts after the placed one ends
        p = k + 1;
      }
    }
    taskTimelineList.insert(taskTimelineList.begin() + static_cast<std::ptrdiff_t>(p), added);
  }
  // Numbered after the last insertion, since insertions shift the entries.
  // PushLoopsAtProceedingBatch and lastPopIndex use these numbers to find where to go on.
  for (size_t k = 0; k < taskTimelineList.size(); ++k) taskTimelineList[k].listIndex = static_cast<int32_t>(k);
  TaskStackArrange();
}

void TaskManager::TaskStackArrange() {
  taskStack.clear();
  currentLayer = 0;
  const std::shared_ptr<BatchData> start = DataManager::instance ? DataManager::instance->batchFlow.startBatch : nullptr;
  for (const TimelineData& entry : taskTimelineList) {
    // The loops that open the level stand at the head of the list, outermost first, so the first
    // entry with another start ends the search. The last one pushed sets the layer.
    if (entry.startBatch != start) break;
    taskStack.push_back(entry);
    currentLayer = entry.layerIndex;
    engine::Log::Info("task running");
  }
}

void TaskManager::AttachData() {
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  EventManager* events = EventManager::instance.get();
  auto bind = [&](const std::shared_ptr<BatchData>& batch) {
    if (!batch) return;
    for (const auto& content : batch->batchContentList) {
      if (!content) continue;
      // Its conditions are judged all the same, as those of a group that counts.
      if (!data->GetCubeGroupByName(content->cubeGroupName))
        engine::Log::Warning("Batch content names the cube group \"" + content->cubeGroupName +
                             "\", which the level does not have");
      for (CubeDataInfo& info : content->cubeInfoList) {
        // Cells are matched once, as play starts; from then on the handle follows that cube
        // wherever it is pushed. An empty cell leaves null, which meets a condition without a
        // hitbox and fails one with a hitbox.
        Cube* cube = events ? events->GetCubeByPosition(glm::vec3(info.PosX, info.PosY, info.PosZ)) : nullptr;
        info.targetObject = cube ? &cube->gameObject() : nullptr;
      }
    }
  };
  bind(data->batchFlow.startBatch);
  bind(data->batchFlow.endBatch);
  for (const auto& batch : data->batchFlow.midBatch) bind(batch);
}

void TaskManager::InitGroupEvent() { cleanCount = 0; }

// ---- Level events and timers ----

void TaskManager::CheckGlobalEvent() {
  bool hasCountDown = false;
  std::vector<std::shared_ptr<EventData>> events;
  if (DataManager::instance) events = DataManager::instance->batchFlow.GlobalEventList;
  for (const auto& event : events) {
    if (!event) continue;
    if (event->eventName == EventName::MoveRandom) {
      isMoveRandomEvent = true;
      // A random cube is due whenever the step count reaches a multiple of this number.
      MoveRandomEventStep = event->inputFieldNum;
      tempCount = 0;
      globalCubeList.clear();
      // The array holds one flag for each kind: {1, 0, 1} leaves the indices 0 and 2 for
      // RandomCube to draw from.
      for (size_t i = 0; i < event->arrayNum.size(); ++i)
        if (event->arrayNum[i] != 0) globalCubeList.push_back(static_cast<int32_t>(i));
    } else if (event->eventName == EventName::CountDown) {
      // A countdown left from the attempt before would run beside the new one, on the same text
      // and the same Timer.
      StopRoutine("CountDownEvent");
      countDownNum = event->inputFieldNum;
      StartRoutine(CountDownEvent(), "CountDownEvent");
      hasCountDown = true;
    }
  }
  if (LevelMenus::instance) {
    const LevelOverlay ui = Overlay();
    if (ui.countDownObj) ui.countDownObj->SetActive(hasCountDown);
    // One clock: a countdown takes the clock's place. The clock runs on unseen, as the countdown
    // reads it.
    if (ui.TimerText) ui.TimerText->SetEnabled(!hasCountDown);
    SetText(ui.maxStepText, ThreeStarSteps());
  }
}

bool TaskManager::CheckGroupEvent() {
  if (!proceedingBatch) return true;
  // The Clean events of a batch share one counter: if they ask for 2 and 3, three counted removals
  // satisfy both.
  for (const auto& event : proceedingBatch->eventDataList)
    if (event && event->eventName == EventName::Clean && event->inputFieldNum > cleanCount) return false;
  return true;
}

void TaskManager::CleanEvent(CubeType cubeType) {
  if (!proceedingBatch) return;
  for (const auto& event : proceedingBatch->eventDataList) {
    if (!event || event->eventName != EventName::Clean) continue;
    for (size_t i = 0; i < event->arrayNum.size(); ++i) {
      if (event->arrayNum[i] != 0 && CleanIndexNames(i, cubeType)) {
        // Returns at the first match, so one removed cube counts once even when several Clean
        // events name its kind.
        cleanCount += 1;
        return;
      }
    }
  }
}

engine::Routine TaskManager::CountDownEvent() {
  engine::Handle<engine::Text> text = Overlay().countDownText;
  SetText(text, std::to_string(countDownNum));
  int32_t warningAt = 10;
  float remaining = static_cast<float>(countDownNum);
  while (true) {
    // Tested before the first wait, so a countdown of 0 loses at once.
    if (remaining <= 0.0f) {
      PlaySound("timeZero");
      // Read before StopTask, which goes on to set isGameEnd. A countdown that reaches zero after
      // the level has ended is not noted as time run out.
      timeRanOut = !isGameEnd;
      StopTask(false);
      co_await engine::NextFrame();
      co_return;
    }
    if (isGameEnd) co_return;
    // Nothing is shown or counted while paused.
    while (Play().isGamePause) co_await engine::Seconds(0.2f);
    co_await engine::Seconds(0.1f);
    // Taken anew from Timer instead of being summed from the waits, so it keeps step with the
    // clock, which stands still during a pause.
    remaining = static_cast<float>(countDownNum - Timer);
    // Gives one tick a second: with 9.9 left the sound plays and warningAt falls to 9, so the next
    // comes once 9 or less is left. The guide speaks at the first tick alone.
    if (remaining <= static_cast<float>(warningAt)) {
      if (warningAt == 10) GuideSays(MOK_Types::angry, "");
      PlaySound("timeCountDown");
      warningAt -= 1;
    }
    SetText(text, ClockText(remaining));
  }
}

void TaskManager::MoveRandomEvent(int32_t steps) {
  if (steps < 1 || !isMoveRandomEvent) return;
  const int32_t moves = Play().stepCount;
  // Update calls this every frame while the count may stay the same for many, so tempCount
  // remembers the last count served. With steps at 3, a cube is due once at 3 and once at 6; 0 is
  // a multiple too and is ruled out by itself.
  if (moves == tempCount || moves % steps != 0 || moves == 0) return;
  tempCount = moves;
  RandomCube();
  if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot("cubeGenerate");
}

void TaskManager::RandomCube() {
  DataManager* data = DataManager::instance.get();
  if (globalCubeList.empty() || !data) return;
  const int32_t drawn = globalCubeList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(globalCubeList.size())))];
  const int32_t n = data->stageSize;
  const glm::ivec3 player = CellOf(Play().PlayerPosition);
  // The live grid lags behind a move in progress: a cube sliding on has left its cell there and
  // not yet taken the one it will stop in.
  const std::vector<glm::ivec3> held = CellsHeldByCubes(Play());
  std::optional<glm::ivec3> cell;
  // Makes at most n * n * n - 1 draws, 124 for a size of 5. A cell can be drawn more than once, so
  // on a crowded board the search may give up although a free cell is left, and no cube is made
  // then. The 64-bit product keeps a large size from overflowing.
  for (int64_t draw = 0; draw < int64_t{n} * n * n - 1 && !cell; ++draw) {
    const int x = engine::Random::Range(0, n);
    const int y = engine::Random::Range(0, n);
    const int z = engine::Random::Range(0, n);
    const glm::ivec3 candidate(x, y, z);
    if (!data->cubeTypeArrayCopy().Get(candidate) && candidate != player &&
        std::find(held.begin(), held.end(), candidate) == held.end())
      cell = candidate;
  }
  if (!cell) {
    engine::Log::Info("cannot respawn");
    return;
  }

  // The enums are joined by name. A kind with no CubeType of the same name yields nothing and ends
  // in the error below.
  const std::optional<CubeType> kind = Parse<CubeType>(ToString(static_cast<RandomCubeType>(drawn)));
  const engine::Template* source = engine::Resources::LoadTemplate(cubePrototype);
  const std::optional<ScriptableCube> definition = kind ? LoadCubePrototype(*kind) : std::nullopt;
  if (!source || !definition) {
    engine::Log::Error(fmt::format("No random cube of kind {} can be made", drawn));
    return;
  }
  engine::GameObject* copy = world().Instantiate(*source, glm::vec3(*cell), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  Cube* cube = copy->GetComponent<Cube>();
  if (!cube) {
    engine::Log::Error("The random cube template \"" + cubePrototype + "\" holds no cube");
    // The copy is already in the world, so it has to be taken out again.
    world().Destroy(copy);
    return;
  }
  cube->portal_index = -1;
  cube->LoadFromCubePrototype(*definition, -1, false);
  // CellsHeldByCubes looks through this container, so the next random cube keeps clear of this one
  // even after it has moved.
  if (engine::GameObject* container = StageBuilder::instance ? StageBuilder::instance->CubesMadeInPlay() : nullptr)
    copy->SetParent(container);
  // Enters the cube in the live grid, where later draws look for taken cells.
  data->cubeTypeArrayCopy().Set(*cell, *kind);
}

void TaskManager::TimerStart() {
  Timer = 0.0;
  timerMOK = 0.0;
  engine::Text* text = Overlay().TimerText.get();
  if (!text) return;
  // TimerUpdate counts only while this object is active; left hidden, it would hold Timer at 0.
  text->gameObject().SetActive(true);
  text->text = FormatTime();
}

void TaskManager::TimerUpdate() {
  if (Play().isGamePause || isGameEnd) return;
  engine::Text* text = LevelMenus::instance ? LevelMenus::instance->ClockText() : nullptr;
  // A hidden clock object stops the time as well. A countdown disables just the text component and
  // leaves the object active, so Timer runs on beneath it.
  if (!text || !text->gameObject().activeInHierarchy()) return;
  const float dt = world().time.deltaTime;
  DialogueManager* dialogue = DialogueManager::instance.get();
  // While the current line is a tutorial one, timerMOK does not grow, and no random line cuts in.
  if (dialogue && dialogue->lineType != Line_Types::Tutorial) {
    timerMOK += dt;
    // Showing a line sets timerMOK back to 0.
    if (timerMOK_CD < timerMOK) dialogue->ShowDialogueMOK(MOK_Types::random, "", false);
  }
  Timer += dt;
  ShowClock(*text);
}

// The clock shows whole seconds: most frames leave its text as it is.
void TaskManager::ShowClock(engine::Text& text) {
  const auto whole = static_cast<int32_t>(Timer);
  // The text is compared as well, because TimerStart writes it directly. At 61.2 and 61.9 the
  // whole second is 61, so the second call leaves the text alone.
  if (whole == shownClockSeconds_ && text.text == shownClockText_) return;
  shownClockSeconds_ = whole;
  shownClockText_ = FormatTime();
  text.text = shownClockText_;
}

std::string TaskManager::FormatTime() const { return ClockText(Timer); }

// ---- Tutorial ----

void TaskManager::TutorialTask() {
  StopTutorial();
  tutorialIndex = 0;
  Play().forceKeyboardLock = true;
  if (DialogueManager::instance) DialogueManager::instance->forceMOKLock = true;
  StartRoutine(Tutorial(), "Tutorial");
}

engine::Routine TaskManager::Tutorial() {
  engine::Log::Info("Tutorial started");
  for (size_t i = 0; i < kTutorialSteps.size(); ++i) {
    tutorialIndex = static_cast<int32_t>(i);
    const std::string button(kTutorialSteps[i]);
    ShowTutorialImage(button);
    // The pulse is stepped by hand and its waits are passed on, so it lives inside this routine
    // and stops with it. StopTutorial therefore has to put the scale back itself.
    for (engine::StepRoutine pulse(PulseImage()); pulse.Resume();) {
      auto wait = pulse.NextWait();
      co_await wait;
    }
    SayTutorialLine(i);
    for (engine::StepRoutine click(WaitForButtonClick(button)); click.Resume();) {
      auto wait = click.NextWait();
      co_await wait;
    }
    HideTutorialImage();
    co_await engine::Seconds(0.5f);
  }
  // One past the last step is the index of the closing line: after eight steps,
  // tutorialStrings[8].
  tutorialIndex = static_cast<int32_t>(kTutorialSteps.size());
  SayTutorialLine(kTutorialSteps.size());
  Play().forceKeyboardLock = false;
  Play().allowKeycode = engine::KeyCode::None;
  if (DialogueManager::instance) DialogueManager::instance->forceMOKLock = false;
  engine::Log::Info("Tutorial completed");
}

// A restart on the first level: the run under way would share the highlight and the locks with the
// new one, and free the keyboard when it ends, mid-way through the new one.
void TaskManager::StopTutorial() {
  if (!IsRoutineRunning("Tutorial")) return;
  StopRoutine("Tutorial");
  // A pulse cut short leaves the image enlarged, and the next pulse would take that size for its
  // resting one.
  if (tutorialImage && pulseRestScale_) tutorialImage->gameObject().SetLocalScale(*pulseRestScale_);
  pulseRestScale_.reset();
  Play().allowKeycode = engine::KeyCode::None;
  HideTutorialImage();
}

// The routine is asked and not the index, because tutorialIndex keeps its last value after the
// tutorial is over.
void TaskManager::SayTutorialLineAgain() {
  if (IsRoutineRunning("Tutorial")) SayTutorialLine(static_cast<size_t>(tutorialIndex));
}

// A missing line comes through as no line, which the lock keeps silent.
void TaskManager::SayTutorialLine(size_t index) {
  DialogueManager* dialogue = DialogueManager::instance.get();
  if (!dialogue) return;
  const std::vector<std::string>& lines = dialogue->tutorialStrings;
  dialogue->ShowDialogueMOK(MOK_Types::happy, index < lines.size() ? lines[index] : std::string(), false);
}

void TaskManager::InitializeButtonSprites() {
  buttonSprites.clear();
  for (std::string_view name : kControlNames) {
    std::string path = "TutorialImages/Button_" + std::string(name);
    // A control without an image is left out; ShowTutorialImage then logs a warning, and the step
    // runs without a highlight.
    if (engine::Resources::LoadImage(path)) buttonSprites.emplace(name, std::move(path));
  }
}

void TaskManager::InitializeButtonRects() {
  buttonRects.clear();
  for (std::string_view name : kControlNames) {
    const std::string objectName = ControlObjectName(name);
    engine::GameObject* button = world().Find(objectName);
    engine::RectTransform* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (rect)
      buttonRects.emplace(name, rect);
    else
      engine::Log::Warning(objectName + " not found");
    // Done even without a rect: a control that cannot be highlighted can still be clicked. Each
    // call adds another listener, so this runs once, from Start.
    if (button) ListenToControl(*button, name);
  }
}

void TaskManager::ListenToControl(engine::GameObject& button, std::string_view name) {
  auto* widget = button.GetComponent<engine::Button>();
  if (!widget) return;
  // The click is only noted here; WaitForButtonClick reads and clears it on its next pass. The
  // listener keeps a string of its own instead of the view.
  widget->onClick.AddListener([self = engine::Handle<TaskManager>(this), name = std::string(name)] {
    if (self) self->clickedControl_ = name;
  });
}

void TaskManager::ShowTutorialImage(std::string_view buttonName) {
  const std::string name(buttonName);
  auto sprite = buttonSprites.find(buttonName);
  auto control = buttonRects.find(buttonName);
  engine::RectTransform* highlight = tutorialImage ? tutorialImage->gameObject().GetComponent<engine::RectTransform>()
                                                   : nullptr;
  if (!highlight || sprite == buttonSprites.end() || control == buttonRects.end() || !control->second) {
    engine::Log::Warning("Tutorial image, sprite, or RectTransform for button " + name + " not found");
    return;
  }
  tutorialImage->sprite = sprite->second;
  highlight->anchor = control->second->anchor;
  highlight->anchoredPosition = control->second->anchoredPosition;
  // A fifth larger than the control, so it stands out around it: 100 units become 120.
  highlight->size = control->second->size * 1.2f;
  tutorialImage->gameObject().SetActive(true);
  // Lets KeepHighlightWithControl hide and show the image together with this control.
  highlighted_ = control->second;
  engine::Log::Info("Showing tutorial image for button: " + name);
}

void TaskManager::HideTutorialImage() {
  // Cleared so that KeepHighlightWithControl does not show the image again for a finished step.
  highlighted_.reset();
  if (!tutorialImage) return;
  tutorialImage->gameObject().SetActive(false);
  engine::Log::Info("Hiding tutorial image");
}

engine::Routine TaskManager::PulseImage() {
  constexpr float kDuration = 0.5f;
  constexpr float kHalf = kDuration / 2.0f;
  const glm::vec3 rest = tutorialImage ? tutorialImage->gameObject().localScale() : glm::vec3(1.0f);
  // Holds a value for as long as the pulse runs; whoever cuts the pulse short restores this scale
  // and clears it.
  pulseRestScale_ = rest;
  const glm::vec3 peak = rest * 1.2f;
  float t = 0.0f;
  while (t < kDuration) {
    // Grows for the first quarter of a second and shrinks for the second: 1.1 times the resting
    // scale at 0.125 s, 1.2 at 0.25 s, 1.1 again at 0.375 s.
    const glm::vec3 scale = t < kHalf ? glm::mix(rest, peak, glm::clamp(t / kHalf, 0.0f, 1.0f))
                                      : glm::mix(peak, rest, glm::clamp((t - kHalf) / kHalf, 0.0f, 1.0f));
    if (tutorialImage) tutorialImage->gameObject().SetLocalScale(scale);
    co_await engine::NextFrame();
    t += world().time.deltaTime;
  }
  // The last frame need not land on 0.5 s, so the exact resting scale is set at the end.
  if (tutorialImage) tutorialImage->gameObject().SetLocalScale(rest);
  pulseRestScale_.reset();
}

engine::Routine TaskManager::WaitForButtonClick(std::string buttonName) {
  const std::optional<ControlKeys> control = BindingOfControl(buttonName);
  // A click made before this step began does not count for it.
  clickedControl_.clear();
  std::optional<engine::StepRoutine> cue;
  bool clicked = false;
  while (!clicked) {
    // Looked up each frame: the player may bind the control anew from the pause menu.
    const DataManager* data = DataManager::instance.get();
    // A control without a key gives None and can only be clicked.
    Play().allowKeycode = control && data ? data->BoundKey(*control) : engine::KeyCode::None;
    if (!Play().isGamePause) {
      clicked = IsButtonClicked(buttonName);
      // A press other than the awaited one pulses the highlight as a hint; further presses are
      // ignored until that pulse is done.
      if (!clicked && !cue && AnyPress()) cue.emplace(PulseImage());
    }
    // Stands outside the pause check, so a click made while paused is thrown away and not saved
    // for later.
    clickedControl_.clear();
    KeepHighlightWithControl();
    // Takes the pulse one frame further. Its waits are single frames, which the NextFrame below
    // stands in for. Dropping a finished pulse makes room for the next hint.
    if (cue && !cue->Resume()) cue.reset();
    // A held key repeats every frame; the step lets it act once.
    if (clicked) Play().allowKeycode = engine::KeyCode::None;
    co_await engine::NextFrame();
  }
  // The awaited click may come in the middle of a hint, with the image still enlarged.
  if (cue && tutorialImage && pulseRestScale_) tutorialImage->gameObject().SetLocalScale(*pulseRestScale_);
  if (cue) pulseRestScale_.reset();
}

// Hidden with the controls (while paused, for one), back with them.
void TaskManager::KeepHighlightWithControl() {
  if (!tutorialImage || !highlighted_) return;
  // Also false when a parent of the control is hidden, as when the whole overlay is switched off.
  const bool shown = highlighted_->gameObject().activeInHierarchy();
  if (tutorialImage->gameObject().activeSelf() != shown) tutorialImage->gameObject().SetActive(shown);
}

bool TaskManager::AnyPress() const {
  const engine::Input& input = world().input;
  bool mouseDown = false;
  for (int button = 0; button < engine::kMouseButtons; ++button) mouseDown = mouseDown || input.GetMouseButtonDown(button);
  // Mouse presses count on release: a button going down is taken out of anyKeyDown above, and the
  // first button going up or the first touch ending counts instead.
  const bool released = input.GetMouseButtonUp(0) ||
                        (input.touchCount() > 0 && input.touches().front().phase == engine::TouchPhase::Ended);
  return (input.anyKeyDown() && !mouseDown) || released;
}

bool TaskManager::IsButtonClicked(std::string_view buttonName) {
  const std::optional<ControlKeys> control = BindingOfControl(buttonName);
  const DataManager* data = DataManager::instance.get();
  // Either way will do: the bound key went down in this frame, or the listener noted a click on
  // this control.
  const bool keyed = control && data && world().input.GetKeyDown(data->BoundKey(*control));
  if (!keyed && clickedControl_ != buttonName) return false;
  engine::Log::Info("Button " + std::string(buttonName) + " clicked");
  return true;
}

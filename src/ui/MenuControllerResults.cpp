/*
 * Closes a level and leads on from it. LevelEnd fills the result window from TaskManager's timer
 * and PlayState's step count, and ShowResultFigures sets them beside the stored best and the
 * targets. From there the player goes to the next level, a restart, the level map or the menu, and
 * when no level follows, to a closing text or the end panel. Paths that leave play or move on
 * clear watchedRun, so that a played-back run does not carry over into the player's own game.
 */
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "dialogue/DialogueManager.h"
#include "mechanics/PlayState.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"
#include "ui/UiHelpers.h"

void MenuController::LevelEnd(bool isSuccess) {
  if (DialogueManager::instance) DialogueManager::instance->EndIngameLines();
  HideGameButtons();
  ui::SetActive(LevelEndUi, true);
  SetIngameUIVisibility(false);
  // The figures are written for a win only; after a loss their texts stay as they were and are
  // hidden further down.
  if (isSuccess) {
    const float timer = TaskManager::instance ? TaskManager::instance->Timer : 0.0f;
    if (timeUsedInGame) timeUsedInGame->text = ui::Seconds(timer);
    if (stepUsedInGame && PlayState::instance) stepUsedInGame->text = std::to_string(PlayState::instance->stepCount);
    ShowResultFigures();
  }
  ui::SetActive(resultFigures, isSuccess);
  if (levelEndReason) {
    // Running out of time has its own reason text; every other loss shares the general one. The
    // text is also set after a win, where the label is hidden.
    const bool timeUp = TaskManager::instance && TaskManager::instance->timeRanOut;
    levelEndReason->text = engine::Localization::Get(timeUp ? "result.reason.timeUp" : "result.reason.ended");
  }
  ui::SetShown(levelEndReason, !isSuccess);
  // After a loss the way on is to try again: it takes the first place, the level map the second.
  const float first = -kResultButtonOffset, second = kResultButtonOffset;
  // After a win the level map button stands at -kResultButtonOffset and the next level at
  // +kResultButtonOffset. After a loss restart takes the negative place and the map the positive
  // one. Restart and map share a place only on a win, when restart is hidden.
  for (const auto& [button, x] : {std::pair{returnToLevelMapButton, isSuccess ? first : second},
                                  std::pair{restartLevelButton_End, first}, std::pair{nextLevelButton, second}})
    if (button)
      if (auto* rect = button->gameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition.x = x;
  ui::SetShown(timeUsedInGame, isSuccess);
  ui::SetShown(stepUsedInGame, isSuccess);
  ui::SetShown(nextLevelButton, isSuccess);
  ui::SetShown(levelEndTextWin, isSuccess);
  ui::SetShown(levelEndTextLose, !isSuccess);
  ui::SetShown(restartLevelButton_End, !isSuccess);
  if (EndUiPopup) EndUiPopup->SetBool("isPopUp", true);
}

// The stars this run earned, and its time and steps beside the level's best and its targets. The
// best already holds this run when it set one.
void MenuController::ShowResultFigures() {
  const DataManager* data = DataManager::instance.get();
  const float timer = TaskManager::instance ? TaskManager::instance->Timer : 0.0f;
  const int32_t steps = PlayState::instance ? PlayState::instance->stepCount : 0;
  const int32_t level = data ? data->currentLevel : 0;
  // A level without targets, or a missing DataManager, falls back to a default StarTargets, so the
  // code below needs no further test for it.
  const StarTargets targets = data ? data->TargetsOf(level).value_or(StarTargets{}) : StarTargets{};
  const int32_t stars = targets.StarsFor(timer, steps);
  // Stars fill from the first: with 2 earned, entries 0 and 1 get the full colour and entry 2 gets
  // kStarUnearned.
  for (int32_t i = 0; i < 3; ++i)
    if (resultStars[i]) resultStars[i]->colour = i < stars ? engine::Colour(1.0f) : kStarUnearned;
  const LevelRecord record = data ? data->RecordOf(level) : LevelRecord(level);
  // A level without a threshold line records nothing: this run is then its only result.
  const LevelRecord* best = record.starsGet > 0 ? &record : nullptr;
  // Builds "best" with an optional "target" behind it; a level that sets no time or step target
  // leaves that half out.
  auto detail = [](std::string bestText, std::optional<std::string> target) {
    std::string text = engine::Localization::Format("result.best", {std::move(bestText)});
    if (target) text += "  ·  " + engine::Localization::Format("result.target", {*target});
    return text;
  };
  if (timeDetailInGame)
    timeDetailInGame->text = detail(ui::Seconds(best ? best->timeUsed : timer),
                                    targets.HasTime() ? std::optional(ui::Seconds(targets.time)) : std::nullopt);
  if (stepDetailInGame)
    stepDetailInGame->text = detail(std::to_string(best ? best->stepUsed : steps),
                                    targets.HasSteps() ? std::optional(fmt::format("{}", targets.steps)) : std::nullopt);
  // Time and steps must both equal the record, compared exactly. Against a best of 42.5 seconds
  // and 30 steps, a run of 42.5 seconds and 31 steps is not marked.
  ui::SetShown(newBestText, best && best->timeUsed == timer && best->stepUsed == steps);
  const int32_t hints = PlayState::instance ? PlayState::instance->hintsUsed : 0;
  if (hintsUsedInGame) hintsUsedInGame->text = engine::Localization::Format("result.hints", {std::to_string(hints)});
  ui::SetShown(hintsUsedInGame, hints > 0);
}

void MenuController::ToNextLevel(bool showQuestionnaire) {
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  const int32_t level = data->currentLevel;
  // In the demo, levels 10 and 15 stop here for the questionnaire. The current level has not moved
  // on yet, so CloseIngameQuestionnaire can call this method again with false and pass this point.
  if (data->developmentMode == DevelopmentMode::Demo && showQuestionnaire && (level == 10 || level == 15)) {
    ui::SetShown(questionnaire10, level == 10);
    ui::SetShown(questionnaire15, level == 15);
    ui::SetActive(LevelEndUi, false);
    ui::SetActive(IngameUI, false);
    ui::SetActive(QuestionnaireWindow, true);
    return;
  }
  // A level being tested goes back to the editor before any of the normal progress below takes
  // place.
  if (LeaveTestToEditor()) return;
  ui::PlaySound("mouseClick");
  MoveVolumes(4.0f);
  ui::SetActive(LevelEndUi, false);
  SetIngameUIVisibility(false);
  data->watchedRun.reset();  // the next level is the player's to play
  const bool own = data->IsOwnLevel(level);
  // A false result means there is no level to go on to. One of the player's own levels then
  // returns to the map, the demo plays the closing text and the release build opens the end panel;
  // under a different mode nothing more happens.
  if (data->ToNextLevel()) {
    if (ScenesManager::instance) ScenesManager::instance->ChangeScene("PlayScene");
    return;
  }
  if (own) {
    ReturnToLevelmapPanel();
    return;
  }
  if (data->developmentMode == DevelopmentMode::Demo)
    StartRoutine(ToBeContinuedAnimation(engine::Localization::Get("end.toBeContinued")), "ToBeContinuedAnimation");
  else if (data->developmentMode == DevelopmentMode::Release)
    ToEndPanel();
}

void MenuController::CloseIngameQuestionnaire() {
  ui::SetActive(QuestionnaireWindow, false);
  ToNextLevel(false);
}

// The text is taken by value because the routine goes on over many frames, long after the caller's
// temporary string is gone.
engine::Routine MenuController::ToBeContinuedAnimation(std::string s) {
  if (backgroundTBC) {
    backgroundTBC->colour = engine::Colour(0.0f, 0.0f, 0.0f, 0.0f);
    backgroundTBC->gameObject().SetActive(true);
  }
  const engine::Curve curve = DialogueManager::instance ? DialogueManager::instance->curve : engine::Curve{};
  // Counts down from 1 to 0 in about a second while the cover goes from clear to black. If the
  // curve is a straight line, t = 0.75 gives an opacity of 0.25.
  for (float t = 1.0f; t > 0.0f;) {
    t -= world().time.deltaTime;
    if (backgroundTBC) backgroundTBC->colour = engine::Colour(0.0f, 0.0f, 0.0f, 1.0f - curve.Evaluate(t));
    co_await engine::NextFrame();
  }
  if (TBC) {
    // Emptied first, since the loop below only appends and an earlier showing would otherwise
    // still stand there.
    TBC->text.clear();
    TBC->gameObject().SetActive(true);
  }
  // One character at a time, a whole UTF-8 sequence at once.
  for (size_t at = 0; at < s.size();) {
    // Bytes of the form 10xxxxxx continue a character. For C3 A9 the second byte gives A9 & C0 =
    // 80, so both are added in one step and no half character is displayed.
    size_t next = at + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    if (TBC) TBC->text += s.substr(at, next - at);
    at = next;
    co_await engine::Seconds(0.1f);
  }
  co_await engine::Seconds(1.5f);
  // The menu is set up while the black cover is still in place; the cover and the text go only
  // afterwards.
  ReturnToMenuPanel();
  if (backgroundTBC) backgroundTBC->gameObject().SetActive(false);
  ui::SetShown(TBC, false);
}

void MenuController::ReturnToMenuPanel() {
  if (LeaveTestToEditor()) return;
  LeavePlay();
  ToMainPanel();
}

// The common way out of play: ends the dialogue lines, drops a watched run and closes the result
// and pause windows before the empty scene is loaded.
void MenuController::LeavePlay() {
  if (DialogueManager::instance) DialogueManager::instance->EndIngameLines();
  if (DataManager::instance) DataManager::instance->watchedRun.reset();
  ui::SetActive(LevelEndUi, false);
  ui::SetActive(LevelPauseUi, false);
  ui::SetActive(LevelPauseUi_Bloom, false);
  ui::SetActive(IngameUI, false);
  SetBackgroundImage(menuBackground);
  if (ScenesManager::instance) ScenesManager::instance->ChangeScene("EmptyScene");
}

// The end panel stays until the player presses its button (PlayEndVideo).
void MenuController::ToEndPanel() {
  MoveVolumes(2.0f);
  SetBackgroundImage(menuBackground);
  if (ScenesManager::instance) ScenesManager::instance->ChangeScene("EmptyScene");
  ui::PlaySound("mouseClick");
  ShowOnlyGroups({endSceneGroup.get(), endSceneGroup_NoBloom.get()});
}

// Plays nothing itself; the end panel's button leads straight to the level map.
void MenuController::PlayEndVideo() { ReturnToLevelmapPanel(); }

void MenuController::OnVideoPrepared() { engine::Log::Info("videoprepared"); }

engine::Routine MenuController::VideoPlayToEnd(engine::Handle<engine::VideoPlayer> video) {
  engine::AudioSource* music = AudioManager::instance ? AudioManager::instance->musicPlayer.get() : nullptr;
  const float volume = music ? music->volume() : 0.0f;
  // Half the starting volume is taken off per second, so the fade lasts about two seconds however
  // loud the music was: 0.8 falls by 0.4 a second. The manager is checked again after each wait,
  // because it may have gone in the meantime.
  while (music && AudioManager::instance && music->volume() > 0.0f) {
    music->SetVolume(music->volume() - volume * 0.5f * world().time.deltaTime);
    co_await engine::NextFrame();
  }
  // The wait that follows lasts until the video is playing and less than 1.5 seconds remain; a 30
  // second video is left just after 28.5. Asking for isPlaying as well covers the frames before
  // playback has begun.
  if (video) video->Play();
  while (video && (!video->isPlaying() || video->length() - video->time >= 1.5)) co_await engine::NextFrame();
  ui::SetActive(VideoObject, false);
  // Gives the music back the volume it had before the fade, or the main panel would be silent.
  if (music && AudioManager::instance) music->SetVolume(volume);
  ToMainPanel();
}

void MenuController::RestartLevel() {
  ui::PlaySound("mouseClick");
  MoveVolumes(4.0f);
  // Closes the pause and the result windows alike, so a restart works from either. The task is
  // reset next, and the buttons return a moment later through the routine.
  ui::SetActive(LevelPauseUi, false);
  ui::SetActive(LevelPauseUi_Bloom, false);
  ui::SetActive(LevelEndUi, false);
  if (TaskManager::instance) TaskManager::instance->InitTaskWithoutDialogue();
  StartRoutine(ReInitializeUIAndButtons(), "ReInitializeUIAndButtons");
}

void MenuController::HideEndGameButtons() {
  ui::SetShown(restartLevelButton_End, false);
  ui::SetShown(nextLevelButton, false);
  ui::SetShown(returnToLevelMapButton, false);
}

LevelOverlay MenuController::Overlay() const {
  // These are matched by position, so their order has to follow the declaration of LevelOverlay.
  return {IngameUI, Volumes, ingameLevelText, TimerText, countDownObj, countDownText, maxStepText, EndUiPopup};
}

void MenuController::ChangeBackgroundImage(bool reloadBackground) {
  if (!reloadBackground) return;
  // The fade is a routine of the DialogueManager, not of this menu; without one the picture simply
  // changes at once.
  if (DialogueManager* dialogue = DialogueManager::instance.get())
    dialogue->StartRoutine(dialogue->ImageFadeIn(gameBackground));
  if (gameBackground) gameBackground->sprite = levelBlurBackground;
}

void MenuController::SetBackgroundImage(std::string_view sprite) {
  if (gameBackground) gameBackground->sprite = std::string(sprite);
}

void MenuController::ShowLevelBackground(int32_t level) {
  // With no DialogueManager the present background stays.
  if (DialogueManager* dialogue = DialogueManager::instance.get()) dialogue->ShowLevelBackground(level);
}

/*
 * Plays a list of tokens into a running game as a state machine advanced by one BeforeFrame call
 * per frame. It waits for the launch scene, starts a level if one was given, then applies tokens
 * until none are left. The stages share stageSeconds_, which is reset at a stage's start and at
 * each push so that it can serve as a timeout.
 */
#include "app/ScriptedPlay.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/ObjectManager.h"
#include "data/ProgressRecords.h"
#include "mechanics/CubeController.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/GameScenes.h"
#include "tasks/TaskManager.h"
#include "ui/ScenesManager.h"

namespace {

// The fade into play, the level load and the start of its tasks; a level that takes longer never starts.
constexpr float kLevelStartSeconds = ScenesManager::kSceneFadeSeconds + 3.0f;
constexpr float kPushSeconds = 30.0f;

CubeController* Controller() {
  ObjectManager* objects = ObjectManager::instance.get();
  engine::GameObject* player = objects ? objects->Player.get() : nullptr;
  return player ? player->GetComponent<CubeController>() : nullptr;
}

// A batch in progress or an ended game both count as started, so a level that ends at once is not
// taken for a failed start.
bool LevelStarted() {
  const TaskManager* tasks = TaskManager::instance.get();
  return tasks && (tasks->proceedingBatch || tasks->isGameEnd);
}

}  // namespace

void ScriptedPlay::BeforeFrame(engine::World& world) {
  stageSeconds_ += world.time.deltaTime;
  switch (stage_) {
    case Stage::Launching:
      // The launch scene loads in the first frame and its components start in the second.
      if (++launchFrames_ < 3) return;
      if (level_) StartLevel();
      stage_ = level_ ? Stage::StartingLevel : Stage::Tokens;
      stageSeconds_ = 0.0f;
      return;
    case Stage::StartingLevel:
      if (LevelStarted()) stage_ = Stage::Tokens;
      if (stageSeconds_ > kLevelStartSeconds) {
        engine::Log::Error("scripted play: level " + std::to_string(*level_) + " did not start");
        stage_ = Stage::Done;
      }
      return;
    case Stage::Tokens: ApplyNext(world); return;
    case Stage::Done: return;
  }
}

// When either manager is missing nothing is started, and the StartingLevel stage then runs into
// its time limit and logs the error.
void ScriptedPlay::StartLevel() {
  DataManager* data = DataManager::instance.get();
  ScenesManager* scenes = ScenesManager::instance.get();
  if (!data || !scenes) return;
  // The maximum keeps progress that already reaches further than this level.
  data->currentUnlockLevelNum = std::max(data->currentUnlockLevelNum, *level_);
  AppendMissingRecords(data->levelRecords, *level_);
  data->currentLevel = *level_;
  scenes->ChangeScene(kPlayScene);
}

// The waits are checked before the token list, and each uses up the frame it is checked in. The
// last token's waits and push therefore run out before the stage becomes Done.
void ScriptedPlay::ApplyNext(engine::World& world) {
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  if (waitSeconds_ > 0.0f) {
    waitSeconds_ -= world.time.deltaTime;
    return;
  }
  if (followingPush_) {
    // staticPredict stays set while a push is under way. A push still running after kPushSeconds
    // is given up, and the next token follows.
    if (CubeController::staticPredict && stageSeconds_ < kPushSeconds) return;
    followingPush_ = false;
    waitFrames_ = 1;  // the push is judged in the frame after its end
    return;
  }
  if (next_ >= tokens_.size()) {
    stage_ = Stage::Done;
    return;
  }
  const ReplayToken& token = tokens_[next_++];
  switch (token.kind) {
    case ReplayToken::Kind::Move:
      if (CubeController* controller = Controller()) controller->MoveToNext(token.direction.x, token.direction.y, token.direction.z);
      // Without a controller, or when the move starts no push, the flag is normally false and only
      // the one-frame wait remains.
      followingPush_ = CubeController::staticPredict;
      stageSeconds_ = 0.0f;
      waitFrames_ = 1;
      return;
    case ReplayToken::Kind::Select:
      if (CubeController* controller = Controller()) controller->SelectCube();
      waitFrames_ = 1;
      return;
    // A wait of 1 s at 0.25 s per frame takes the next four frames, and the fifth applies the
    // following token.
    case ReplayToken::Kind::Wait: waitSeconds_ = token.seconds; return;
    case ReplayToken::Kind::Key:
      world.input.QueueKeyDown(token.key);
      world.input.QueueKeyUp(token.key);
      waitFrames_ = 2;
      return;
  }
}

/*
 * Drives one level from launch to a JSON report, without a player. StartLevel launches the game,
 * hands it the level text and runs frames until the tasks are under way, so it has to come before
 * any token or report. Pushes and settling then advance the world frame by frame, each wait
 * bounded by a limit in game time. The game is reached through its singletons, which may be
 * absent, so the report falls back to neutral values. Rounding and sorting keep equal states
 * giving equal output.
 */
#include "scenes/ReplaySession.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "scenes/SceneSnapshot.h"
#include "scenes/ObjectManager.h"
#include "dialogue/DialogueManager.h"
#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Application.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "presentation/CameraPosition.h"
#include "scenes/GameScenes.h"
#include "scenes/UndoHistory.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

namespace {

// Settle applies this limit to each of its two waits, so it can take up to 60 s of game time in
// all.
constexpr float kSettleLimitSeconds = 30.0f;
// The confirming fade, then the frame of the level load and the one in which the tasks start.
constexpr float kLevelStartLimitSeconds = ScenesManager::kSceneFadeSeconds + 3.0f;

// Positions and times without float noise in their last digits.
double Tidy(float value) {
  // Four decimals are kept: 1.99996 scales to 19999.6, rounds to 20000 and comes out as 2.0. A
  // tiny negative such as -0.00001 rounds to -0.0, which the return turns into 0.0 so that no
  // minus sign is printed.
  const double rounded = std::round(static_cast<double>(value) * 1e4) / 1e4;
  return rounded == 0.0 ? 0.0 : rounded;
}

nlohmann::ordered_json Vector(glm::vec3 v) { return {Tidy(v.x), Tidy(v.y), Tidy(v.z)}; }

std::vector<Cube*> LiveCubes() {
  std::vector<Cube*> cubes;
  ObjectManager* objects = ObjectManager::instance.get();
  if (!objects) return cubes;
  for (const auto& container : {objects->CubeParent, objects->CubeCloneParent})
    if (container)
      for (Cube* cube : container->GetComponentsInChildren<Cube>(true)) cubes.push_back(cube);
  // Sorting on tidied values keeps float noise from swapping two cubes of the same plane between
  // runs. Cubes equal in position and type stay as gathered, those under CubeParent first.
  auto key = [](const Cube* cube) {
    const glm::vec3 p = cube->gameObject().position();
    return std::make_tuple(Tidy(p.x), Tidy(p.y), Tidy(p.z), static_cast<int32_t>(cube->cubeType));
  };
  std::stable_sort(cubes.begin(), cubes.end(), [&](const Cube* a, const Cube* b) { return key(a) < key(b); });
  return cubes;
}

nlohmann::ordered_json CubeReport(const Cube& cube) {
  nlohmann::ordered_json j;
  j["pos"] = Vector(cube.gameObject().position());
  j["type"] = ToString(cube.cubeType);
  j["origin"] = ToString(cube.originType);
  j["group"] = cube.cubeData.CubeGroupName;
  j["isEvent"] = cube.isEvent;
  j["label"] = cube.CountText();
  return j;
}

nlohmann::ordered_json GridReport() {
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  const DataManager* data = DataManager::instance.get();
  if (!data) return cells;
  const OccupancyGrid& grid = data->cubeTypeArrayCopy();
  const int32_t n = grid.Extent();
  // z changes fastest, so (0, 0, 1) is listed before (0, 1, 0). Empty cells get no entry.
  for (int32_t x = 0; x < n; ++x)
    for (int32_t y = 0; y < n; ++y)
      for (int32_t z = 0; z < n; ++z)
        if (std::optional<CubeType> kind = grid.Get({x, y, z}))
          cells.push_back({{"pos", {x, y, z}}, {"type", ToString(*kind)}});
  return cells;
}

bool LevelStarted() {
  const TaskManager* tasks = TaskManager::instance.get();
  // A level that has already ended counts as started too; it may have no batch in progress, and
  // the wait would otherwise run to its limit.
  return tasks && (tasks->proceedingBatch || tasks->isGameEnd);
}

}  // namespace

void ReplaySession::ResetProcessState(const ReplayOptions& options) {
  ScriptPlayer::ResetProcessState(options.seed, options.trace);
}

bool ReplaySession::StartLevel() {
  LaunchGame(world_, GameConfig::Read(options_.mode));
  Frame();  // the launch scene loads
  Frame();  // its components start
  DataManager* data = DataManager::instance.get();
  ScenesManager* scenes = ScenesManager::instance.get();
  if (!data || !scenes) return false;
  // A fresh progress in which the level and every one before it can be played.
  data->currentUnlockLevelNum = std::max(data->currentUnlockLevelNum, options_.levelNumber);
  AppendMissingRecords(data->levelRecords, options_.levelNumber);
  // Has to be in place before ChangeScene below. The text is not moved out, as TakeSavedPlay reads
  // it again.
  data->levelTextOverride = levelText_;
  data->MAX_STAGE_NUM = std::max(data->MAX_STAGE_NUM, options_.levelNumber);
  data->currentLevel = options_.levelNumber;
  scenes->ChangeScene(kPlayScene);
  // The play panel in front, as the level map's Play leaves it, so the tokens find its widgets.
  if (MenuController::instance) MenuController::instance->SetupUIGroups();
  // The saved play is only taken up once the level has started, since it needs a built board to go
  // onto.
  return RunUntil(LevelStarted, kLevelStartLimitSeconds) && TakeSavedPlay();
}

// A level saved from a board in play goes on from where that play stood.
bool ReplaySession::TakeSavedPlay() {
  LevelReadResult read = ReadLevelFile(levelText_);
  // A level without a saved play is a success: play simply goes on from the board as built.
  if (!read.file || !read.file->savedPlay) return true;
  // The cubes start, clearing their flags, in the frame after the board is shown; the board as
  // built is not judged meanwhile.
  if (TaskManager::instance) TaskManager::instance->isProceeding = false;
  Frame();
  std::optional<SceneSnapshot> board = SceneSnapshot::Capture();
  if (!board || !board->TakeSavedPlay(*read.file->savedPlay) || !board->Restore(true)) {
    // RunReplay prints the last error line of the log when StartLevel fails, so this text becomes
    // the reason the user sees.
    engine::Log::Error("The saved play does not fit the level's board");
    return false;
  }
  return true;
}

void ReplaySession::Settle() {
  // The outcome of the wait is ignored: if the limit is reached, the report shows the state as it
  // then stands. Tweens count here but not in AtRest, so AtRest can be true while something is
  // still moving on screen.
  RunUntil([this] { return !EffectsRunning() && world_.tweens.Count() == 0; }, kSettleLimitSeconds);
  if (TaskManager::instance && TaskManager::instance->isGameEnd) RunUntil(ResultShown, kSettleLimitSeconds);
}

bool ReplaySession::AtRest() const { return !EffectsRunning(); }

nlohmann::ordered_json ReplaySession::Report() const {
  const TaskManager* tasks = TaskManager::instance.get();
  const DataManager* data = DataManager::instance.get();
  const CubeController* controller = Controller();
  nlohmann::ordered_json report;
  report["result"] = Result();
  const PlayState* play = PlayState::instance.get();
  report["stepCount"] = play ? play->stepCount : 0;
  report["timer"] = Tidy(tasks ? tasks->Timer : 0.0f);
  // -1 stands for no batch in progress, as before the tasks start.
  report["batch"] = tasks && data && tasks->proceedingBatch ? data->GetIndexOfBatchData(tasks->proceedingBatch) : -1;
  // Without a controller the cursor comes from the position PlayState holds, and without that from
  // the origin.
  report["cursor"] = Vector(controller ? controller->gameObject().position() : play ? play->PlayerPosition : glm::vec3(0.0f));
  const engine::GameObject* selected = controller ? controller->nowSelectCube.get() : nullptr;
  report["selected"] = selected ? Vector(selected->position()) : nlohmann::ordered_json();
  nlohmann::ordered_json cubes = nlohmann::ordered_json::array();
  for (const Cube* cube : LiveCubes()) cubes.push_back(CubeReport(*cube));
  report["cubes"] = std::move(cubes);
  report["grid"] = GridReport();
  if (options_.trace) {
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const engine::LogLine& line : engine::Log::Lines()) log.push_back(line.text);
    report["log"] = std::move(log);
  }
  return report;
}

CubeController* ReplaySession::Controller() { return ScriptPlayer::Controller(); }

bool ReplaySession::ResultShown() { return ScriptPlayer::ResultShown(); }

std::string ReplaySession::Result() { return ScriptPlayer::Result(); }

bool ReplaySession::StartPush(glm::ivec3 d) {
  if (CubeController* controller = Controller()) controller->MoveToNext(d.x, d.y, d.z);
  // Whether a push began is read from the state of play after the call, so a refused move and a
  // missing controller both give false.
  return ScriptPlayer::Pushing();
}

// A refused push still costs one frame, so every Move takes game time. A started one is followed
// until it stops, then given one more frame in which its outcome can be judged before the next
// token. False means only that the limit ran out.
bool ReplaySession::FinishPush(bool started) {
  Frame();
  if (!started) return true;
  if (!RunUntil([] { return !ScriptPlayer::Pushing(); }, kPushLimitSeconds)) return false;
  Frame();
  return true;
}

bool ReplaySession::EffectsRunning() const {
  // Looked up by name in the EventManager, so each string must match its routine's name exactly.
  // An effect missing from this list would not hold back Settle or AtRest.
  static constexpr const char* kTimedEffects[] = {"StartFireEvent", "StartWaterEvent", "ObastacleFireDissolve",
                                                   "WaterCubeDissolve"};
  const CubeController* controller = Controller();
  if (ScriptPlayer::PushCanGoOn() || (controller && controller->stepper.isTweenMoving)) return true;
  const EventManager* events = EventManager::instance.get();
  return events && std::any_of(std::begin(kTimedEffects), std::end(kTimedEffects),
                               [events](const char* name) { return events->IsRoutineRunning(name); });
}

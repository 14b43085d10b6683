#include "scenes/Replay.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "scenes/ObjectManager.h"
#include "dialogue/DialogueManager.h"
#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"
#include "scenes/GameScenes.h"
#include "scenes/ScriptPlayer.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

namespace {

constexpr float kSettleLimitSeconds = 30.0f;
constexpr float kShortestFrame = 0.001f;
// The level played gets a progress record for every level up to it; far more levels than any
// game has would only exhaust the memory.
constexpr int32_t kHighestLevelNumber = 10000;
// The confirming fade, then the frame of the level load and the one in which the tasks start.
constexpr float kLevelStartLimitSeconds = ScenesManager::kSceneFadeSeconds + 3.0f;

// ---- A data and configuration folder of the run's own ----

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

class Sandbox {
 public:
  Sandbox() {
    static int runs = 0;
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("cubeshift-replay-{}-{}", static_cast<long>(::getpid()), ++runs);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    ready_ = std::filesystem::create_directories(root_ / "data", ec) &&
             std::filesystem::create_directories(root_ / "config", ec);
    if (!ready_) error_ = fmt::format("cannot make the folder {}: {}", root_.string(), ec.message());
    ::setenv("CUBESHIFT_DATA_DIR", (root_ / "data").c_str(), 1);
    ::setenv("CUBESHIFT_CONFIG_DIR", (root_ / "config").c_str(), 1);
    engine::Preferences::Reload();
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox() {
    RestoreEnv("CUBESHIFT_DATA_DIR", savedData_);
    RestoreEnv("CUBESHIFT_CONFIG_DIR", savedConfig_);
    engine::Preferences::Reload();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<std::string> savedData_ = Env("CUBESHIFT_DATA_DIR");
  std::optional<std::string> savedConfig_ = Env("CUBESHIFT_CONFIG_DIR");
  std::filesystem::path root_;
  bool ready_ = false;
  std::string error_;
};

// ---- The report ----

// Positions and times without float noise in their last digits.
double Tidy(float value) {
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
  j["label"] = !cube.selfUItext.empty() && cube.selfUItext.front() ? cube.selfUItext.front()->text : std::string();
  return j;
}

nlohmann::ordered_json GridReport() {
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  const DataManager* data = DataManager::instance.get();
  if (!data) return cells;
  const OccupancyGrid& grid = data->cubeTypeArrayCopy;
  const int32_t n = grid.Extent();
  for (int32_t x = 0; x < n; ++x)
    for (int32_t y = 0; y < n; ++y)
      for (int32_t z = 0; z < n; ++z)
        if (std::optional<CubeType> kind = grid.Get({x, y, z}))
          cells.push_back({{"pos", {x, y, z}}, {"type", ToString(*kind)}});
  return cells;
}

// ---- The run ----

class Run {
 public:
  Run(const ReplayOptions& options, std::string levelText)
      : options_(options), levelText_(std::move(levelText)) {}

  // Launches the game and chooses the level; false when it did not start.
  bool StartLevel() {
    LaunchGame(world_, GameConfig::Read(options_.mode));
    Frame();  // the launch scene loads
    Frame();  // its components start
    DataManager* data = DataManager::instance.get();
    ScenesManager* scenes = ScenesManager::instance.get();
    if (!data || !scenes) return false;
    // A fresh progress in which the level and every one before it can be played.
    data->currentUnlockLevelNum = std::max(data->currentUnlockLevelNum, options_.levelNumber);
    AppendMissingRecords(data->levelRecords, options_.levelNumber);
    data->levelTextOverride = levelText_;
    data->MAX_STAGE_NUM = std::max(data->MAX_STAGE_NUM, options_.levelNumber);
    data->currentLevel = options_.levelNumber;
    scenes->ChangeScene(kPlayScene);
    return RunUntil(LevelStarted, kLevelStartLimitSeconds);
  }

  ScriptPlayer::Outcome Apply(const ReplayToken& token, std::string& error) { return player_.Apply(token, error); }

  void Settle() {
    RunUntil([this] { return Settled(); }, kSettleLimitSeconds);
    if (TaskManager::instance && TaskManager::instance->isGameEnd) RunUntil(ScriptPlayer::ResultShown, kSettleLimitSeconds);
  }

  nlohmann::ordered_json Report() const {
    const TaskManager* tasks = TaskManager::instance.get();
    const DataManager* data = DataManager::instance.get();
    const CubeController* controller = ScriptPlayer::Controller();
    nlohmann::ordered_json report;
    report["result"] = ScriptPlayer::Result();
    report["stepCount"] = PlayState::instance ? PlayState::instance->stepCount : 0;
    report["timer"] = Tidy(tasks ? tasks->Timer : 0.0f);
    report["batch"] = tasks && data && tasks->proceedingBatch ? data->GetIndexOfBatchData(tasks->proceedingBatch) : -1;
    report["cursor"] = Vector(controller ? controller->gameObject().position() : PlayerPosition());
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

 private:
  void Frame() { world_.Frame(options_.dt); }
  bool RunUntil(const std::function<bool()>& done, float seconds) { return world_.RunUntil(done, seconds, options_.dt); }

  static bool Pushing() { return PlayState::instance && PlayState::instance->staticPredict; }
  static glm::vec3 PlayerPosition() { return PlayState::instance ? PlayState::instance->PlayerPosition : glm::vec3(0.0f); }

  static bool LevelStarted() {
    const TaskManager* tasks = TaskManager::instance.get();
    return tasks && (tasks->proceedingBatch || tasks->isGameEnd);
  }

  bool Settled() const {
    static constexpr const char* kTimedEffects[] = {"StartFireEvent", "StartWaterEvent", "ObastacleFireDissolve",
                                                     "WaterCubeDissolve"};
    const CubeController* controller = ScriptPlayer::Controller();
    if (Pushing() || (controller && controller->stepper.isTweenMoving) || world_.tweens.Count() > 0)
      return false;
    const EventManager* events = EventManager::instance.get();
    return !events || std::none_of(std::begin(kTimedEffects), std::end(kTimedEffects),
                                   [events](const char* name) { return events->IsRoutineRunning(name); });
  }

  const ReplayOptions& options_;
  std::string levelText_;
  engine::World world_;
  ScriptPlayer player_{world_, options_.dt};
};

std::optional<std::string> ReadScript(const ReplayOptions& options, std::ostream& err) {
  if (!options.inputsFile) return options.inputs.value_or(std::string());
  std::string error;
  std::optional<std::string> script = engine::ReadFile(*options.inputsFile, &error);
  if (!script) err << "cubeshift replay: cannot read the inputs file " << *options.inputsFile << ": " << error << "\n";
  return script;
}

// The options checked and the tokens read, or none with the reason written to `err`.
std::optional<std::vector<ReplayToken>> CheckedTokens(const ReplayOptions& options, std::ostream& err) {
  if (options.levelNumber < 1 || options.levelNumber > kHighestLevelNumber) {
    err << "cubeshift replay: the level number must be from 1 to " << kHighestLevelNumber << "\n";
    return std::nullopt;
  }
  if (!(options.dt >= kShortestFrame && options.dt <= 1.0f)) {
    err << "cubeshift replay: the frame time must be from " << kShortestFrame << " to 1 second\n";
    return std::nullopt;
  }
  if (options.inputs && options.inputsFile) {
    err << "cubeshift replay: give the inputs either inline or in a file, not both\n";
    return std::nullopt;
  }
  std::optional<std::string> script = ReadScript(options, err);
  if (!script) return std::nullopt;
  std::string error;
  std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(*script, error);
  if (!tokens) err << "cubeshift replay: " << error << "\n";
  return tokens;
}

// The level file's text once it reads as a level, or none with the reason written to `err`.
std::optional<std::string> PlayableLevelText(const std::string& levelFile, std::ostream& err) {
  std::string error;
  std::optional<std::string> levelText = engine::ReadFile(levelFile, &error);
  if (!levelText) {
    err << "cubeshift replay: cannot read the level file " << levelFile << ": " << error << "\n";
    return std::nullopt;
  }
  if (LevelReadResult read = ReadLevelFile(*levelText); !read.file) {
    err << "cubeshift replay: " << levelFile << " is not a playable level: " << read.error << "\n";
    return std::nullopt;
  }
  return levelText;
}

}  // namespace

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<ReplayToken>> tokens = CheckedTokens(options, err);
  if (!tokens) return kReplayBadArguments;
  std::optional<std::string> levelText = PlayableLevelText(options.levelFile, err);
  if (!levelText) return kReplayLevelNotLoaded;

  Sandbox sandbox;
  if (!sandbox.ready()) {
    err << "cubeshift replay: " << sandbox.error() << "\n";
    return kReplayBadArguments;
  }
  ScriptPlayer::ResetProcessState(options.seed, options.trace);

  Run run(options, std::move(*levelText));
  if (!run.StartLevel()) {
    const auto& lines = engine::Log::Lines();
    auto lastError = std::find_if(lines.rbegin(), lines.rend(),
                                  [](const engine::LogLine& line) { return line.level == engine::LogLevel::Error; });
    err << "cubeshift replay: the level " << options.levelFile << " did not start"
        << (lastError != lines.rend() ? ": " + lastError->text : std::string()) << "\n";
    return kReplayLevelNotLoaded;
  }
  for (const ReplayToken& token : *tokens) {
    std::string error;
    switch (run.Apply(token, error)) {
      case ScriptPlayer::Outcome::Done: continue;
      case ScriptPlayer::Outcome::NoSuchWidget: err << "cubeshift replay: " << error << "\n"; return kReplayBadArguments;
      case ScriptPlayer::Outcome::PushNeverEnded:
        out << run.Report().dump() << "\n";
        err << "cubeshift replay: a push had not ended after " << ScriptPlayer::kPushLimitSeconds
            << " s of game time\n";
        return kReplayPushNeverEnded;
    }
  }
  run.Settle();
  out << run.Report().dump() << "\n";
  return kReplayDone;
}

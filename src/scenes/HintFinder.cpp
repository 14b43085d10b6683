#include "scenes/HintFinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "data/DataManager.h"
#include "dialogue/DialogueManager.h"
#include "mechanics/PlayState.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Threads.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"
#include "scenes/LevelSearch.h"
#include "scenes/ModelParts.h"
#include "tasks/TaskManager.h"

namespace {

constexpr glm::vec4 kHintColour{0.15f, 0.95f, 1.0f, 1.0f};

// The turn that takes +x to `to`, a unit vector.
glm::quat TurnFromX(glm::vec3 to) {
  const glm::vec3 x{1, 0, 0};
  const float cosine = glm::dot(x, to);
  if (cosine < -0.999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  if (cosine > 0.999f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(x, to)));
}

// Drawn over everything, more strongly than the cursor's edges where cubes stand in front.
void Outlined(engine::GameObject& part, float width, float grow) {
  auto* outline = part.AddComponent<engine::Outline>();
  outline->light = kHintColour;
  outline->width = width;
  outline->grow = grow;
  outline->hiddenAlpha = 0.8f;
}

// A bar from `from` to `to` in the arrow's own frame.
void Bar(engine::GameObject& arrow, const char* name, glm::vec3 from, glm::vec3 to, float thickness,
         const std::shared_ptr<engine::Material>& material) {
  const glm::vec3 along = to - from;
  engine::GameObject& bar = AddPart(arrow, name, engine::MeshKind::Cube, material, (from + to) / 2.0f,
                                    {glm::length(along), thickness, thickness});
  bar.SetLocalRotation(TurnFromX(glm::normalize(along)));
  bar.GetComponent<engine::MeshRenderer>()->castShadows = false;
  Outlined(bar, 0.02f, 1.0f);
}

std::string KeyName(engine::KeyCode key) { return std::string(engine::KeyCodeName(key)); }

// The bound key that pushes along `direction` as the stage is seen now: seen end on, the arrow alone
// cannot tell towards from away.
std::optional<engine::KeyCode> PushKey(const DataManager& data, glm::ivec3 direction) {
  const std::pair<engine::KeyCode, engine::KeyCode> keys[] = {
      {data.upKey, engine::KeyCode::W},   {data.downKey, engine::KeyCode::S},  {data.leftKey, engine::KeyCode::A},
      {data.rightKey, engine::KeyCode::D}, {data.frontKey, engine::KeyCode::E}, {data.backKey, engine::KeyCode::Q}};
  for (const auto& [bound, letter] : keys)
    if (CameraPosition::KeyStep(letter, CameraPosition::camDir) == direction) return bound;
  return std::nullopt;
}

}  // namespace

// A core is left to the frames, and no more than four are taken: the searches of a hint are short,
// and past a few threads waiting on each other costs more than they gain, the more so on a busy
// machine.
SolverLimits HintFinder::Limits() {
  SolverLimits limits;
  limits.timeLimitSeconds = kSearchSeconds;
  limits.maxStates = DefaultStateCap();
  limits.threads = static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1);
  return limits;
}

void HintFinder::Start() {
  BuildMarks();
  PlayState* state = PlayState::instance.get();
  if (!state) return;
  engine::Handle<HintFinder> self(this);
  state->playStarted.AddListener([self] {
    if (!self) return;
    ++self->changes_;
    self->Clear();
    if (PlayState::instance) PlayState::instance->hintsUsed = 0;
  });
  // A step of the cursor or a pick-up leaves the way as it was.
  state->acted.AddListener([self](const PlayAction& action) {
    if (!self || (action.kind != PlayAction::Kind::Push && action.kind != PlayAction::Kind::Undo)) return;
    ++self->changes_;
    self->Clear();
  });
}

// The marks are made once and moved to each hint: the cube's outline, and an arrow along +x
// turned to the push: a shaft out of the cube's face and a head of four strokes, seen from
// every side.
void HintFinder::BuildMarks() {
  engine::World& w = world();
  cubeMark_ = w.CreateObject("HintCube");
  Outlined(*cubeMark_, 0.06f, 1.14f);
  arrow_ = w.CreateObject("HintArrow");
  const auto material = MakeMaterial(kHintColour);
  const glm::vec3 tip{2.0f, 0, 0};
  Bar(*arrow_, "HintShaft", {0.6f, 0, 0}, tip - glm::vec3(0.12f, 0, 0), 0.2f, material);
  constexpr float kStroke = 0.6f;
  for (const glm::vec3 side : {glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
    Bar(*arrow_, "HintHead", tip, tip + kStroke * glm::normalize(glm::vec3(-1, 0, 0) + side), 0.2f, material);
  cubeMark_->SetActive(false);
  arrow_->SetActive(false);
}

void HintFinder::Update() {
  if (search_.valid() && search_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) Answer(search_.get());
  const DataManager* data = DataManager::instance.get();
  const PlayState* state = PlayState::instance.get();
  if (!data || !state || !world().input.GetKeyDown(data->hintKey) || state->KeyLocked(data->hintKey)) return;
  Ask();
}

void HintFinder::OnDestroy() {
  if (!search_.valid()) return;
  asked_->cancel = true;
  search_.wait();
}

bool HintFinder::Ask() {
  const DataManager* data = DataManager::instance.get();
  const PlayState* state = PlayState::instance.get();
  const TaskManager* tasks = TaskManager::instance.get();
  if (search_.valid() || !data || !state || state->isGamePause || state->staticPredict || data->watchedRun ||
      (tasks && tasks->isGameEnd))
    return false;
  std::string error;
  std::optional<BoardInPlay> board = BoardOfPlayInProgress(error);
  if (!board) {
    engine::Log::Warning("No hint: " + error);
    return false;
  }
  // The board the last way found reaches next: its push is known.
  if (!way_.empty() && way_.front().look == BoardLook(board->state, board->level)) {
    const BoardHint::Later& next = way_.front();
    BoardHint hint;
    hint.kind = BoardHint::Kind::Push;
    hint.cell = next.cell;
    hint.direction = next.direction;
    hint.pushesLeft = next.pushesLeft;
    way_.erase(way_.begin());
    engine::Log::Info("Hint taken from the way found before");
    Show(hint);
    return true;
  }
  way_.clear();
  asked_ = std::make_shared<Search>(std::move(*board));
  askedAt_ = changes_;
  askedTime_ = std::chrono::steady_clock::now();
  search_ = std::async(engine::kBackgroundThreads ? std::launch::async : std::launch::deferred, [asked = asked_] {
    SolverLimits limits = Limits();
    limits.cancel = &asked->cancel;
    return FindHint(asked->board.level, asked->board.state, limits);
  });
  return true;
}

void HintFinder::WaitForAnswer() {
  if (search_.valid()) Answer(search_.get());
}

void HintFinder::Answer(const BoardHint& hint) {
  asked_.reset();
  if (askedAt_ != changes_) return;  // the board it was found for is gone
  const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - askedTime_).count();
  engine::Log::Info(fmt::format("Hint answered {:.0f} ms after it was asked (the search took {:.0f} ms)", waited,
                                hint.seconds * 1000.0));
  const DataManager* data = DataManager::instance.get();
  switch (hint.kind) {
    case BoardHint::Kind::Push:
      way_ = hint.later;
      Show(hint);
      return;
    case BoardHint::Kind::NoWay:
    case BoardHint::Kind::GaveUp:
      if (DialogueManager::instance && data)
        DialogueManager::instance->SayLine(
            MOK_Types::normal, engine::Localization::Format(hint.kind == BoardHint::Kind::NoWay ? "hint.noWay" : "hint.gaveUp",
                                                            {KeyName(data->undoKey), KeyName(data->restartKey)}));
      return;
    case BoardHint::Kind::Over: return;
  }
}

void HintFinder::Show(const BoardHint& hint) {
  shown_ = hint;
  if (PlayState::instance) ++PlayState::instance->hintsUsed;
  const glm::vec3 cell(hint.cell);
  cubeMark_->SetPosition(cell);
  cubeMark_->SetActive(true);
  arrow_->SetPosition(cell);
  arrow_->SetLocalRotation(TurnFromX(glm::vec3(hint.direction)));
  arrow_->SetActive(true);
  const DataManager* data = DataManager::instance.get();
  if (const std::optional<engine::KeyCode> key = data ? PushKey(*data, hint.direction) : std::nullopt;
      key && DialogueManager::instance)
    DialogueManager::instance->SayLine(MOK_Types::normal, engine::Localization::Format("hint.push", {KeyName(data->selectKey), KeyName(*key)}));
  engine::Log::Info(fmt::format("Hint: push the cube at ({}, {}, {}) towards ({}, {}, {}), {} pushes to go", hint.cell.x,
                                hint.cell.y, hint.cell.z, hint.direction.x, hint.direction.y, hint.direction.z,
                                hint.pushesLeft));
}

void HintFinder::Clear() {
  shown_.reset();
  if (cubeMark_) cubeMark_->SetActive(false);
  if (arrow_) arrow_->SetActive(false);
}

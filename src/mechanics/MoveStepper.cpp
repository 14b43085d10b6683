#include "mechanics/MoveStepper.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeRules.h"
#include "mechanics/LiveSceneQuery.h"
#include "mechanics/MoveVectors.h"
#include "mechanics/PathPrediction.h"
#include "mechanics/PlayState.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::Vec3;
using move_vectors::DirectionOf;
using move_vectors::kCellQueryRadius;
using move_vectors::Rounded;
using move_vectors::SameVector;
using move_vectors::VectorText;

// The first axis (x, y, z) on which the step moves; -1 for a wait step.
int LeadingAxis(Vec3 step) {
  for (int axis = 0; axis < 3; ++axis)
    if (step[axis] != 0.0f) return axis;
  return -1;
}

// The last step of a move eases out; the others ease in and out, so a slide reads as one motion.
engine::Ease StepEase(size_t stepsLeft) {
  return stepsLeft < 2 ? engine::Ease::EaseOutExpo : engine::Ease::EaseInOutExpo;
}
std::string_view StepEaseName(size_t stepsLeft) { return engine::EaseName(StepEase(stepsLeft)); }

void ClearMoveState(Cube& cube) {
  cube.movePrediction.clear();
  cube.eventTypes.clear();
  cube.moveDone = false;
  cube.RefreshPriority();
}

void HoldInPlace(Cube& cube) {
  cube.movePrediction.assign(1, Vec3(0.0f));
  cube.eventTypes.assign(1, CubeType::Portal);
}

// The cube's path is cut to a wait step aimed at cell t.
void WaitOneTick(Cube& cube, std::string_view prefix, glm::ivec3 t) {
  cube.movePrediction.assign(1, Vec3(0.0f));
  cube.eventTypes.assign(1, CubeType::Gold);
  engine::Log::Info(fmt::format("{}{} {} {}", prefix, t.x, t.y, t.z));
}

void CubeSound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot(key);
}

void Sound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

}  // namespace

void MoveStepper::Bind(engine::Component& owner, std::function<Cube*()> selected, std::function<void()> letGo) {
  owner_ = &owner;
  selected_ = std::move(selected);
  letGo_ = std::move(letGo);
}

engine::GameObject& MoveStepper::Cursor() const { return owner_->gameObject(); }

Cube* MoveStepper::Selected() const { return selected_ ? selected_() : nullptr; }

void MoveStepper::StartPush(Cube& selected, glm::ivec3 d) {
  const LiveSceneQuery board = LiveSceneQuery::Current();
  PathPrediction prediction(board, State().WaterCubes, Cursor().position());
  State().PlayerCanMove = false;
  moveDoneSum = 0;
  ClearMoveState(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) ClearMoveState(*wood);

  selected.predictionPos = selected.gameObject().position();
  prediction.MovementPredict(selected, d);
  for (size_t i = 0; i < State().WoodCubes.size(); ++i) {
    engine::Handle<Cube> wood = State().WoodCubes[i];
    if (!wood) continue;
    wood->predictionPos = wood->gameObject().position();
    prediction.MovementPredict(*wood, d);
  }
  for (size_t i = 0; i < selected.movePrediction.size(); ++i)
    engine::Log::Info(VectorText(selected.movePrediction[i], std::to_string(i + 1) + ' '));

  FreeStartCell(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) FreeStartCell(*wood);
  for (const auto& water : State().WaterCubes)
    if (water) LeaveCell(CellOf(water->gameObject().position()));

  PathPrediction::AdjustPortalPath(selected);
  PathPrediction::RemoveMarks(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) {
      PathPrediction::AdjustPortalPath(*wood);
      PathPrediction::RemoveMarks(*wood);
    }

  State().staticPredict = true;
  predictTimer = 0.0f;
  DynamicPredict();
}

// A finishing point keeps its cell (and is freed when its cube leaves).
void MoveStepper::FreeStartCell(Cube& cube) {
  OccupancyGrid* grid = Grid();
  if (!grid) return;
  const glm::ivec3 cell = CellOf(cube.gameObject().position());
  if (grid->Get(cell) == CubeType::FinishingPoint) {
    if (!cube.movePrediction.empty())
      for (Cube* point : FinishingPointsAt(cell)) point->isEvent = false;
  } else {
    LeaveCell(cell);
  }
}

// A cube that came to rest on a fire source wrote its own kind over the source's; the source gets
// its cell back when the cube leaves.
void MoveStepper::LeaveCell(glm::ivec3 cell) {
  OccupancyGrid* grid = Grid();
  if (!grid) return;
  const bool fireSource = grid->Get(cell) == CubeType::FireNew || (Events() && Events()->ContainFireNew(Vec3(cell)));
  grid->Set(cell, fireSource ? std::optional(CubeType::FireNew) : std::nullopt);
}

void MoveStepper::DynamicPredict() {
  const int32_t extent = Grid() ? Grid()->Extent() : 0;
  const size_t cells = static_cast<size_t>(extent) * extent * extent;
  if (claims_.size() != cells) {
    claims_.assign(cells, 0);
  } else {
    for (size_t cell : claimedCells_) claims_[cell] = 0;
  }
  claimedCells_.clear();
  for (int pass = 0; pass < 2; ++pass) {
    if (Cube* selected = Selected()) ClaimNextCell(*selected, "Gold: ", true);
    for (size_t i = 0; i < State().WaterCubes.size(); ++i)
      if (Cube* water = State().WaterCubes[i].get()) ClaimNextCell(*water, "Water: ", false);
    for (size_t i = 0; i < State().WoodCubes.size(); ++i)
      if (Cube* wood = State().WoodCubes[i].get()) ClaimNextCell(*wood, "Wood: ", true);
  }
  State().dynamicPredict = true;
}

// The lower priority number wins a contested cell; the loser waits one tick.
void MoveStepper::ClaimNextCell(Cube& cube, std::string_view prefix, bool reportStep) {
  if (cube.movePrediction.empty()) return;
  const Vec3 position = cube.gameObject().position();
  const glm::ivec3 t = CellOf(position) + CellOf(cube.movePrediction.front());
  if (reportStep && Events()) Events()->OnMoveCubeEvent(cube, position);
  const OccupancyGrid* grid = Grid();
  if (!grid) return;
  // Only a path walked on from a cell it was not planned from leads off the stage; the cube ends
  // its move where it stands.
  if (!grid->Contains(t)) {
    WaitOneTick(cube, prefix, t);
    return;
  }
  const auto extent = static_cast<size_t>(grid->Extent());
  const size_t cell = (static_cast<size_t>(t.x) * extent + static_cast<size_t>(t.y)) * extent + static_cast<size_t>(t.z);
  int32_t& claim = claims_[cell];
  if (claim != 0 && claim < cube.movingPriority) {
    WaitOneTick(cube, prefix, t);
  } else {
    claim = cube.movingPriority;
    claimedCells_.push_back(cell);
  }
}

// ---------------------------------------------------------------------------------------------
// Move step engine

void MoveStepper::MoveAllCubes() {
  if (isTweenMoving && (!_currentCube || !_currentCursor)) AbandonSyncMove();
  if (!State().staticPredict || isTweenMoving) return;
  predictTimer += Cursor().world().time.deltaTime;
  if (predictTimer <= kTickSeconds) return;
  if (Tick()) predictTimer = 0.0f;
}

// One tick of the water or wood cubes moving with the push. A step may add cubes to the list or take
// stopped ones out of it, so each turn looks for the first cube not yet visited in this tick.
// `passed` holds the list as it stood up to the last cube taken, every one of them visited or gone: a
// cube found again there is known without searching `visited`, so a long list costs no more than its
// length each turn.
void MoveStepper::AdvanceSideCubes(const std::vector<engine::Handle<Cube>>& cubes, bool water) {
  std::vector<const Cube*>& visited = visited_;
  std::vector<const Cube*>& passed = passed_;
  visited.clear();
  passed.clear();
  auto unvisited = [&]() -> Cube* {
    for (size_t i = 0; i < cubes.size(); ++i) {
      Cube* cube = cubes[i].get();
      if (!cube || (i < passed.size() && passed[i] == cube)) continue;
      if (std::find(visited.begin(), visited.end(), cube) != visited.end()) continue;
      passed.resize(i + 1);
      for (size_t k = 0; k <= i; ++k) passed[k] = cubes[k].Raw();
      return cube;
    }
    return nullptr;
  };
  while (Cube* cube = unvisited()) {
    visited.push_back(cube);
    if (cube->moveDone) continue;
    if (cube->movePrediction.empty())
      SideCubeStops(*cube, water);
    else
      AdvanceOneStep(*cube, !water);
  }
}

bool MoveStepper::Tick() {
  DynamicPredict();
  AdvanceSideCubes(State().WaterCubes, true);
  AdvanceSideCubes(State().WoodCubes, false);
  if (Cube* selected = Selected(); selected && !selected->moveDone) {
    if (selected->movePrediction.empty())
      SelectedCubeStops(*selected);
    else if (!AdvanceSelectedCube(*selected))
      return false;
  }
  CheckPushEnd();
  return true;
}

// A water cube never counts as finished: the push stops waiting for it once it leaves WaterCubes.
void MoveStepper::SideCubeStops(Cube& cube, bool water) {
  const glm::ivec3 cell = CellOf(cube.gameObject().position());
  if (OccupancyGrid* grid = Grid()) {
    if (!water && grid->Get(cell) == CubeType::FinishingPoint) {
      if (Events())
        for (Cube* point : FinishingPointsAt(cell)) Events()->FinishingPointEvent(*point);
    } else {
      grid->Set(cell, cube.cubeType);
    }
  }
  cube.predictionPos = cube.gameObject().position();
  cube.StartPunchScale();
  moveDoneSum += 1;
  cube.moveDone = true;
  CubeSound("cubeCollideHard");
  engine::Handle<Cube> alive(&cube);
  if (Events()) {
    Events()->OnMoveEndCubeEvent(cube);
    if (alive) Events()->OnMoveUseCubeEvent(cube);
  }
  if (water) moveDoneSum -= 1;
}

void MoveStepper::SelectedCubeStops(Cube& cube) {
  const Vec3 cursorPosition = Cursor().position();
  const glm::ivec3 cell(Rounded(cursorPosition));
  if (OccupancyGrid* grid = Grid()) {
    if (grid->Get(cell) == CubeType::FinishingPoint) {
      if (Events())
        for (Cube* point : FinishingPointsAt(cell)) Events()->FinishingPointEvent(*point);
    } else {
      grid->Set(cell, cube.cubeType);
    }
  }
  if (ParticleManager::instance)
    ParticleManager::instance->CreateParticle(cube.gameObject().position() + cube.lastDirection * 0.5f, "Explosion");
  cube.predictionPos = cursorPosition;
  engine::Handle<Cube> alive(&cube);
  if (Events()) {
    Events()->OnMoveUseCubeEvent(cube);
    if (alive) Events()->OnMoveEndCubeEvent(cube);
  }
  CubeSound("cubeCollideHard");
  moveDoneSum += 1;
  if (!alive) return;
  cube.StartPunchPosition();
  cube.moveDone = true;
}

void MoveStepper::AdvanceOneStep(Cube& cube, bool finishingCheck) {
  const Vec3 step = cube.movePrediction.front();
  const CubeType event = cube.eventTypes.empty() ? CubeType::Gold : cube.eventTypes.front();
  const Vec3 cell(CellOf(cube.gameObject().position()));
  // A portal step lands in the twin's exit, and a cube resting on a finishing point there is for
  // the portal step to judge: it shuts the portal rather than hold the cube at the entry.
  if (finishingCheck && event != CubeType::Portal && FinishingPointTaken(cell + Vec3(CellOf(step)))) {
    cube.lastDirection = step;
    engine::Log::Info("finishing event");
  } else if (event == CubeType::Portal) {
    PortalStep(cube, nullptr);
  } else {
    SlideOneCell(cube, step);
  }
  ConsumeStep(cube);
}

void MoveStepper::SlideOneCell(Cube& cube, Vec3 step) {
  const int axis = LeadingAxis(step);
  if (axis < 0) return;
  const float target = static_cast<float>(CellOf(cube.gameObject().position())[axis]) + (step[axis] > 0 ? 1.0f : -1.0f);
  Cursor().world().tweens.MoveTo(cube.gameObject(), static_cast<engine::Axis>(axis), target,
                        {StepEase(cube.movePrediction.size()), 0.0f, kStepSeconds, {}});
}

bool MoveStepper::AdvanceSelectedCube(Cube& cube) {
  if (isTweenMoving) {
    engine::Log::Info("有移動正在進行中，等待完成");
    return false;
  }
  const Vec3 step = cube.movePrediction.front();
  const CubeType event = cube.eventTypes.empty() ? CubeType::Gold : cube.eventTypes.front();
  const Vec3 position = cube.gameObject().position();
  if (event != CubeType::Portal && FinishingPointTaken(Rounded(position) + Rounded(step))) {  // as above
    cube.lastDirection = Rounded(step);
    engine::Log::Info("finishing event");
    ConsumeStep(cube);
  } else if (event != CubeType::Portal) {
    Vec3 target = position;
    if (const int axis = LeadingAxis(step); axis >= 0)
      target[axis] = std::nearbyint(position[axis]) + (step[axis] > 0 ? 1.0f : -1.0f);
    MoveObjectsInSync(cube.gameObject(), Cursor(), target, StepEaseName(cube.movePrediction.size()), kStepSeconds);
    engine::Log::Info(VectorText(Cursor().position(), "standard move "));
    engine::Log::Info(VectorText(cube.gameObject().position(), "standard move cube "));
  } else {
    PortalStep(cube, &Cursor());
    ConsumeStep(cube);
  }
  return true;
}

// The cube stands in front of the entry portal; it jumps to the twin's exit unless that is taken.
void MoveStepper::PortalStep(Cube& cube, engine::GameObject* cursor) {
  const Vec3 step = cube.movePrediction.front();
  const Vec3 position = cube.gameObject().position();
  Cube* portal = CubeAt(position + cube.lastDirection);
  Cube* exit = portal && portal->cubeType == CubeType::Portal && Events() ? Events()->GetOtherPortal(portal->cubeData)
                                                                           : nullptr;
  // Not in front of a portal (an earlier step was held back): the move ends where the cube stands.
  if (!exit) {
    HoldInPlace(cube);
    return;
  }
  if (ExitBlocked(*exit)) {
    HoldInPlace(cube);
    const engine::Template* rune = ParticleManager::instance ? ParticleManager::instance->Effect("MagicRune") : nullptr;
    if (rune && portal->prototypeCube) {
      engine::GameObject* effect = Cursor().world().Instantiate(*rune, portal->prototypeCube.get());
      if (effect) effect->SetLocalPosition(effect->localPosition() + Vec3(0.0f, 0.5f, 0.0f));
    }
    return;
  }
  cube.gameObject().SetPosition(position + step);
  if (cursor) cursor->SetPosition(cursor->position() + step);
  cube.lastDirection = DirectionOf(*exit);
  Sound("cubeSoundPortal");
  cube.movingPriority += (exit->portal_index / 2) * 10 + 10;
}

// A cube in the exit volume blocks it when it rests or is moving into the portal.
bool MoveStepper::ExitBlocked(const Cube& exit) const {
  if (!exit.isEvent || !exit.portalCollider) return false;
  const Cube* inside = Events() ? Events()->CubeInPortal(exit) : nullptr;
  if (!inside) return false;
  return inside->movePrediction.empty() || SameVector(-inside->lastDirection, DirectionOf(exit));
}

void MoveStepper::ConsumeStep(Cube& cube) {
  const Vec3 step = cube.movePrediction.front();
  cube.movePrediction.erase(cube.movePrediction.begin());
  engine::Handle<Cube> alive(&cube);
  if (Events()) Events()->OnMoveCubeEvent(cube, step + cube.gameObject().position());
  if (alive && !cube.eventTypes.empty()) cube.eventTypes.erase(cube.eventTypes.begin());
}

void MoveStepper::CheckPushEnd() {
  Cube* selected = Selected();
  const auto waitedFor = static_cast<int64_t>(State().WoodCubes.size() + State().WaterCubes.size()) + (selected ? 1 : 0);
  if (moveDoneSum < waitedFor) return;
  if (selected) {
    selected->moveDone = false;
    if (!selected->canMove) {
      if (letGo_) letGo_();
    }
  }
  for (const auto& wood : State().WoodCubes)
    if (wood) wood->moveDone = false;
  State().dynamicPredict = false;
  State().PlayerCanMove = true;
  State().staticPredict = false;
}

// ---------------------------------------------------------------------------------------------
// Synchronised motion

void MoveStepper::MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                                       std::string_view easeType, float moveTime) {
  engine::Tweens& tweens = Cursor().world().tweens;
  if (isTweenMoving) {
    tweens.StopAll(cube);
    tweens.StopAll(cursor);
    engine::Log::Info("停止先前的動畫");
    _completedMoves = 0;  // the stopped pair's notices never come
  }
  isTweenMoving = true;
  const engine::Ease ease = engine::EaseNamed(easeType);
  engine::Handle<engine::Component> owner(owner_);
  tweens.MoveTo(cube, targetPosition, {ease, 0.0f, moveTime, [owner, this] {
                                         if (owner) OnCubeMoveComplete();
                                       }});
  tweens.MoveTo(cursor, targetPosition, {ease, 0.0f, moveTime, [owner, this] {
                                           if (owner) OnCursorMoveComplete();
                                         }});
  _currentCube = cube.GetComponent<Cube>();
  _currentCursor = &cursor;
  _targetPosition = targetPosition;
}

void MoveStepper::OnCubeMoveComplete() {
  _completedMoves += 1;
  CheckMovesComplete();
}

void MoveStepper::OnCursorMoveComplete() {
  _completedMoves += 1;
  CheckMovesComplete();
}

void MoveStepper::CheckMovesComplete() {
  if (_completedMoves < 2) return;
  _completedMoves = 0;
  if (_currentCube) _currentCube->gameObject().SetPosition(_targetPosition);
  if (_currentCursor) _currentCursor->SetPosition(_targetPosition);
  if (_currentCursor) engine::Log::Info(VectorText(_currentCursor->position(), "移動完成 - 鼠標: "));
  if (_currentCube) engine::Log::Info(VectorText(_currentCube->gameObject().position(), "移動完成 - 方塊: "));
  ProcessMoveCompletion();
}

void MoveStepper::ProcessMoveCompletion() {
  if (Cube* cube = _currentCube.get(); cube && !cube->movePrediction.empty()) {
    ConsumeStep(*cube);
    if (_currentCube)
      engine::Log::Info("移動後處理完成，剩餘預測路徑: " + std::to_string(_currentCube->movePrediction.size()));
  }
  isTweenMoving = false;
}

// The pair lost a member, so its notices will never both come: play goes on without it, and the
// member left standing is put where the pair was going.
void MoveStepper::AbandonSyncMove() {
  if (_currentCube) Cursor().world().tweens.StopAll(_currentCube->gameObject());
  if (_currentCursor) {
    Cursor().world().tweens.StopAll(*_currentCursor);
    if (isTweenMoving) _currentCursor->SetPosition(_targetPosition);
  }
  isTweenMoving = false;
  _completedMoves = 0;
}

Cube* MoveStepper::CubeAt(Vec3 pos) const { return Events() ? Events()->GetCubeByPosition(pos) : nullptr; }

bool MoveStepper::FinishingPointTaken(Vec3 pos) const {
  const Cube* cube = CubeAt(pos);
  return cube && cube->cubeType == CubeType::FinishingPoint && cube->isEvent;
}

std::vector<Cube*> MoveStepper::FinishingPointsAt(glm::ivec3 cell) const {
  std::vector<Cube*> points;
  for (engine::Collider* volume : Cursor().world().physics.OverlapSphere(Vec3(cell), kCellQueryRadius)) {
    engine::GameObject& owner = volume->gameObject();
    Cube* cube = owner.GetComponent<Cube>();
    if (owner.tag == "Cube" && cube && cube->cubeType == CubeType::FinishingPoint) points.push_back(cube);
  }
  return points;
}

PlayState& MoveStepper::State() { return *PlayState::instance; }

CubeRules* MoveStepper::Events() { return CubeRules::instance.get(); }

OccupancyGrid* MoveStepper::Grid() {
  return DataManager::instance ? &DataManager::instance->cubeTypeArrayCopy() : nullptr;
}

#include "mechanics/CubeController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/Board.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeRules.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/PlayState.h"
#include "platform/Collider.h"
#include "platform/FollowCamera.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraPosition.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::Vec3;

constexpr float kCellQueryRadius = 0.25f;
constexpr float kSameVectorEpsilon = 1e-10f;

bool SameVector(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < kSameVectorEpsilon;
}

// Halves go to the even neighbour, as the selected cube's cell is worked out.
Vec3 Rounded(Vec3 v) { return {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)}; }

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

Vec3 DirectionOf(const Cube& cube) {
  return DirectionVector(static_cast<CubeDirection>(cube.cubeData.cubeDirection));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle and the per-frame entry

void CubeController::Start() {
  if (CubeRules::instance) CubeRules::instance->AttachController(*this);
  if (cameraRig) {
    cameraRig->xAxis.maxSpeed = 0.0f;
    cameraRig->yAxis.maxSpeed = 0.0f;
  }
  HideAllButtons();
  Invoke("ShowAllButtons", 0.1f, [this] { ShowAllButtons(); });
}

void CubeController::Update() {
  if (!State().isGamePause) {
    TouchCamera();
    State().IsHoldCube = static_cast<bool>(nowSelectCube);
    UpdateHighlight();
    MoveAllCubes();
    ClampCursor();
  }
  KeyControl();
}

void CubeController::UpdateHighlight() {
  const auto& material = nowSelectCube ? Highlight : noHighlight;
  if (!material || material == shownMaterial_) return;
  if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) {
    renderer->materials.assign(1, material);
    shownMaterial_ = material;
  }
}

void CubeController::ClampCursor() {
  if (State().MAX_NUM <= 0) return;
  engine::GameObject& cursor = gameObject();
  cursor.SetPosition(glm::clamp(cursor.position(), Vec3(0.0f), Vec3(static_cast<float>(State().MAX_NUM - 1))));
  State().PlayerPosition = Rounded(cursor.position());
}

void CubeController::TouchCamera() {
  const engine::Input& input = world().input;
  if (input.touchCount() == 0 || State().isMoving || !cameraRig) return;
  const engine::Touch& touch = input.touches().front();
  engine::FollowCamera& rig = *cameraRig;
  const float cameraValue = DataManager::instance ? DataManager::instance->cameraValue : 0.0f;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      rig.xAxis.maxSpeed = Xspeed + cameraValue * 10.0f;
      rig.yAxis.maxSpeed = Yspeed + cameraValue * 0.125f;
      rig.yAxis.invertInput = true;
      break;
    case engine::TouchPhase::Moved: {
      const float turn = touch.deltaPosition.x * touchSensitivity;
      const bool rightHalf = touch.position.x > static_cast<float>(input.screenWidth() / 2);
      rig.xAxis.value += rightHalf ? turn : -turn;
      break;
    }
    case engine::TouchPhase::Stationary: break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      rig.xAxis.maxSpeed = 0.0f;
      rig.yAxis.maxSpeed = 0.0f;
      rig.yAxis.invertInput = false;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Level set-up

void CubeController::PlayerInit() {
  State().MAX_NUM = DataManager::instance ? DataManager::instance->stageSize : 0;
  State().PlayerCanMove = true;
  hoverCube.reset();
  nowSelectCube.reset();
  State().nowSelectCubeGroup.reset();
  State().stepCount = 0;
  State().staticPredict = false;
  State().dynamicPredict = false;
  // A pair still animating belongs to the board being replaced.
  AbandonSyncMove();
  gameObject().SetPosition(Vec3(0.0f));
  State().PlayerPosition = Vec3(0.0f);
}

void CubeController::PlayerStart() {
  if (cameraRig) cameraRig->ForceCameraPosition(Vec3(0.0f, 1.0f, -9.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CubeController::StartMoving() { State().isMoving = true; }

void CubeController::StopMoving() { State().isMoving = false; }

void CubeController::HideAllButtons() { SetButtonsActive(false); }

void CubeController::ShowAllButtons() { SetButtonsActive(true); }

void CubeController::SetButtonsActive(bool active) {
  for (const auto& button : buttons)
    if (button) button->SetActive(active);
}

// ---------------------------------------------------------------------------------------------
// Hover, selection and input

void CubeController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (entering.tag != "Cube" || nowSelectCube) return;
  const std::vector<engine::Collider*> found = world().physics.OverlapSphere(entering.position(), kCellQueryRadius);
  if (found.size() == 1) {
    hoverCube = &entering;
    return;
  }
  // A cell shared with a finishing point or a fire source offers the cube standing there.
  for (engine::Collider* volume : found) {
    engine::GameObject& owner = volume->gameObject();
    const Cube* cube = owner.GetComponent<Cube>();
    if (owner.tag == "Cube" && cube && cube->cubeType != CubeType::FinishingPoint &&
        cube->cubeType != CubeType::FireNew) {
      hoverCube = &owner;
      return;
    }
  }
}

void CubeController::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().tag == "Cube" && !nowSelectCube) hoverCube.reset();
}

Cube* CubeController::SelectedCube() const { return nowSelectCube ? nowSelectCube->GetComponent<Cube>() : nullptr; }

void CubeController::SelectCube() {
  if (!State().PlayerCanMove || !hoverCube) return;
  Cube* candidate = hoverCube->GetComponent<Cube>();
  if (!candidate) return;
  if (!candidate->canMove) {
    engine::Log::Info("Cannot move this cube");
    CubeSound("cubeError");
    return;
  }
  if (hoverCube == nowSelectCube) {
    nowSelectCube.reset();
    State().nowSelectCubeGroup.reset();
    CubeSound("cubeDrop");
    if (goldCubeIconChanger) goldCubeIconChanger->SetNormalIcon();
    return;
  }
  CubeSound("cubePick");
  nowSelectCube = hoverCube;
  State().WoodCubes.clear();
  State().WaterCubes.clear();
  State().nowSelectCubeGroup = DataManager::instance ? DataManager::instance->GetCubeGroupByCube(candidate->cubeData) : nullptr;
  engine::GameObject* cubeParent = Board::instance ? Board::instance->CubeGroups() : nullptr;
  if (State().nowSelectCubeGroup && cubeParent)
    for (engine::GameObject* group : cubeParent->children()) {
      if (group->name != State().nowSelectCubeGroup->groupName) continue;
      for (engine::GameObject* member : group->children())
        if (Cube* cube = member->GetComponent<Cube>(); cube && cube->cubeType == CubeType::WoodNew)
          State().WoodCubes.emplace_back(cube);
    }
  if (goldCubeIconChanger) goldCubeIconChanger->SetGrabbingIcon();
}

void CubeController::ShowSteps() {
  const bool allowed = !State().forceKeyboardLock ||
                       (DataManager::instance && State().allowKeycode == DataManager::instance->showStepKey);
  Cube* selected = SelectedCube();
  if (allowed && selected && selected->cubeType == CubeType::LimitGoldM) selected->ShowUiAnimation();
}

void CubeController::Move(engine::KeyCode key) {
  if (!State().PlayerCanMove) return;
  using engine::KeyCode;
  using Dir = CameraPosition::Dir;
  // The four horizontal keys follow the side the camera looks from; columns: right, left, up, down.
  struct Row {
    KeyCode key;
    std::array<glm::ivec3, 4> bySide;
  };
  static const std::array<Row, 4> kSideKeys{{
      {KeyCode::A, {glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1), glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0)}},
      {KeyCode::D, {glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1), glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0)}},
      {KeyCode::Q, {glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0), glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1)}},
      {KeyCode::E, {glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0), glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1)}},
  }};
  glm::ivec3 d(0);
  if (key == KeyCode::W) {
    d = {0, 1, 0};
  } else if (key == KeyCode::S) {
    d = {0, -1, 0};
  } else {
    auto row = std::find_if(kSideKeys.begin(), kSideKeys.end(), [key](const Row& r) { return r.key == key; });
    const auto side = static_cast<size_t>(CameraPosition::camDir);
    if (row == kSideKeys.end() || side >= 4) return;
    static_assert(static_cast<int>(Dir::right) == 0 && static_cast<int>(Dir::down) == 3);
    d = row->bySide[side];
  }
  MoveToNext(d.x, d.y, d.z);
}

void CubeController::KeyControl() {
  const engine::Input& input = world().input;
  PlayState& state = State();
  if (input.GetKeyDown(engine::KeyCode::Escape) && !state.isGamePause) {
    state.pauseAsked.Invoke();
    if (cameraRig) {
      cameraRig->xAxis.maxSpeed = 0.0f;
      cameraRig->yAxis.maxSpeed = 0.0f;
      cameraRig->yAxis.invertInput = false;
    }
  }
  if (state.isGamePause || !DataManager::instance) return;
  const DataManager& data = *DataManager::instance;
  auto forbidden = [](engine::KeyCode key) { return State().forceKeyboardLock && State().allowKeycode != key; };
  if (input.GetKeyDown(data.selectKey) && State().PlayerCanMove) {
    if (forbidden(data.selectKey)) return;
    SelectCube();
  }
  if (input.GetKeyDown(data.showStepKey)) {
    if (forbidden(data.showStepKey)) return;
    if (Cube* selected = SelectedCube(); selected && selected->cubeType == CubeType::LimitGoldM)
      selected->ShowUiAnimation();
  }
  const std::array<std::pair<engine::KeyCode, engine::KeyCode>, 6> directions{{
      {data.upKey, engine::KeyCode::W},
      {data.downKey, engine::KeyCode::S},
      {data.leftKey, engine::KeyCode::A},
      {data.rightKey, engine::KeyCode::D},
      {data.backKey, engine::KeyCode::Q},
      {data.frontKey, engine::KeyCode::E},
  }};
  for (auto [bound, letter] : directions) {
    if (!input.GetKey(bound)) continue;
    if (forbidden(bound)) return;
    Move(letter);
  }
}

// ---------------------------------------------------------------------------------------------
// Move start and cursor stepping

CubeController::Vec3 CubeController::NextMovement(int32_t x, int32_t y, int32_t z) const {
  return gameObject().position() + Vec3(x, y, z);
}

void CubeController::MoveToNext(int32_t x, int32_t y, int32_t z) {
  const Vec3 next = NextMovement(x, y, z);
  Cube* selected = SelectedCube();
  if (!selected) {
    if (!OutOfRange(next)) {
      gameObject().SetPosition(next);
      State().PlayerPosition = Rounded(next);
    }
    return;
  }
  if (!State().PlayerCanMove || State().staticPredict || State().dynamicPredict) return;
  StartPush(*selected, glm::ivec3(x, y, z));
}

void CubeController::StartPush(Cube& selected, glm::ivec3 d) {
  if (onPushStarting) onPushStarting();
  State().PlayerCanMove = false;
  moveDoneSum = 0;
  ClearMoveState(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) ClearMoveState(*wood);

  selected.predictionPos = selected.gameObject().position();
  MovementPredict(selected, d.x, d.y, d.z);
  for (size_t i = 0; i < State().WoodCubes.size(); ++i) {
    engine::Handle<Cube> wood = State().WoodCubes[i];
    if (!wood) continue;
    wood->predictionPos = wood->gameObject().position();
    MovementPredict(*wood, d.x, d.y, d.z);
  }
  for (size_t i = 0; i < selected.movePrediction.size(); ++i)
    engine::Log::Info(fmt::format("{} {}", i + 1, VectorText(selected.movePrediction[i])));

  FreeStartCell(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) FreeStartCell(*wood);
  for (const auto& water : State().WaterCubes)
    if (water) LeaveCell(CellOf(water->gameObject().position()));

  AdjustPortalPath(selected);
  RemoveMarks(selected);
  for (const auto& wood : State().WoodCubes)
    if (wood) {
      AdjustPortalPath(*wood);
      RemoveMarks(*wood);
    }

  State().staticPredict = true;
  predictTimer = 0.0f;
  DynamicPredict();
}

// A finishing point keeps its cell (and is freed when its cube leaves).
void CubeController::FreeStartCell(Cube& cube) {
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
void CubeController::LeaveCell(glm::ivec3 cell) {
  OccupancyGrid* grid = Grid();
  if (!grid) return;
  const bool fireSource = grid->Get(cell) == CubeType::FireNew || (Events() && Events()->ContainFireNew(Vec3(cell)));
  grid->Set(cell, fireSource ? std::optional(CubeType::FireNew) : std::nullopt);
}

void CubeController::AdjustPortalPath(Cube& cube) {
  if (!ContainPortal(cube.eventTypes)) return;
  auto& events = cube.eventTypes;
  auto& steps = cube.movePrediction;
  size_t f = 1;
  const size_t length = events.size();
  for (size_t i = 0; i < length && !steps.empty(); ++i) {
    if (events[i] != CubeType::WoodNew || events[length - f] == CubeType::WoodNew) continue;
    events[i] = CubeType::Gold;
    events[length - f] = CubeType::Wood;
    steps.insert(steps.begin(), steps.front());
    steps.pop_back();
    ++f;
  }
}

void CubeController::RemoveMarks(Cube& cube) {
  std::erase_if(cube.eventTypes, [](CubeType e) { return e == CubeType::WoodNew || e == CubeType::Wood; });
}

// ---------------------------------------------------------------------------------------------
// Path prediction

bool CubeController::ContainPortal(const std::vector<CubeType>& cubeTypes) {
  return std::find(cubeTypes.begin(), cubeTypes.end(), CubeType::Portal) != cubeTypes.end();
}

bool CubeController::OutOfRange(Vec3 vec) {
  const float limit = static_cast<float>(State().MAX_NUM);
  for (int axis = 0; axis < 3; ++axis)
    if (!(vec[axis] >= 0.0f) || vec[axis] >= limit) return true;
  return false;
}

bool CubeController::IsEmpty(Vec3 vec) {
  OccupancyGrid* grid = Grid();
  return !grid || !grid->Get(CellOf(vec));
}

CubeType CubeController::GetCubeType(Vec3 vec) {
  OccupancyGrid* grid = Grid();
  return grid ? grid->Get(CellOf(vec)).value_or(CubeType::Gold) : CubeType::Gold;
}

void CubeController::MovementPredict(Cube& cube, int32_t x, int32_t y, int32_t z) {
  Crossed crossed;
  PredictPath(cube, glm::ivec3(x, y, z), crossed);
}

// One level per cell of the path. Every rule that carries the walk on records the direction only
// after the deeper levels return, so the outermost push direction is what remains.
void CubeController::PredictPath(Cube& cube, glm::ivec3 d, Crossed& crossed) {
  const glm::ivec3 p = CellOf(cube.predictionPos) + d;
  const Vec3 direction(d);
  auto recordDirection = [&] { cube.lastDirection = direction; };
  if (OutOfRange(Vec3(p))) {
    if (cube.movePrediction.empty()) recordDirection();
    return;
  }
  // Portals can lead a path round in a circle; it ends where it would start repeating itself.
  const std::pair<glm::ivec3, glm::ivec3> entry{p, d};
  if (std::find(crossed.begin(), crossed.end(), entry) != crossed.end()) return;
  crossed.push_back(entry);

  if (IsEmpty(Vec3(p)) || GetCubeType(Vec3(p)) == CubeType::FireNew) {
    PredictStep(cube, d, p, CubeType::Gold, crossed);
    return;
  }
  const CubeType held = GetCubeType(Vec3(p));
  const bool water = cube.cubeType == CubeType::WaterNew;
  const std::string& group = cube.cubeData.CubeGroupName;
  switch (held) {
    case CubeType::FinishingPoint:
      if (!water) OntoFinishingPoint(cube, d, p, crossed);
      return;
    case CubeType::WaterNew: KnockOn(cube, d, p); return;
    case CubeType::WoodNew: {
      if (water) return;
      Cube* other = CubeAt(Vec3(p));
      if (other && other->cubeData.CubeGroupName == group) PassThrough(cube, d, p, crossed);
      return;
    }
    default: break;
  }
  if (SameVector(Vec3(p), gameObject().position()) && cube.cubeType == CubeType::WoodNew) {
    PassThrough(cube, d, p, crossed);
    return;
  }
  if (held == CubeType::Portal) {
    EnterPortal(cube, d, p, crossed);
    return;
  }
  recordDirection();
}

// A free finishing point is slid onto; a reached one is passed only when the cube resting there
// is of the walking cube's group or a wood cube.
void CubeController::OntoFinishingPoint(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  Cube* point = CubeAt(Vec3(p));
  if (!point || point->cubeType != CubeType::FinishingPoint || !point->isEvent) {
    PredictStep(cube, d, p, CubeType::FinishingPoint, crossed);
    return;
  }
  Cube* resting = Events() ? Events()->GetCubeByPosition(Vec3(p), true) : nullptr;
  if (!resting) return;
  engine::Log::Info(ToString(resting->cubeType));
  engine::Log::Info(resting->cubeData.CubeGroupName);
  engine::Log::Info(cube.cubeData.CubeGroupName);
  if (resting->cubeData.CubeGroupName != cube.cubeData.CubeGroupName && resting->cubeType != CubeType::WoodNew) return;
  PassThrough(cube, d, p, crossed);
}

void CubeController::PredictStep(Cube& cube, glm::ivec3 d, glm::ivec3 p, CubeType event, Crossed& crossed) {
  cube.moveNum += 1;
  cube.movePrediction.emplace_back(d);
  cube.eventTypes.push_back(event);
  cube.predictionPos = Vec3(p);
  PredictPath(cube, d, crossed);
  cube.lastDirection = Vec3(d);
}

// The cell belongs to a cube of the same group, which moves on in the same tick.
void CubeController::PassThrough(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  cube.predictionPos = Vec3(p);
  cube.eventTypes.push_back(CubeType::WoodNew);
  PredictPath(cube, d, crossed);
  cube.lastDirection = Vec3(d);
}

void CubeController::KnockOn(Cube& cube, glm::ivec3 d, glm::ivec3 p) {
  if (cube.movePrediction.size() != cube.eventTypes.size()) return;
  Cube* water = CubeAt(Vec3(p));
  if (!water) return;
  // Two paths of one push may reach the same water cube; it is planned once.
  if (std::find(State().WaterCubes.begin(), State().WaterCubes.end(), engine::Handle<Cube>(water)) == State().WaterCubes.end()) {
    State().WaterCubes.emplace_back(water);
    water->lastDirection = Vec3(d);
    // The water cube waits until the pushing cube arrives next to it.
    const size_t waits = cube.movePrediction.size();
    water->movePrediction.insert(water->movePrediction.end(), waits, Vec3(0.0f));
    water->eventTypes.insert(water->eventTypes.end(), waits, CubeType::Gold);
    water->predictionPos = water->gameObject().position();
    water->moveDone = false;
    water->RefreshPriority();
    if (cube.cubeType != CubeType::WaterNew) {
      const glm::ivec3 push(water->lastDirection);
      MovementPredict(*water, push.x, push.y, push.z);
    }
  }
  cube.lastDirection = Vec3(d);
}

// A portal is entered only from the side it faces; the path goes on from its twin's exit.
void CubeController::EnterPortal(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed) {
  Cube* portal = CubeAt(Vec3(p));
  if (portal && !SameVector(-Vec3(d), DirectionOf(*portal))) {
    engine::Log::Info("Wrong Direction");
    return;
  }
  Cube* twin = portal && Events() ? Events()->GetOtherPortal(portal->cubeData) : nullptr;
  const std::optional<Vec3> exit = twin ? Events()->GetOtherPortalPosition(portal->cubeData) : std::nullopt;
  // Without a twin, or with an exit off the stage, the portal stops the path like any other cube.
  if (!exit || OutOfRange(*exit)) {
    cube.lastDirection = Vec3(d);
    return;
  }
  const glm::ivec3 u(DirectionOf(*twin));
  cube.moveNum += 1;
  cube.movePrediction.push_back(*exit - cube.predictionPos);
  cube.eventTypes.push_back(CubeType::Portal);
  cube.predictionPos = *exit;
  PredictPath(cube, u, crossed);
  cube.lastDirection = Vec3(d);
}

void CubeController::DynamicPredict() {
  const int32_t extent = Grid() ? Grid()->Extent() : 0;
  std::vector<int32_t>& claims = claimsBuffer_;
  claims.assign(static_cast<size_t>(extent) * extent * extent, 0);
  for (int pass = 0; pass < 2; ++pass) {
    if (Cube* selected = SelectedCube()) ClaimNextCell(*selected, claims, "Gold: ", true);
    for (size_t i = 0; i < State().WaterCubes.size(); ++i)
      if (Cube* water = State().WaterCubes[i].get()) ClaimNextCell(*water, claims, "Water: ", false);
    for (size_t i = 0; i < State().WoodCubes.size(); ++i)
      if (Cube* wood = State().WoodCubes[i].get()) ClaimNextCell(*wood, claims, "Wood: ", true);
  }
  State().dynamicPredict = true;
}

// The lower priority number wins a contested cell; the loser waits one tick.
void CubeController::ClaimNextCell(Cube& cube, std::vector<int32_t>& claims, std::string_view prefix,
                                   bool reportStep) {
  if (cube.movePrediction.empty()) return;
  const Vec3 position = cube.gameObject().position();
  const glm::ivec3 t = CellOf(position) + CellOf(cube.movePrediction.front());
  if (reportStep && Events()) Events()->OnMoveCubeEvent(cube, position);
  const OccupancyGrid* grid = Grid();
  if (!grid || !grid->Contains(t)) return;
  const auto extent = static_cast<size_t>(grid->Extent());
  int32_t& claim = claims[(static_cast<size_t>(t.x) * extent + static_cast<size_t>(t.y)) * extent +
                          static_cast<size_t>(t.z)];
  if (claim != 0 && claim < cube.movingPriority) {
    cube.movePrediction.assign(1, Vec3(0.0f));
    cube.eventTypes.assign(1, CubeType::Gold);
    engine::Log::Info(fmt::format("{}{} {} {}", prefix, t.x, t.y, t.z));
  } else {
    claim = cube.movingPriority;
  }
}

// ---------------------------------------------------------------------------------------------
// Move step engine

void CubeController::MoveAllCubes() {
  if (isTweenMoving && (!_currentCube || !_currentCursor)) AbandonSyncMove();
  if (!State().staticPredict || isTweenMoving) return;
  predictTimer += world().time.deltaTime;
  if (predictTimer <= kTickSeconds) return;
  if (Tick()) predictTimer = 0.0f;
}

// One tick of the water or wood cubes moving with the push. A step may add cubes to the list or take
// stopped ones out of it, so each turn looks for the first cube not yet visited in this tick.
void CubeController::AdvanceSideCubes(const std::vector<engine::Handle<Cube>>& cubes, bool water) {
  std::vector<const Cube*> visited;
  auto unvisited = [&]() -> Cube* {
    for (const auto& handle : cubes)
      if (Cube* cube = handle.get(); cube && std::find(visited.begin(), visited.end(), cube) == visited.end())
        return cube;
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

bool CubeController::Tick() {
  DynamicPredict();
  AdvanceSideCubes(State().WaterCubes, true);
  AdvanceSideCubes(State().WoodCubes, false);
  if (Cube* selected = SelectedCube(); selected && !selected->moveDone) {
    if (selected->movePrediction.empty())
      SelectedCubeStops(*selected);
    else if (!AdvanceSelectedCube(*selected))
      return false;
  }
  CheckPushEnd();
  return true;
}

// A water cube never counts as finished: the push stops waiting for it once it leaves WaterCubes.
void CubeController::SideCubeStops(Cube& cube, bool water) {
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

void CubeController::SelectedCubeStops(Cube& cube) {
  const Vec3 cursorPosition = gameObject().position();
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

void CubeController::AdvanceOneStep(Cube& cube, bool finishingCheck) {
  const Vec3 step = cube.movePrediction.front();
  const CubeType event = cube.eventTypes.empty() ? CubeType::Gold : cube.eventTypes.front();
  const Vec3 cell(CellOf(cube.gameObject().position()));
  if (finishingCheck && FinishingPointTaken(cell + Vec3(CellOf(step)))) {
    cube.lastDirection = step;
    engine::Log::Info("finishing event");
  } else if (event == CubeType::Portal) {
    PortalStep(cube, nullptr);
  } else {
    SlideOneCell(cube, step);
  }
  ConsumeStep(cube);
}

void CubeController::SlideOneCell(Cube& cube, Vec3 step) {
  const int axis = LeadingAxis(step);
  if (axis < 0) return;
  const float target = static_cast<float>(CellOf(cube.gameObject().position())[axis]) + (step[axis] > 0 ? 1.0f : -1.0f);
  world().tweens.MoveTo(cube.gameObject(), static_cast<engine::Axis>(axis), target,
                        {StepEase(cube.movePrediction.size()), 0.0f, kStepSeconds, {}});
}

bool CubeController::AdvanceSelectedCube(Cube& cube) {
  if (isTweenMoving) {
    engine::Log::Info("有移動正在進行中，等待完成");
    return false;
  }
  const Vec3 step = cube.movePrediction.front();
  const CubeType event = cube.eventTypes.empty() ? CubeType::Gold : cube.eventTypes.front();
  const Vec3 position = cube.gameObject().position();
  if (FinishingPointTaken(Rounded(position) + Rounded(step))) {
    cube.lastDirection = Rounded(step);
    engine::Log::Info("finishing event");
    ConsumeStep(cube);
  } else if (event != CubeType::Portal) {
    Vec3 target = position;
    if (const int axis = LeadingAxis(step); axis >= 0)
      target[axis] = std::nearbyint(position[axis]) + (step[axis] > 0 ? 1.0f : -1.0f);
    MoveObjectsInSync(cube.gameObject(), gameObject(), target, StepEaseName(cube.movePrediction.size()), kStepSeconds);
    engine::Log::Info("standard move " + VectorText(gameObject().position()));
    engine::Log::Info("standard move cube " + VectorText(cube.gameObject().position()));
  } else {
    PortalStep(cube, &gameObject());
    ConsumeStep(cube);
  }
  return true;
}

// The cube stands in front of the entry portal; it jumps to the twin's exit unless that is taken.
void CubeController::PortalStep(Cube& cube, engine::GameObject* cursor) {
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
      engine::GameObject* effect = world().Instantiate(*rune, portal->prototypeCube.get());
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
bool CubeController::ExitBlocked(const Cube& exit) const {
  if (!exit.isEvent || !exit.portalCollider) return false;
  const Cube* inside = Events() ? Events()->CubeInPortal(exit) : nullptr;
  if (!inside) return false;
  return inside->movePrediction.empty() || SameVector(-inside->lastDirection, DirectionOf(exit));
}

void CubeController::ConsumeStep(Cube& cube) {
  const Vec3 step = cube.movePrediction.front();
  cube.movePrediction.erase(cube.movePrediction.begin());
  engine::Handle<Cube> alive(&cube);
  if (Events()) Events()->OnMoveCubeEvent(cube, step + cube.gameObject().position());
  if (alive && !cube.eventTypes.empty()) cube.eventTypes.erase(cube.eventTypes.begin());
}

void CubeController::CheckPushEnd() {
  Cube* selected = SelectedCube();
  const auto waitedFor = static_cast<int64_t>(State().WoodCubes.size() + State().WaterCubes.size()) + (selected ? 1 : 0);
  if (moveDoneSum < waitedFor) return;
  if (selected) {
    selected->moveDone = false;
    if (!selected->canMove) {
      nowSelectCube.reset();
      State().nowSelectCubeGroup.reset();
      if (goldCubeIconChanger) goldCubeIconChanger->SetNormalIcon();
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

void CubeController::MoveObjectsInSync(engine::GameObject& cube, engine::GameObject& cursor, Vec3 targetPosition,
                                       std::string_view easeType, float moveTime) {
  engine::Tweens& tweens = world().tweens;
  if (isTweenMoving) {
    tweens.StopAll(cube);
    tweens.StopAll(cursor);
    engine::Log::Info("停止先前的動畫");
    _completedMoves = 0;  // the stopped pair's notices never come
  }
  isTweenMoving = true;
  const engine::Ease ease = engine::EaseNamed(easeType);
  engine::Handle<CubeController> self(this);
  tweens.MoveTo(cube, targetPosition, {ease, 0.0f, moveTime, [self] {
                                         if (self) self->OnCubeMoveComplete();
                                       }});
  tweens.MoveTo(cursor, targetPosition, {ease, 0.0f, moveTime, [self] {
                                           if (self) self->OnCursorMoveComplete();
                                         }});
  _currentCube = cube.GetComponent<Cube>();
  _currentCursor = &cursor;
  _targetPosition = targetPosition;
}

void CubeController::OnCubeMoveComplete() {
  _completedMoves += 1;
  CheckMovesComplete();
}

void CubeController::OnCursorMoveComplete() {
  _completedMoves += 1;
  CheckMovesComplete();
}

void CubeController::CheckMovesComplete() {
  if (_completedMoves < 2) return;
  _completedMoves = 0;
  if (_currentCube) _currentCube->gameObject().SetPosition(_targetPosition);
  if (_currentCursor) _currentCursor->SetPosition(_targetPosition);
  if (_currentCursor) engine::Log::Info("移動完成 - 鼠標: " + VectorText(_currentCursor->position()));
  if (_currentCube) engine::Log::Info("移動完成 - 方塊: " + VectorText(_currentCube->gameObject().position()));
  ProcessMoveCompletion();
}

void CubeController::ProcessMoveCompletion() {
  if (Cube* cube = _currentCube.get(); cube && !cube->movePrediction.empty()) {
    ConsumeStep(*cube);
    if (_currentCube)
      engine::Log::Info(fmt::format("移動後處理完成，剩餘預測路徑: {}", _currentCube->movePrediction.size()));
  }
  isTweenMoving = false;
}

// The pair lost a member, so its notices will never both come: play goes on without it, and the
// member left standing is put where the pair was going.
void CubeController::AbandonSyncMove() {
  if (_currentCube) world().tweens.StopAll(_currentCube->gameObject());
  if (_currentCursor) {
    world().tweens.StopAll(*_currentCursor);
    if (isTweenMoving) _currentCursor->SetPosition(_targetPosition);
  }
  isTweenMoving = false;
  _completedMoves = 0;
}

void CubeController::CheckNullCubeList() { State().CheckNullCubeList(); }

void CubeController::ShowWoodCubes() const { engine::Log::Info(fmt::format("{}", State().WoodCubes.size())); }

void CubeController::ShowWaterCubes() const { engine::Log::Info(fmt::format("{}", State().WaterCubes.size())); }

// ---------------------------------------------------------------------------------------------
// Board queries, sounds

PlayState& CubeController::State() { return *PlayState::instance; }

CubeRules* CubeController::Events() { return CubeRules::instance.get(); }

Cube* CubeController::CubeAt(Vec3 pos) const { return Events() ? Events()->GetCubeByPosition(pos) : nullptr; }

bool CubeController::FinishingPointTaken(Vec3 pos) const {
  const Cube* cube = CubeAt(pos);
  return cube && cube->cubeType == CubeType::FinishingPoint && cube->isEvent;
}

std::vector<Cube*> CubeController::FinishingPointsAt(glm::ivec3 cell) const {
  std::vector<Cube*> points;
  for (engine::Collider* volume : world().physics.OverlapSphere(Vec3(cell), kCellQueryRadius)) {
    engine::GameObject& owner = volume->gameObject();
    Cube* cube = owner.GetComponent<Cube>();
    if (owner.tag == "Cube" && cube && cube->cubeType == CubeType::FinishingPoint) points.push_back(cube);
  }
  return points;
}

OccupancyGrid* CubeController::Grid() {
  return DataManager::instance ? &DataManager::instance->cubeTypeArrayCopy : nullptr;
}

void CubeController::CubeSound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot(key);
}

void CubeController::Sound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

std::string CubeController::VectorText(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

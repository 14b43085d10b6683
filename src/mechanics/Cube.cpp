/*
 * Gives a cube the look, parts and priorities of its kind, and answers for the cells it holds.
 * LoadFromCubePrototype sets the kind first, and the part building, the template path and the
 * priorities all follow from it. The laser beam, portal exit and counter are built when first
 * needed; their rotation, position and text are remembered here, so they can be set before the
 * part exists. The rest breaks the look into fragments, clears the cube's grid cell and plays the
 * bumps after a push.
 */
#include "mechanics/Cube.h"

#include <algorithm>
#include <optional>

#include <glm/common.hpp>

#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/StageBuilder.h"
#include "mechanics/CubeParts.h"
#include "mechanics/PlayState.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/MeshFracture.h"
#include "platform/Render.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace {

struct Punch {
  engine::Axis axis;
  float amount;
};

// The first non-zero component of the direction names the axis; its sign the way.
std::optional<Punch> PunchOf(glm::vec3 direction) {
  constexpr engine::Axis kAxes[] = {engine::Axis::X, engine::Axis::Y, engine::Axis::Z};
  // A direction of (0, 0, -1) gives the Z axis and -0.2; a zero direction gives no punch at all.
  for (int i = 0; i < 3; ++i)
    if (direction[i] != 0.0f) return Punch{kAxes[i], direction[i] > 0.0f ? 0.2f : -0.2f};
  return std::nullopt;
}

}  // namespace

void Cube::Start() {
  animator = gameObject().GetComponent<engine::Animator>();
  isEvent = false;
}

std::string Cube::PrototypePath(CubeType type, int32_t portalArrayIndex) {
  std::string path = "PrototypeCubes/" + std::string(ToString(type));
  // Portal indices come in pairs that share one look: 0 and 1 both load "_1", 2 and 3 load "_2".
  if (type == CubeType::Portal) path += "_" + std::to_string(portalArrayIndex / 2 + 1);
  return path;
}

// Returns false when the template or the spot that holds it is missing. The kind, flags and
// priorities have changed even then.
bool Cube::LoadFromCubePrototype(const ScriptableCube& cube, int32_t portalArrayIndex, bool destroyOldCube) {
  // The former look stays reachable through prototypeCube_old, so with destroyOldCube false it
  // lives on beside the new one.
  prototypeCube_old = prototypeCube;
  if (destroyOldCube) world().Destroy(prototypeCube_old.get());
  portal_index = portalArrayIndex;
  cubeType = cube.cubeType;
  originType = cube.cubeType;
  canMove = cube.canMove;
  canRemoved = cube.canRemoved;

  BuildPartsOf(cubeType);
  std::string path = PrototypePath(cubeType, portalArrayIndex);
  const engine::Template* look = engine::Resources::LoadTemplate(path);
  // Cleared first, so that a failed load does not leave the handle on the former look and report
  // success.
  prototypeCube = nullptr;
  if (look && prototypeMoveCube) {
    prototypeCube = world().Instantiate(*look, prototypeMoveCube.get());
    prototypeCube->SetLocalPosition(glm::vec3(0.0f));
    prototypeCube->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    prototypeCube->SetActive(true);
    prototypeMoveCube->SetActive(true);
  } else {
    engine::Log::Error(look ? "cube \"" + gameObject().name + "\" has no MoveSpot to hold its look"
                            : "no cube template at \"" + path + "\"");
  }

  if (cubeType == CubeType::LaserTrap)
    SwitchOnLaserBeam();
  else if (cubeType == CubeType::Portal)
    SwitchOnPortalExit();
  RefreshPriority();
  return prototypeCube != nullptr;
}

// Reads the kind, origin and portal index that LoadFromCubePrototype sets, so the cube has to be
// loaded before this is called.
void Cube::CreateCubeData(glm::vec3 position, const std::string& groupname, int32_t moves, int32_t direction) {
  cubeData = CubeData(position, cubeType, originType, groupname, portal_index, moves, direction);
  if (cubeType == CubeType::LimitGoldM) WriteCount(std::to_string(moves));
}

// Ahead of the look, so that the part's components come before the look's, as when the template
// held every part.
void Cube::BuildPartsOf(CubeType kind) {
  if (!parts) return;
  // An existing part is kept, which makes repeated calls harmless: a load comes through here twice
  // for a laser or a portal, once before the look and once when the part is switched on.
  if (kind == CubeType::LaserTrap && !LaserBeam) {
    parts->BuildLaserBeam(*this);
    if (LaserBeam) LaserBeam->SetLocalRotation(beamRotation_);
  } else if (kind == CubeType::Portal && !portalCollider) {
    parts->BuildPortalExit(*this);
    if (portalCollider) portalCollider->SetLocalPosition(exitPosition_);
  }
}

void Cube::SwitchOnPortalExit() {
  BuildPartsOf(CubeType::Portal);
  if (portalCollider) portalCollider->SetActive(true);
}

void Cube::SwitchOnLaserBeam() {
  BuildPartsOf(CubeType::LaserTrap);
  if (LaserBeam) LaserBeam->SetActive(true);
}

// Loading a new kind does not take away the parts of the former one; this does, and spares the
// part that belongs to the given kind.
void Cube::DropPartsNotOf(CubeType kind) {
  if (kind != CubeType::Portal && portalCollider) world().Destroy(portalCollider.get());
  if (kind != CubeType::LaserTrap && LaserBeam) world().Destroy(LaserBeam.get());
}

void Cube::PlaceExit(glm::vec3 localPosition) {
  exitPosition_ = localPosition;
  if (portalCollider) portalCollider->SetLocalPosition(localPosition);
}

void Cube::TurnBeam(engine::Quat localRotation) {
  beamRotation_ = localRotation;
  if (LaserBeam) LaserBeam->SetLocalRotation(localRotation);
}

// Before the exit is built, its place is worked out from the remembered local position and the
// cube's own transform.
glm::vec3 Cube::ExitPosition() const {
  return portalCollider ? portalCollider->position() : gameObject().TransformPoint(exitPosition_);
}

void Cube::WriteCount(const std::string& text) {
  // Kept even when there are no labels yet, because BuildCounter writes it onto them once they
  // exist.
  countText_ = text;
  for (size_t i = 0; i < std::min<size_t>(selfUItext.size(), 6); ++i)
    if (selfUItext[i]) selfUItext[i]->text = text;
}

void Cube::BuildCounter() {
  if (selfUI || !parts) return;
  parts->BuildCounter(*this);
  WriteCount(countText_);
}

// Hiding a count never shown needs no labels.
void Cube::ShowCount(bool shown) {
  if (shown) BuildCounter();
  if (selfUI) selfUI->SetActive(shown);
}

bool Cube::CountShown() const { return selfUI && selfUI->activeSelf(); }

std::vector<glm::ivec3> Cube::HeldCells(bool moving) const {
  // Resting cubes stand on whole cells; a position off one by less than this is float noise.
  constexpr float kCellSlack = 1e-3f;
  const glm::vec3 position = gameObject().position();
  // The slack pulls both roundings towards the nearest whole cell: x = 2.0005 gives 2 for both and
  // so one cell, while x = 2.4 gives 2 behind and 3 ahead, and both are held.
  const glm::ivec3 behind(glm::floor(position + kCellSlack));
  const glm::ivec3 ahead(glm::ceil(position - kCellSlack));
  std::vector<glm::ivec3> cells{behind};
  if (ahead != behind) cells.push_back(ahead);
  if (!moving) return cells;
  // The path walked back from its planned end: a step just taken has already left the list while
  // the slide into its cell has only begun.
  glm::vec3 at = predictionPos;
  // With the end at x = 5 and two steps of +1 left, this adds 5, then 4 and 3. The list may name a
  // cell twice, as when the slide is already entering 3.
  cells.emplace_back(glm::round(at));
  for (auto step = movePrediction.rbegin(); step != movePrediction.rend(); ++step) {
    at -= *step;
    cells.emplace_back(glm::round(at));
  }
  return cells;
}

void Cube::RefreshPriority() {
  int32_t base;
  switch (cubeType) {
    case CubeType::Gold:
    case CubeType::LimitGoldM: base = 1; break;
    case CubeType::WoodNew: base = 2; break;
    case CubeType::WaterNew: base = 3; break;
    // Kinds without a priority of their own leave both values as they were, so a cube that changes
    // into one keeps its earlier numbers.
    default: return;
  }
  predictPriority = base;
  movingPriority = base;
}

// The cell is found from the cube's position at the time of the call, so the cube must still stand
// in the cell that is to be emptied.
void Cube::DestroyArrayData() {
  if (DataManager::instance)
    DataManager::instance->cubeTypeArrayCopy().Set(CellOf(gameObject().position()), std::nullopt);
  if (PlayState::instance) PlayState::instance->cubeRemoved.Invoke(cubeType);
}

// The state brings the count into view (see BuildCounter), so only a cube with a count needs one.
void Cube::ShowUiAnimation() {
  if (cubeType == CubeType::LimitGoldM) BuildCounter();
  if (animator) animator->Play("ShowUI");
}

void Cube::DestroyAllMesh() {
  // Without the board's fragment container nobody would clear the pieces away.
  StageBuilder* board = StageBuilder::instance.get();
  engine::GameObject* fragments = board ? board->Fragments() : nullptr;
  if (!prototypeMoveCube || !fragments) return;
  auto fracture = [board, fragments](engine::GameObject& part) {
    auto* renderer = part.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->fracture) return;
    for (engine::GameObject* piece : renderer->fracture->Fracture(part, fragments)) board->CleanSpecificFragments(*piece);
  };
  // Goes two levels below the move spot and no deeper. Parts without a renderer or fracture data
  // are passed over, and each piece made is handed to the board for clearing.
  for (engine::GameObject* child : prototypeMoveCube->children()) {
    for (engine::GameObject* grandchild : child->children()) fracture(*grandchild);
    fracture(*child);
  }
}

// With reduced motion the cube stops without a bounce; the routines keep their length all the same.
engine::Routine Cube::PunchPosition() {
  if (auto punch = PunchOf(lastDirection); punch && prototypeMoveCube && !DataManager::CurrentAccess().reducedMotion)
    world().tweens.PunchPosition(*prototypeMoveCube, punch->axis, punch->amount,
                                 {engine::EaseNamed("easeInBounce"), 0.075f, 0.5f, {}});
  // Waited out whether or not a punch was started, so whatever follows the bump keeps the same
  // timing with reduced motion or a zero direction.
  co_await engine::Seconds(0.5f);
  // Half a second has passed, in which the look may have gone, hence the test.
  if (prototypeCube) prototypeCube->SetLocalPosition(glm::vec3(0.0f));
  co_await engine::NextFrame();
}

// Unlike PunchPosition, this does not wait for the tween: the routine ends a frame later while the
// scaling may still run.
engine::Routine Cube::PunchScale() {
  if (auto punch = PunchOf(lastDirection); punch && prototypeMoveCube && !DataManager::CurrentAccess().reducedMotion)
    world().tweens.PunchScale(*prototypeMoveCube, punch->axis, punch->amount,
                              {engine::EaseNamed("easeInBounce"), 0.05f, 2.6f, {}});
  co_await engine::NextFrame();
}

void Cube::StartPunchPosition() { StartRoutine(PunchPosition(), "PunchPosition"); }

void Cube::StartPunchScale() { StartRoutine(PunchScale(), "PunchScale"); }

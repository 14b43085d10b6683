/*
 * Applies the board's rules to cubes: changes of kind, limited gold counts, burning, washing and
 * portal pairing. Cubes are found through the physics volumes in a cell, while lasting changes of
 * kind also go into the live grid. Fire and water run as routines that list their effect in
 * pending_, wait, and hand it to Land, which works on the six cells around the stored source and
 * may start further routines there. ResumeEffect joins the same path at the wait, so the opening
 * steps of an effect are not repeated.
 */
#include "events/EventManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "data/CubePrototypes.h"
#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/Cube.h"
#include "events/PortalDetector.h"
#include "mechanics/StageBuilder.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"

engine::Handle<EventManager> EventManager::instance;

namespace {

// Cell centres lie on whole numbers, so the sphere stays well inside its own cell: around x = 2 it
// spans 1.75 to 2.25, and the cell ends at 2.5.
constexpr float kCellQueryRadius = 0.25f;
// Must stay even, so that the twin of an accepted index is itself in range: the last pair is 8 and
// 9.
constexpr size_t kPortalSlots = 10;

// The cubes whose volumes touch the cell around pos, in the order the physics query gives them.
// The move engine asks several times a step, so the lists are kept: read one before asking again.
const std::vector<Cube*>& CubesAt(engine::World& world, glm::vec3 pos) {
  static std::vector<engine::Collider*> volumes;
  static std::vector<Cube*> cubes;
  world.physics.OverlapSphere(pos, kCellQueryRadius, volumes);
  cubes.clear();
  for (engine::Collider* volume : volumes) {
    engine::GameObject& owner = volume->gameObject();
    if (owner.tag != "Cube") continue;
    if (Cube* cube = owner.GetComponent<Cube>()) cubes.push_back(cube);
  }
  return cubes;
}

// The six neighbours in the order fire and water reach them.
std::array<glm::vec3, 6> Neighbours(glm::vec3 p) {
  return {glm::vec3(p.x - 1, p.y, p.z), glm::vec3(p.x + 1, p.y, p.z), glm::vec3(p.x, p.y - 1, p.z),
          glm::vec3(p.x, p.y + 1, p.z), glm::vec3(p.x, p.y, p.z - 1), glm::vec3(p.x, p.y, p.z + 1)};
}

// The count a limited gold cube shows; 0 when its first label holds no whole number.
int32_t LabelNumber(const Cube& cube) {
  std::string_view text = cube.CountText();
  const std::string_view blank = " \t\r\n";
  const size_t first = text.find_first_not_of(blank);
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(blank) + 1 - first);
  // std::from_chars accepts a minus sign but no plus, so "+12" would otherwise be read as 0.
  if (text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text and fit in 32 bits: "12" gives 12, while "12a", a lone
  // "+" and an overflowing number give 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void PlaySound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

void PlayCubeSound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot(key);
}

// Plays an animation state on the kind's body, found under the cube's MoveSpot.
void PlayOnBody(Cube& cube, CubeType kind, std::string_view state) {
  engine::GameObject* body = cube.gameObject().Find(fmt::format("MoveSpot/{}(Clone)", ToString(kind)));
  if (!body) return;
  if (auto* animator = body->GetComponent<engine::Animator>()) animator->Play(state);
}

// Looks the body up by the new kind, so ChangeCubeType calls this last, once the new prototype has
// been loaded.
void PlayKindChangeEffect(Cube& cube, CubeType kind) {
  switch (kind) {
    case CubeType::Gold:
    case CubeType::LimitGoldM: PlayOnBody(cube, kind, "TransferGold"); break;
    case CubeType::Fire:
      if (ParticleManager::instance)
        if (const engine::Template* effect = ParticleManager::instance->Effect("ExplosionToFire"))
          cube.world().Instantiate(*effect, &cube.gameObject());
      PlayOnBody(cube, kind, "TransferRed");
      break;
    case CubeType::Water: PlayOnBody(cube, kind, "TransferBlue"); break;
    default: break;
  }
}

void DestroyCube(Cube& cube) {
  // This is a call on the cube itself, so it has to come before the object is destroyed.
  cube.DestroyArrayData();
  cube.world().Destroy(&cube.gameObject());
}

void RequestBatchCheck() {
  if (PlayState::instance) PlayState::instance->batchCheckDue.Invoke();
}

}  // namespace

void EventManager::Awake() {
  // A later instance leaves both handles alone, so EventManager::instance and CubeRules::instance
  // keep naming the same object.
  if (instance) return;
  instance = this;
  CubeRules::instance = engine::Handle<CubeRules>(this, *this);
}

void EventManager::AttachController(CubeController& controller) { cubeController = &controller; }

// ---- Finding the cube in a cell ----

Cube* EventManager::GetCubeByPosition(glm::vec3 pos) {
  // A finishing point wins over whatever shares its cell; otherwise the last cube of the query is
  // returned. Fire and water look cells up this way, so in a shared cell they meet the finishing
  // point, for which they have no case, and leave the other cube alone.
  Cube* found = nullptr;
  for (Cube* cube : CubesAt(world(), pos)) {
    if (cube->cubeType == CubeType::FinishingPoint) return cube;
    found = cube;
  }
  return found;
}

// The flag only selects this overload and its value is not read, so passing false skips finishing
// points too. Unlike the overload above, this one returns the first match.
Cube* EventManager::GetCubeByPosition(glm::vec3 pos, bool /*ignoreFinishingPoint*/) {
  for (Cube* cube : CubesAt(world(), pos))
    if (cube->cubeType != CubeType::FinishingPoint) return cube;
  return nullptr;
}

bool EventManager::ContainFireNew(glm::vec3 pos) {
  for (Cube* cube : CubesAt(world(), pos))
    if (cube->cubeType == CubeType::FireNew) return true;
  return false;
}

// Null when the portal has no collider or detector, as well as when its exit volume is empty.
Cube* EventManager::CubeInPortal(const Cube& portal) {
  const auto* detector = portal.portalCollider ? portal.portalCollider->GetComponent<PortalDetector>() : nullptr;
  return detector && detector->collideObject ? detector->collideObject->GetComponent<Cube>() : nullptr;
}

void EventManager::OnStartCubeEvent() {
  if (!DataManager::instance) return;
  const int32_t size = DataManager::instance->stageSize;
  for (int32_t x = 0; x < size; ++x)
    for (int32_t y = 0; y < size; ++y)
      for (int32_t z = 0; z < size; ++z) {
        // Testing the grid first spares a physics query for the empty cells.
        if (!DataManager::instance->cubeTypeArrayCopy().Get({x, y, z})) continue;
        Cube* cube = GetCubeByPosition(glm::vec3(x, y, z));
        if (!cube) continue;
        switch (cube->cubeType) {
          case CubeType::LimitGoldM:
            cube->ShowCount(true);
            // From here on the label itself holds the remaining count: LimitGoldEvent reads it
            // back through LabelNumber, so any other text written there changes the rule, not just
            // the display.
            cube->WriteCount(std::to_string(cube->cubeData.limitMoveStep));
            break;
          case CubeType::Portal:
            cube->SwitchOnPortalExit();
            break;
          case CubeType::LaserTrap:
            cube->SwitchOnLaserBeam();
            break;
          default: break;
        }
      }
}

// ---- Kind changes and move events ----

void EventManager::ChangeCubeType(Cube& targetCube, CubeType changeType, bool isMoving, bool destroyOldCube) {
  // Kind and position are read before the new prototype is loaded over the cube, because the steps
  // below still need the old kind.
  const CubeType oldKind = targetCube.cubeType;
  const glm::vec3 position = targetCube.gameObject().position();
  std::optional<ScriptableCube> definition = LoadCubePrototype(changeType);
  if (!definition) return;  // the loader has logged the missing definition

  targetCube.LoadFromCubePrototype(*definition, -1, destroyOldCube);
  // Remembering the previous kind is what lets FireEvent turn a burning cube back and
  // WaterCubeDissolve find what lies under the grime. Only one step is kept: after Gold, Fire,
  // Gold the origin is Fire.
  targetCube.originType = oldKind;
  const std::string group = targetCube.cubeData.CubeGroupName;
  targetCube.CreateCubeData(position, group, LabelNumber(targetCube), targetCube.cubeData.cubeDirection);

  // A cube changed in mid-move has not settled in a cell yet, so the grid is written only for one
  // at rest.
  if (!isMoving && DataManager::instance) DataManager::instance->cubeTypeArrayCopy().Set(CellOf(position), changeType);

  if (oldKind == CubeType::Blockwood || oldKind == CubeType::Grimy) {
    PlayState* state = PlayState::instance.get();
    const auto selected = state ? state->nowSelectCubeGroup : nullptr;
    // Wood that has just become WoodNew joins the play state's list only if it belongs to the
    // group now selected; other groups' cubes still change kind.
    if (changeType == CubeType::WoodNew && selected && group == selected->groupName)
      state->WoodCubes.emplace_back(&targetCube);
    if (StageBuilder::instance)
      StageBuilder::instance->CubeSpin(&targetCube.gameObject(), static_cast<CubeDirection>(targetCube.cubeData.cubeDirection));
  }

  PlayKindChangeEffect(targetCube, changeType);
}

void EventManager::OnMoveCubeEvent(Cube& nowCube, glm::vec3 pos) {
  // Fire is already burning and water does not catch fire, so neither changes when passing
  // FireNew.
  if (nowCube.cubeType == CubeType::Fire || nowCube.cubeType == CubeType::WaterNew) return;
  if (!ContainFireNew(pos)) return;
  // The change is made as moving, which leaves the grid alone, and it stores the present kind as
  // originType for FireEvent to restore.
  ChangeCubeType(nowCube, CubeType::Fire, true, true);
  PlaySound("cubeTransfer");
}

void EventManager::OnMoveUseCubeEvent(Cube& nowCube) {
  switch (nowCube.cubeType) {
    case CubeType::WaterNew:
      WaterEvent(nowCube);
      PlayCubeSound("cubeSoundWater");
      break;
    case CubeType::Fire:
      FireEvent(nowCube);
      PlayCubeSound("cubeSoundFire");
      break;
    default: break;
  }
}

void EventManager::OnMoveEndCubeEvent(Cube& nowCube) {
  // Taken before LimitGoldEvent can change the cube: a limited gold cube using its last move
  // becomes LimitGoldCM there, yet this move still counts as a step below.
  const CubeType kind = nowCube.cubeType;
  // A limited gold cube that caught fire on the way is now Fire with origin LimitGoldM, and its
  // move still uses up a count. With moveNum at 0 the cube has not moved and pays nothing.
  if ((kind == CubeType::LimitGoldM || nowCube.originType == CubeType::LimitGoldM) && nowCube.moveNum >= 1)
    LimitGoldEvent(nowCube);
  // Reset only after the test above has read it, so the next move starts from zero.
  nowCube.moveNum = 0;
  PlayState* state = PlayState::instance.get();
  if (state && (kind == CubeType::Gold || kind == CubeType::LimitGoldM)) {
    state->stepCount += 1;
    state->stepTaken.Invoke();
  }
  RequestBatchCheck();
}

void EventManager::LimitGoldEvent(Cube& cube) {
  // A label of 3 becomes 2 and is written back; a label of 1 gives 0, which turns the cube into
  // LimitGoldCM and hides the count.
  const int32_t left = LabelNumber(cube) - 1;
  if (left == 0) {
    ChangeCubeType(cube, CubeType::LimitGoldCM, false, true);
    PlaySound("cubeSoundGoldCM");
    cube.ShowCount(false);
  } else {
    cube.WriteCount(std::to_string(left));
  }
}

void EventManager::FinishingPointEvent(Cube& finishingPoint) {
  // While this is set, fire and water pass the point by, and a portal whose exit it lies in counts
  // as blocked.
  finishingPoint.isEvent = true;
  PlayCubeSound("cubeSoundGold");
}

void EventManager::FireEvent(Cube& cube) {
  cube.isAnimation = true;
  // The cube takes back the kind it had before it burned, and Fire becomes its originType. The
  // spread that follows therefore starts from a restored cube, with isAnimation set until Land
  // clears it.
  ChangeCubeType(cube, cube.originType, false, true);
  StartRoutine(StartFireEvent(kFireDelay, &cube), "StartFireEvent");
}

void EventManager::WaterEvent(Cube& cube) {
  // A second wash reaching this cube stops at the isAnimation test in WaterWash instead of
  // starting another event.
  cube.isAnimation = true;
  StartRoutine(StartWaterEvent(kWaterDelay, &cube), "StartWaterEvent");
}

// ---- Timed effects ----

// Lists an effect as pending while the routine that waits for it lives, however it ends.
class EventManager::Expecting {
 public:
  // The entry is found again by id, not by index, because other routines may remove theirs during
  // the wait and shift the positions.
  Expecting(EventManager& events, PendingEffect effect, float seconds) : events_(events), id_(events.nextPendingId_++) {
    effect.landsAt = events.world().time.time + seconds;
    events.pending_.emplace_back(id_, std::move(effect));
  }
  // A copy would carry the same id, and the first of the two to be destroyed would remove the
  // entry while the other still waits.
  Expecting(const Expecting&) = delete;
  Expecting& operator=(const Expecting&) = delete;
  ~Expecting() {
    std::erase_if(events_.pending_, [this](const auto& entry) { return entry.first == id_; });
  }
  // Returns a copy because Land can start routines that add to pending_, and a growing vector
  // would leave a reference into it dangling.
  PendingEffect effect() const {
    for (const auto& [id, effect] : events_.pending_)
      if (id == id_) return effect;
    return {};
  }

 private:
  EventManager& events_;
  uint64_t id_;
};

std::vector<EventManager::PendingEffect> EventManager::PendingEffects() const {
  std::vector<PendingEffect> effects;
  for (const auto& [id, effect] : pending_) effects.push_back(effect);
  return effects;
}

void EventManager::ResumeEffect(const PendingEffect& effect, float secondsLeft) {
  using Kind = PendingEffect::Kind;
  // Indexed by the numeric value of Kind, with the names under which the effects are first
  // started.
  static constexpr const char* kRoutineNames[] = {"StartFireEvent", "StartWaterEvent", "ObastacleFireDissolve",
                                                  "WaterCubeDissolve"};
  // Breaks the build if the last kind moves, for instance when one is inserted before it, since
  // the names would then no longer match.
  static_assert(static_cast<int>(Kind::GrimeDissolve) == 3);
  // The two dissolves act on the cube itself, so without it nothing is left to do; fire and water
  // need only the stored source.
  if ((effect.kind == Kind::ObstacleDissolve || effect.kind == Kind::GrimeDissolve) && !effect.cube) return;
  // An overdue effect, say with -0.3 seconds left, is given a wait of zero.
  StartRoutine(LandLater(effect, std::max(secondsLeft, 0.0f)), kRoutineNames[static_cast<int>(effect.kind)]);
}

// The effect is taken by value because the routine outlives the call, and the caller's object may
// be gone when it resumes.
engine::Routine EventManager::LandLater(PendingEffect effect, float seconds) {
  const Expecting expecting(*this, effect, seconds);
  co_await engine::Seconds(seconds);
  Land(expecting.effect());
}

// What each effect does once its wait is over.
void EventManager::Land(const PendingEffect& effect) {
  Cube* cube = effect.cube.get();
  switch (effect.kind) {
    case PendingEffect::Kind::FireSpread:
      for (glm::vec3 cell : Neighbours(effect.source)) FireExplosive(cell.x, cell.y, cell.z);
      // The source cube may have been destroyed during the wait. The spread does not need it, so
      // only this flag depends on the handle.
      if (effect.cube) effect.cube->isAnimation = false;
      break;
    case PendingEffect::Kind::WaterWash:
      for (glm::vec3 cell : Neighbours(effect.source)) WaterWash(cell.x, cell.y, cell.z);
      break;
    case PendingEffect::Kind::ObstacleDissolve:
      if (!cube) return;
      cube->isAnimation = false;
      world().Destroy(&cube->gameObject());
      break;
    case PendingEffect::Kind::GrimeDissolve:
      if (!cube) return;
      // The old body was kept so that its dissolve could be seen; once it goes, clearing
      // isAnimation opens the uncovered cube to fire and water again.
      if (cube->prototypeCube_old) world().DestroyAtEndOfFrame(cube->prototypeCube_old.get());
      cube->isAnimation = false;
      break;
  }
}

// ---- Fire and water ----

engine::Routine EventManager::StartFireEvent(float time, engine::Handle<Cube> cube) {
  if (!cube) co_return;
  // Stored before the wait, so the fire spreads from where it started even if the cube has moved
  // or gone by then.
  const glm::vec3 source = cube->gameObject().position();
  engine::Log::Info(CubeController::VectorText(source));
  const Expecting expecting(*this, {PendingEffect::Kind::FireSpread, cube, source}, time);
  co_await engine::Seconds(time);
  Land(expecting.effect());
}

void EventManager::FireExplosive(float PosX, float PosY, float PosZ) {
  Cube* c = GetCubeByPosition(glm::vec3(PosX, PosY, PosZ));
  if (!c || c->isEvent || !c->canRemoved) return;
  // WoodNew is excepted because Blockwood gets isAnimation set just before it turns into WoodNew
  // below. Without the exception that flag could shield the wood from the next fire: the first
  // fire turns Blockwood into WoodNew, the second destroys it.
  if (c->isAnimation && c->cubeType != CubeType::WoodNew) return;
  switch (c->cubeType) {
    case CubeType::Gold:
    case CubeType::LimitGoldM:
      DestroyCube(*c);
      if (PlayState::instance) PlayState::instance->PlayerCanMove = true;
      break;
    case CubeType::LimitGoldCM:
    case CubeType::Grimy: DestroyCube(*c); break;
    case CubeType::Obastacle:
      // Set before the routine starts, so that another fire in the four seconds of dissolving does
      // not begin a second one.
      c->isAnimation = true;
      StartRoutine(ObastacleFireDissolve(c), "ObastacleFireDissolve");
      break;
    case CubeType::Blockwood:
      c->isAnimation = true;
      ChangeCubeType(*c, CubeType::WoodNew, false, true);
      break;
    case CubeType::WaterNew:
    case CubeType::WoodNew:
      DestroyCube(*c);
      if (PlayState::instance) PlayState::instance->CheckNullCubeList();
      break;
    default: break;
  }
}

engine::Routine EventManager::ObastacleFireDissolve(engine::Handle<Cube> hitColliderCube) {
  PlayOnBody(*hitColliderCube, CubeType::Obastacle, "ObastacleDissolve");
  // The array data goes at the start of the dissolve, while the object stays until Land destroys
  // it.
  hitColliderCube->DestroyArrayData();
  const Expecting expecting(*this, {PendingEffect::Kind::ObstacleDissolve, hitColliderCube}, kObstacleDissolveSeconds);
  co_await engine::Seconds(kObstacleDissolveSeconds);
  Land(expecting.effect());
}

engine::Routine EventManager::StartWaterEvent(float time, engine::Handle<Cube> cube) {
  if (!cube) co_return;
  // Must be read before DestroyCube below, as the wash spreads from this cell after its cube is
  // gone.
  const glm::vec3 source = cube->gameObject().position();
  engine::Log::Info(CubeController::VectorText(source));
  DestroyCube(*cube);
  if (PlayState::instance) PlayState::instance->CheckNullCubeList();
  // The effect carries no cube: the source has just been destroyed, and Land uses only the
  // position.
  const Expecting expecting(*this, {PendingEffect::Kind::WaterWash, nullptr, source}, time);
  co_await engine::Seconds(time);
  Land(expecting.effect());
}

void EventManager::WaterWash(float PosX, float PosY, float PosZ) {
  Cube* c = GetCubeByPosition(glm::vec3(PosX, PosY, PosZ));
  if (!c || c->isEvent || c->isAnimation) return;
  switch (c->cubeType) {
    case CubeType::Grimy:
      c->isAnimation = true;
      engine::Log::Info(fmt::format("{} {} {}", PosX, PosY, PosZ));
      StartRoutine(WaterCubeDissolve(c), "WaterCubeDissolve");
      break;
    // Water passes from cube to cube, each adding its own delay: in a row of three the washes land
    // about 0.2, 0.4 and 0.6 seconds after the first starts. The chain ends because the cubes are
    // destroyed on the way.
    case CubeType::WaterNew: WaterEvent(*c); break;
    default: break;
  }
}

engine::Routine EventManager::WaterCubeDissolve(engine::Handle<Cube> hitColliderCube) {
  // Played before the change of kind, while the cube still has its Grimy body.
  PlayOnBody(*hitColliderCube, CubeType::Grimy, "GrimyDissolve");
  // Grime over another kind gives that kind back, so a cube with origin Gold becomes Gold; an
  // origin of Grimy means nothing lies beneath, and it becomes Soil. ChangeCubeType overwrites
  // originType, so the choice is made first.
  const CubeType under =
      hitColliderCube->originType == CubeType::Grimy ? CubeType::Soil : hitColliderCube->originType;
  // The last argument keeps the old body, which goes on dissolving over the new one until Land
  // removes it.
  ChangeCubeType(*hitColliderCube, under, false, false);
  const Expecting expecting(*this, {PendingEffect::Kind::GrimeDissolve, hitColliderCube}, kGrimeDissolveSeconds);
  co_await engine::Seconds(kGrimeDissolveSeconds);
  Land(expecting.effect());
}

// ---- Portals ----

namespace {

// The twin's index, or none for an index outside the level's portal slots.
std::optional<size_t> TwinIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= kPortalSlots) return std::nullopt;
  // Portals are paired by neighbouring slots, 0 with 1, 2 with 3 and so on: index 4 gives 5, and 5
  // gives 4.
  return static_cast<size_t>(index % 2 == 0 ? index + 1 : index - 1);
}

}  // namespace

// Null also when no cube is found at the twin's recorded position, so callers have to test the
// result.
Cube* EventManager::GetOtherPortal(const CubeData& cubeData) {
  std::optional<size_t> twin = TwinIndex(cubeData.portalArrayIndex);
  if (!twin) {
    engine::Log::Error(fmt::format("portal index {} has no twin", cubeData.portalArrayIndex));
    return nullptr;
  }
  if (!DataManager::instance) return nullptr;
  return GetCubeByPosition(DataManager::instance->portalPosition[*twin]);
}

std::optional<glm::vec3> EventManager::GetOtherPortalPosition(const CubeData& cubeData) {
  Cube* twin = GetOtherPortal(cubeData);
  if (!twin) return std::nullopt;
  // Rounds the exit to whole cell coordinates, so small drift does not matter: 2.98 becomes 3. An
  // exact half goes to the even neighbour, 2.5 to 2.
  return glm::roundEven(twin->ExitPosition());
}

bool EventManager::PortalEvent(const CubeData& cubeData) {
  Cube* twin = GetOtherPortal(cubeData);
  // The twin's isEvent is refreshed every frame by its PortalDetector, so the answer holds for the
  // moment of asking only.
  return twin && !twin->isEvent;
}

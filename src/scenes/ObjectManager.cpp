/*
 * Turns the level's cube records into live objects in two phases. InitGame clears old fragments,
 * readies the stage and the player, then rebuilds the cube groups under a hidden parent; StartGame
 * starts the player and makes the board visible. Each record passes through CreateCube, which
 * copies the template, applies the kind and the data, and hands the copy to CubeSpin for its
 * direction. A failure in the stage or a cube travels back up this chain as false.
 */
#include "scenes/ObjectManager.h"

#include <fmt/format.h>

#include "data/CubePrototypes.h"
#include "data/DataManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "scenes/StageSettings.h"

engine::Handle<ObjectManager> ObjectManager::instance;

namespace {

std::string Describe(const CubeData& record) {
  return fmt::format("the cube at ({}, {}, {}) of group \"{}\"", record.PosX, record.PosY, record.PosZ,
                     record.CubeGroupName);
}

}  // namespace

// Registers the same object under both types, so code that knows only the StageBuilder interface
// reaches it too.
void ObjectManager::Awake() {
  instance = this;
  StageBuilder::instance = engine::Handle<StageBuilder>(this, *this);
}

bool ObjectManager::InitGame() {
  CleanAllFragments();
  StageSettings* stage = Stage ? Stage->GetComponent<StageSettings>() : nullptr;
  if (!stage) {
    engine::Log::Error("InitGame: the stage has no StageSettings");
    return false;
  }
  // Stopping here leaves the previous cubes in place, since CreateAllCube has not replaced them
  // yet. A missing player, by contrast, only warns and the board is still built.
  if (!stage->StageInit()) return false;
  if (CubeController* controller = Player ? Player->GetComponent<CubeController>() : nullptr)
    controller->PlayerInit();
  else
    engine::Log::Warning("InitGame: the player has no CubeController");
  return CreateAllCube();
}

bool ObjectManager::CreateAllCube() {
  engine::World& w = world();
  w.Destroy(CubeParent.get());
  w.Destroy(CubeCloneParent.get());
  CubeParent = w.CreateObject("Cubes");
  // Inactive from the start, so a board that is half built or abandoned on an error stays hidden
  // until ShowAllObjects. Groups finished before an error remain under this parent and go with it
  // at the next call.
  CubeParent->SetActive(false);
  CubeCloneParent = w.CreateObject("Cubes(Clone)");
  CubeCloneParent->SetActive(false);
  if (!DataManager::instance) {
    engine::Log::Error("CreateAllCube: there is no DataManager");
    return false;
  }
  for (const auto& group : DataManager::instance->cubeGroupList) {
    engine::GameObject* groupObject = w.CreateObject(group->groupName, CubeParent.get());
    for (const CubeData& record : group->cubeList)
      if (!CreateCube(record, *groupObject)) return false;
  }
  return true;
}

bool ObjectManager::CreateCube(const CubeData& record, engine::GameObject& group) {
  const engine::Template* source = engine::Resources::LoadTemplate(cubeTemplate);
  if (!source) {
    engine::Log::Error("CreateAllCube: no cube template at \"" + cubeTemplate + "\"");
    return false;
  }
  auto type = static_cast<CubeType>(record.cubeType);
  auto prototype = LoadCubePrototype(type);
  if (!prototype) {
    engine::Log::Error("CreateAllCube: " + Describe(record) + " has no kind definition");
    return false;
  }
  engine::Vec3 position(record.PosX, record.PosY, record.PosZ);
  engine::GameObject* copy = world().Instantiate(*source, position, engine::Quat(1, 0, 0, 0));
  Cube* cube = copy->GetComponent<Cube>();
  if (!cube || !cube->LoadFromCubePrototype(*prototype, record.portalArrayIndex, false)) {
    engine::Log::Error("CreateAllCube: " + Describe(record) + " could not be given its look");
    // The copy is not under its group yet, so destroying CubeParent later would not reach it; it
    // has to be removed here.
    world().Destroy(copy);
    return false;
  }
  cube->originType = static_cast<CubeType>(record.originCubeType);
  cube->CreateCubeData(position, record.CubeGroupName, record.limitMoveStep, record.cubeDirection);
  copy->SetParent(&group);
  // CubeSpin reads cubeType and prototypeCube, so it has to follow the loading of the prototype.
  CubeSpin(copy, static_cast<CubeDirection>(record.cubeDirection));
  return true;
}

void ObjectManager::StartGame() {
  if (CubeController* controller = Player ? Player->GetComponent<CubeController>() : nullptr) controller->PlayerStart();
  ShowAllObjects();
}

void ObjectManager::ShowAllObjects() {
  for (auto* object : {Stage.get(), Player.get(), CubeParent.get(), CubeCloneParent.get()})
    if (object) object->SetActive(true);
}

void ObjectManager::HideAllObjects() {
  for (auto* object : {Stage.get(), Player.get(), CubeParent.get(), CubeCloneParent.get()})
    if (object) object->SetActive(false);
}

void ObjectManager::CleanAllFragments() {
  if (!CubeFragment) return;
  for (engine::GameObject* fragment : CubeFragment->children()) world().Destroy(fragment);
}

// Acts only on a direct child of CubeFragment; any other object is ignored.
void ObjectManager::CleanSpecificFragments(engine::GameObject& obj) {
  if (!CubeFragment) return;
  for (engine::GameObject* fragment : CubeFragment->children()) {
    if (fragment != &obj) continue;
    StartRoutine(DestroyFragments(fragment));
    return;
  }
}

// Takes a handle because the fragment may go during the wait: CleanAllFragments can destroy it
// before the time is up.
engine::Routine ObjectManager::DestroyFragments(engine::Handle<engine::GameObject> obj) {
  co_await engine::Seconds(timer);
  world().Destroy(obj.get());
}

void ObjectManager::CubeSpin(engine::GameObject* Obj, CubeDirection direction) {
  Cube* cube = Obj ? Obj->GetComponent<Cube>() : nullptr;
  if (!cube) return;
  struct Turn {
    engine::Vec3 body;
    engine::Vec3 exit;
  };
  // Indexed by the value of CubeDirection, so the rows must keep the enum's order. Each exit is
  // the up vector carried round by the body's turn: for LEFT, 90 degrees about z takes (0, 1, 0)
  // to (-1, 0, 0).
  static constexpr Turn kTurns[] = {
      {{0, 0, 0}, {0, 1, 0}},    // UP
      {{0, 0, 180}, {0, -1, 0}}, // DOWN
      {{0, 0, 90}, {-1, 0, 0}},  // LEFT
      {{0, 0, -90}, {1, 0, 0}},  // RIGHT
      {{-90, 0, 0}, {0, 0, -1}}, // FRONT
      {{90, 0, 0}, {0, 0, 1}},   // BACK
  };
  // Guards the table index. An undeclared direction gets no turn and no exit, while the steps
  // after this block still run.
  if (IsDeclared(direction)) {
    const Turn& turn = kTurns[static_cast<size_t>(direction)];
    if (cube->prototypeCube) cube->prototypeCube->SetEulerAngles(turn.body);
    cube->PlaceExit(turn.exit);
  }
  // These kinds swap the turn just set for a random one, but their exit keeps the given direction.
  // TurnBeam comes last so that it receives the final rotation.
  if (cube->cubeType == CubeType::Soil || cube->cubeType == CubeType::Obastacle || cube->cubeType == CubeType::Grimy)
    RandomSpin(cube->prototypeCube.get());
  if (cube->prototypeCube) cube->TurnBeam(cube->prototypeCube->localRotation());
}

void ObjectManager::RandomSpin(engine::GameObject* Obj) {
  if (!Obj) return;
  auto quarter = [] { return 90.0f * static_cast<float>(engine::Random::Range(0, 3)); };
  float x = quarter(), y = quarter(), z = quarter();
  Obj->SetEulerAngles({x, y, z});
}

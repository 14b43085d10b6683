#include "scenes/PlaySceneObjects.h"

#include "scenes/ObjectManager.h"
#include "scenes/StageSettings.h"
#include "mechanics/CubeController.h"
#include "mechanics/PinchZoom.h"
#include "mechanics/StickOrbit.h"
#include "platform/Collider.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"
#include "scenes/CollisionLayers.h"
#include "scenes/GameTemplates.h"
#include "scenes/ModelParts.h"
#include "scenes/RunPlayback.h"
#include "scenes/RunRecorder.h"
#include "scenes/UndoHistory.h"

namespace {

using engine::GameObject;
using glm::vec3;

GameObject& BuildOutline(engine::World& world, GameObject& stage) {
  GameObject& outline = *world.CreateObject("Outline", &stage);
  AddEdgeFrame(outline, 1.0f, 0.01f, MakeMaterial({1.0f, 1.0f, 1.0f, 0.5f}));
  return outline;
}

// The six holders turn their walls so that each wall's up axis points away from the stage.
void BuildWalls(engine::World& world, CameraPosition& walls) {
  // The holder sits one cell below the stage's centre on each axis (the stage places it), so its
  // parent stands at (1, 1, 1).
  GameObject& room = *world.CreateObject("Room");
  room.SetLocalPosition(vec3(1.0f));
  GameObject& holder = *world.CreateObject("Wall", &room);
  walls.Wall = &holder;
  struct Side {
    const char* name;
    engine::Handle<GameObject> CameraPosition::*field;
    vec3 turn;
  };
  const Side sides[] = {
      {"FrontWall", &CameraPosition::FrontWall, {-90, 0, 0}}, {"BackWall", &CameraPosition::BackWall, {90, 0, 0}},
      {"LeftWall", &CameraPosition::LeftWall, {0, 0, 90}},    {"RightWall", &CameraPosition::RightWall, {0, 0, -90}},
      {"TopWall", &CameraPosition::TopWall, {0, 0, 0}},       {"BottomWall", &CameraPosition::BottomWall, {180, 0, 0}},
  };
  for (const Side& side : sides) {
    GameObject& wall = *world.CreateObject(side.name, &holder);
    wall.SetLocalEulerAngles(side.turn);
    walls.*side.field = &wall;
  }
}

// Each wall fades through a pair of its own, as a faded pair's opacity is shared by all its users.
void GiveWallMaterials(CameraPosition& walls) {
  const WallMaterials& base = WallBaseMaterials();
  walls.BaseOutMaterial = base.outside;
  walls.BaseInMaterial = base.inside;
  std::shared_ptr<engine::Material>* pairs[][2] = {
      {&walls.FrontOutMaterial, &walls.FrontInMaterial}, {&walls.BackOutMaterial, &walls.BackInMaterial},
      {&walls.LeftOutMaterial, &walls.LeftInMaterial},   {&walls.RightOutMaterial, &walls.RightInMaterial},
      {&walls.TopOutMaterial, &walls.TopInMaterial},     {&walls.BottomOutMaterial, &walls.BottomInMaterial},
  };
  auto fading = [](const engine::Material& from) {
    auto material = std::make_shared<engine::Material>(from);
    material->renderQueue = 3000;  // drawn with the see-through geometry
    return material;
  };
  for (auto& pair : pairs) {
    *pair[0] = fading(*base.outside);
    *pair[1] = fading(*base.inside);
  }
}

// The cursor: a see-through cell with outlined edges that lights up while it holds a cube.
GameObject& BuildPlayer(engine::World& world, engine::FollowCamera& rig) {
  GameObject& player = *world.CreateObject("Player");
  player.layer = kCursorLayer;
  player.AddComponent<engine::Collider>(engine::ColliderShape::Box(vec3(0.5f)), engine::Collider::Trigger);
  auto* controller = player.AddComponent<CubeController>();
  player.AddComponent<UndoHistory>();
  player.AddComponent<RunRecorder>();
  player.AddComponent<RunPlayback>();
  controller->noHighlight = MakeMaterial({1.0f, 1.0f, 1.0f, 0.3f});
  controller->Highlight = MakeMaterial({1.0f, 0.9f, 0.2f, 0.5f});
  controller->cameraRig = &rig;
  auto* marker = player.AddComponent<engine::MeshRenderer>();
  marker->materials = {controller->noHighlight};
  marker->castShadows = false;
  // The see-through cell alone fades into a light wall: its edges are drawn in two tones on top.
  player.AddComponent<engine::Outline>()->grow = 1.06f;
  return player;
}

}  // namespace

PlaySceneObjects BuildPlaySceneObjects(engine::World& world) {
  RegisterGameTemplates();
  PlaySceneObjects board;

  GameObject& stage = *world.CreateObject("Stage");
  GameObject& outline = BuildOutline(world, stage);

  GameObject& camera = *world.CreateObject("Main Camera");
  // Before the rig, so that the rig's placement comes last in the late updates.
  auto* walls = camera.AddComponent<CameraPosition>();
  auto* rig = camera.AddComponent<engine::FollowCamera>();
  rig->follow = &outline;  // the stage's centre
  rig->lookAt = &outline;
  camera.AddComponent<engine::Camera>()->fieldOfView = rig->fieldOfView;
  camera.AddComponent<PinchZoom>()->cameraRig = rig;
  camera.AddComponent<StickOrbit>()->cameraRig = rig;
  walls->objectFollowed = &outline;
  walls->offset = {0.0f, 1.0f, -9.0f};  // where the player set-up puts the camera
  BuildWalls(world, *walls);
  GiveWallMaterials(*walls);

  auto* settings = stage.AddComponent<StageSettings>();
  settings->cameraRig = rig;
  settings->cameraPosition = walls;
  settings->Outline = &outline;
  for (int edge = kSmallestWallEdge; edge <= kLargestWallEdge; ++edge)
    settings->walls.push_back(WallTemplatePath(edge));

  GameObject& fragments = *world.CreateObject("CubeFragment");
  GameObject& player = BuildPlayer(world, *rig);

  GameObject& manager = *world.CreateObject("ObjectManager");
  auto* objects = manager.AddComponent<ObjectManager>();
  objects->Stage = &stage;
  objects->Player = &player;
  objects->CubeFragment = &fragments;

  board.stage = &stage;
  board.wall = walls->Wall;
  board.cubeFragment = &fragments;
  board.player = &player;
  board.camera = &camera;
  board.objectManager = &manager;
  return board;
}

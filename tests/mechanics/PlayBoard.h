#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "data/DataManager.h"
#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "scenes/ObjectManager.h"
#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "platform/FollowCamera.h"
#include "presentation/CameraPosition.h"
#include "presentation/ParticleManager.h"
#include "scenes/PlaySceneObjects.h"
#include "tasks/TaskManager.h"

// What each direction key does for each side the camera looks from: right, left, up, down.
struct KeyMove {
  engine::KeyCode key;
  std::array<glm::ivec3, 4> bySide;
};
inline const std::array<KeyMove, 6> kKeyMoves{{
    {engine::KeyCode::W, {glm::ivec3(0, 1, 0), glm::ivec3(0, 1, 0), glm::ivec3(0, 1, 0), glm::ivec3(0, 1, 0)}},
    {engine::KeyCode::S, {glm::ivec3(0, -1, 0), glm::ivec3(0, -1, 0), glm::ivec3(0, -1, 0), glm::ivec3(0, -1, 0)}},
    {engine::KeyCode::A, {glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1), glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0)}},
    {engine::KeyCode::D, {glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1), glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0)}},
    {engine::KeyCode::Q, {glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0), glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1)}},
    {engine::KeyCode::E, {glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0), glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1)}},
}};

// One cube of a test level.
struct Placed {
  CubeType kind;
  glm::ivec3 cell;
  std::string group = "g";
  CubeDirection direction = CubeDirection::UP;
  int32_t portalIndex = 0;
  int32_t limit = 0;
};

// A play scene with a small level built and started, driven through the real frame loop.
// The data folder must be one the caller may write to (tests use TempFolders).
class PlayBoard {
 public:
  PlayBoard(int32_t stageSize, const std::vector<Placed>& cubes) {
    engine::Log::SetEcho(false);
    world.CreateObject("PlayState")->AddComponent<PlayState>();
    CameraPosition::camDir = CameraPosition::Dir::right;
    ParticleManager::RegisterEffectTemplates();
    data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    events = world.CreateObject("EventManager")->AddComponent<EventManager>();
    tasks = world.CreateObject("TaskManager")->AddComponent<TaskManager>();
    world.CreateObject("ParticleManager")->AddComponent<ParticleManager>()->AssignEffectTemplates();
    board = BuildPlaySceneObjects(world);
    objects = board.objectManager->GetComponent<ObjectManager>();
    controller = board.player->GetComponent<CubeController>();
    loaded = data->FileToDataManager(Level(stageSize, cubes)) && objects->InitGame() && data->CreateArrayData();
    data->CopyArrayData();
    objects->StartGame();
    world.Frame();  // starts every component
  }

  static DataFile Level(int32_t stageSize, const std::vector<Placed>& cubes) {
    DataFile file;
    file.stageSize = stageSize;
    for (const Placed& p : cubes) {
      std::shared_ptr<CubeGroup> group;
      for (const auto& g : file.cubeGroupList)
        if (g->groupName == p.group) group = g;
      if (!group) group = file.cubeGroupList.emplace_back(std::make_shared<CubeGroup>(p.group));
      CubeData record;
      record.PosX = p.cell.x;
      record.PosY = p.cell.y;
      record.PosZ = p.cell.z;
      record.CubeGroupName = p.group;
      record.cubeType = static_cast<int32_t>(p.kind);
      record.originCubeType = static_cast<int32_t>(p.kind);
      record.cubeDirection = static_cast<int32_t>(p.direction);
      record.portalArrayIndex = p.portalIndex;
      record.limitMoveStep = p.limit;
      group->cubeList.push_back(record);
      if (p.kind == CubeType::Portal) {
        const auto i = static_cast<size_t>(p.portalIndex);
        file.portalPosition[i] = p.cell.x;
        file.portalPosition[10 + i] = p.cell.y;
        file.portalPosition[20 + i] = p.cell.z;
      }
    }
    return file;
  }

  // The cube of that kind standing in the cell; any kind but a finishing point when kind is none.
  Cube* At(glm::ivec3 cell, std::optional<CubeType> kind = std::nullopt) const {
    for (Cube* cube : Cubes())
      if (CellOf(cube->gameObject().position()) == cell &&
          (kind ? cube->cubeType == *kind : cube->cubeType != CubeType::FinishingPoint))
        return cube;
    return nullptr;
  }

  std::vector<Cube*> Cubes() const {
    std::vector<Cube*> all;
    for (engine::GameObject* root : world.Roots())
      for (Cube* cube : root->GetComponentsInChildren<Cube>()) all.push_back(cube);
    return all;
  }

  std::optional<CubeType> Grid(glm::ivec3 cell) const { return data->cubeTypeArrayCopy().Get(cell); }

  // Steps the cursor onto the cell and lets the hover tracking see it.
  void PutCursor(glm::ivec3 cell) {
    board.player->SetPosition(glm::vec3(cell));
    world.Frame();
  }

  // Puts the cursor on the cube's cell and picks it up.
  void Pick(glm::ivec3 cell) {
    PutCursor(cell);
    controller->SelectCube();
  }

  // A key held for one frame and released in the next, as the keyboard routine sees it.
  void Press(engine::KeyCode key) {
    world.input.QueueKeyDown(key);
    world.Frame();
    world.input.QueueKeyUp(key);
    world.Frame();
  }

  // Swings the camera rig round to that side of the stage and lets a frame place it there.
  void LookFrom(CameraPosition::Dir side) {
    static constexpr float kRigAngle[] = {90.0f, 270.0f, 180.0f, 0.0f};  // right, left, up, down
    board.camera->GetComponent<engine::FollowCamera>()->xAxis.value = kRigAngle[static_cast<size_t>(side)];
    world.Frame();
  }

  // The key that pushes toward d from the side the camera now looks from.
  static engine::KeyCode KeyToward(glm::ivec3 d) {
    for (const KeyMove& row : kKeyMoves)
      if (row.bySide[static_cast<size_t>(CameraPosition::camDir)] == d) return row.key;
    return engine::KeyCode::None;
  }

  void Push(glm::ivec3 d) { Press(KeyToward(d)); }

  // Only this sound key gets a clip, so that a playing sound player tells that the key sounded.
  void ListenFor(std::string_view key) {
    if (!sound) {
      engine::GameObject* audio = world.CreateObject("Audio");
      effects = audio->AddComponent<engine::AudioSource>();
      sound = audio->AddComponent<AudioManager>();
      sound->soundEffectPlayer = effects;
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->path = "Audio/" + std::string(key);
    clip->name = std::string(key);
    clip->length = 1.0f;
    for (auto& [name, field] : sound->soundDict) sound->*field = name == key ? clip : nullptr;
  }

  // The select button's icon, wired to the player as the play scene does.
  GoldCubeIconChanger& AddSelectIcon() {
    engine::GameObject& button = *world.CreateObject("SelectButton");
    button.AddComponent<engine::Image>();
    auto* icon = button.AddComponent<GoldCubeIconChanger>();
    icon->normalIcon = "Sprites/select";
    icon->grabbingIcon = "Sprites/grab";
    controller->goldCubeIconChanger = icon;
    return *icon;
  }

  // Whether the key listened for sounded since the last call.
  bool Sounded() {
    const bool played = effects && effects->IsPlaying();
    if (effects) effects->Stop();
    return played;
  }

  // Frames until no push is under way and every timed effect has run; false after maxSeconds.
  bool RunUntilSettled(float maxSeconds = 10.0f) {
    return world.RunUntil(
        [&] {
          return !PlayState::instance->staticPredict && !controller->stepper.isTweenMoving && world.tweens.Count() == 0 &&
                 world.scheduler.PendingRoutines() == 0 && world.scheduler.PendingInvokes() == 0;
        },
        maxSeconds);
  }

  engine::World world;
  DataManager* data = nullptr;
  EventManager* events = nullptr;
  TaskManager* tasks = nullptr;
  PlaySceneObjects board;
  ObjectManager* objects = nullptr;
  CubeController* controller = nullptr;
  AudioManager* sound = nullptr;
  engine::AudioSource* effects = nullptr;
  bool loaded = false;
};

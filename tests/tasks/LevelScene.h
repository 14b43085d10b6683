#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dialogue/DialogueManager.h"
#include "mechanics/ControlButtons.h"
#include "mechanics/PlayBoard.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"
#include "presentation/AudioManager.h"
#include "progress/TempFolders.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"

// ---- Task records of fixture levels ----

inline CubeDataInfo Hitbox(glm::ivec3 cell, bool reached = false) {
  CubeDataInfo info(cell.x, cell.y, cell.z, 0);
  info.isEventTriggered = reached;
  return info;
}
inline CubeDataInfo Gone(glm::ivec3 cell) {
  CubeDataInfo info = Hitbox(cell);
  info.isHitbox = false;
  return info;
}
inline std::shared_ptr<BatchContent> Content(std::string group, std::vector<CubeDataInfo> conditions) {
  auto content = std::make_shared<BatchContent>(std::move(group));
  content->cubeInfoList = std::move(conditions);
  return content;
}
inline std::shared_ptr<EventData> Event(EventName name, int32_t number, std::vector<int32_t> kinds = {}) {
  auto event = std::make_shared<EventData>();
  event->eventName = name;
  event->inputFieldNum = number;
  event->arrayNum = std::move(kinds);
  return event;
}
inline std::shared_ptr<BatchData> Batch(std::vector<std::shared_ptr<BatchContent>> contents,
                                        std::vector<std::shared_ptr<EventData>> events = {}) {
  auto batch = std::make_shared<BatchData>();
  batch->batchContentList = std::move(contents);
  batch->eventDataList = std::move(events);
  return batch;
}
// Complete whenever it is judged: the cell it asks to be empty never held a cube.
inline std::shared_ptr<BatchData> Passing() { return Batch({Content("g", {Gone({4, 4, 4})})}); }
// Never complete: nothing stands in the cell it asks a cube to stay in.
inline std::shared_ptr<BatchData> Blocking() { return Batch({Content("g", {Hitbox({4, 4, 4})})}); }

// Flags of the RandomCubeType kinds, in enum order.
inline std::vector<int32_t> Kinds(std::initializer_list<RandomCubeType> kinds) {
  std::vector<int32_t> flags(EnumNames<RandomCubeType>::names.size(), 0);
  for (RandomCubeType kind : kinds) flags[static_cast<size_t>(kind)] = 1;
  return flags;
}

// A level's play scene run by its tasks: the play board of the move tests, with the play-scene
// overlay and result pop-up, the guide character, a sound player and the eight on-screen controls.
// Resources are the game's own, seen through a folder of the test's where level files and
// tutorial pictures are added.
class LevelScene : public TempFolders {
 protected:
  static constexpr int32_t kStage = 5;

  void SetUp() override {
    TempFolders::SetUp();
    DialogueManager::isEndDialogues = false;
    savedRoot_ = engine::Resources::Root();
    std::filesystem::create_directories(assetsDir());
    // The folders a test writes into are its own; everything else is the game's.
    for (const auto& entry : std::filesystem::directory_iterator(savedRoot_)) {
      const std::string name = entry.path().filename().string();
      if (name != "TutorialImages" && !name.starts_with("Levels("))
        std::filesystem::create_directory_symlink(entry.path(), assetsDir() / name);
    }
    engine::Resources::SetRoot(assetsDir());
  }
  void TearDown() override {
    board.reset();
    engine::Resources::SetRoot(savedRoot_);
    DialogueManager::isEndDialogues = false;
    TempFolders::TearDown();
  }

  // The board of these cubes, in a scene that has had its first frame. Every group counts for
  // the batches.
  void Build(const std::vector<Placed>& cubes, int32_t stageSize = kStage) {
    board = std::make_unique<PlayBoard>(stageSize, cubes);
    ASSERT_TRUE(board->loaded);
    data = board->data;
    tasks = board->tasks;
    for (const auto& group : data->cubeGroupList) group->isInitItem = true;
    BuildInterface();
    tasks->InitializeButtonSprites();
    tasks->InitializeButtonRects();
    world().Frame();
    // The menus hide the controls as they start; in the game they start before any play scene.
    for (auto it = controls.end() - 8; it != controls.end(); ++it) (*it)->gameObject().SetActive(true);
    engine::Log::Clear();
  }

  // The level's flow, with the batches themselves (the timeline refers to them).
  void SetFlow(std::shared_ptr<BatchData> start, std::vector<std::shared_ptr<BatchData>> middle,
               std::shared_ptr<BatchData> end, std::vector<std::shared_ptr<EventData>> globals = {}) {
    data->batchFlow.startBatch = std::move(start);
    data->batchFlow.midBatch = std::move(middle);
    data->batchFlow.endBatch = std::move(end);
    data->batchFlow.GlobalEventList = std::move(globals);
  }
  // A loop over the flow positions from..to (0 start, 1..n middle, n + 1 end).
  void AddLoop(int32_t from, int32_t to, int32_t count, int32_t layer = 1) {
    TimelineData loop(BatchAt(from), BatchAt(to), count);
    loop.layerIndex = layer;
    data->timelineList.push_back(loop);
  }
  std::shared_ptr<BatchData> BatchAt(int32_t position) const {
    const BatchFlow& flow = data->batchFlow;
    if (position == 0) return flow.startBatch;
    if (position == static_cast<int32_t>(flow.midBatch.size()) + 1) return flow.endBatch;
    return flow.midBatch.at(static_cast<size_t>(position - 1));
  }
  int32_t Position() const { return data->GetIndexOfBatchData(tasks->proceedingBatch); }

  // The flow positions of the batches in progress: at the start, then after each frame until the
  // level ends (each batch here is judged, and left, in the frame after it was entered).
  std::vector<int32_t> Played(int maxFrames = 60) {
    std::vector<int32_t> played{Position()};
    for (int i = 0; i < maxFrames && !tasks->isGameEnd; ++i) {
      world().Frame();
      if (!tasks->isGameEnd) played.push_back(Position());
    }
    return played;
  }

  // A level file of the current development mode's folder, numbered `level`, with these cubes
  // (every group counting) and this flow.
  void WriteLevel(int32_t level, const std::vector<Placed>& cubes, const nlohmann::json& flow,
                  int32_t stageSize = kStage) {
    nlohmann::json groups = nlohmann::json::array();
    for (const Placed& p : cubes) {
      nlohmann::json* group = nullptr;
      for (auto& g : groups)
        if (g["groupName"] == p.group) group = &g;
      if (!group) {
        groups.push_back({{"isInitItem", true}, {"groupName", p.group}, {"cubeList", nlohmann::json::array()}});
        group = &groups.back();
      }
      (*group)["cubeList"].push_back({{"PosX", p.cell.x}, {"PosY", p.cell.y}, {"PosZ", p.cell.z},
                                      {"CubeGroupName", p.group}, {"cubeType", static_cast<int>(p.kind)},
                                      {"originCubeType", static_cast<int>(p.kind)}});
    }
    nlohmann::json file = {{"stageSize", stageSize},
                           {"portalPosition", std::vector<int>(30, 0)},
                           {"cubeGroupList", groups},
                           {"batchFlow", flow}};
    std::filesystem::path path = assetsDir() / "Levels(Release)" / (std::to_string(level) + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.dump();
  }
  // The tutorial pictures of these controls.
  void WritePictures(std::initializer_list<std::string_view> names) {
    std::filesystem::create_directories(assetsDir() / "TutorialImages");
    for (std::string_view name : names)
      std::ofstream(assetsDir() / "TutorialImages" / ("Button_" + std::string(name) + ".png"), std::ios::binary) << "png";
  }

  // Only these sound keys have a clip, so that a playing sound player tells which one sounded.
  void ArmSounds(std::initializer_list<std::string_view> keys) {
    for (auto& [name, field] : sound->soundDict) {
      bool armed = std::find(keys.begin(), keys.end(), name) != keys.end();
      sound->*field = armed ? engine::Audio::LoadClip("Audio/" + name) : nullptr;
    }
  }
  bool SoundPlayed() {
    bool played = effects->IsPlaying();
    effects->Stop();
    return played;
  }

  void Run(float seconds) { world().Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  void Tap() {
    world().input.QueuePointerButton(0, true);
    world().input.QueuePointerButton(0, false);
    world().Frame();
  }

  engine::World& world() { return board->world; }
  std::filesystem::path assetsDir() const { return rootDir() / "assets"; }
  std::string Clock() const { return menu->TimerText->text; }

  std::unique_ptr<PlayBoard> board;
  DataManager* data = nullptr;
  TaskManager* tasks = nullptr;
  MenuController* menu = nullptr;
  DialogueManager* guide = nullptr;
  AudioManager* sound = nullptr;
  engine::AudioSource* effects = nullptr;
  std::vector<engine::RectTransform*> controls;  // in the order W, A, S, D, Q, E, Space, Steps

 private:
  template <class W>
  W* Widget(const std::string& name, engine::GameObject* parent) {
    return world().CreateObject(name, parent)->AddComponent<W>();
  }

  void BuildInterface() {
    engine::World& w = world();
    engine::GameObject* ui = w.CreateObject("UI");
    menu = ui->AddComponent<MenuController>();
    engine::GameObject* overlay = w.CreateObject("IngameUI", ui);
    overlay->SetActive(false);
    menu->IngameUI = overlay;
    menu->TimerText = Widget<engine::Text>("Timer", overlay);
    menu->TimerText->gameObject().SetActive(false);
    menu->ingameLevelText = Widget<engine::Text>("Level", overlay);
    menu->stepText = Widget<engine::Text>("Steps", overlay);
    menu->maxStepText = Widget<engine::Text>("MaxSteps", overlay);
    menu->countDownObj = w.CreateObject("CountDown", overlay);
    menu->countDownText = Widget<engine::Text>("CountDownText", menu->countDownObj.get());
    menu->Volumes = w.CreateObject("Volumes");
    menu->gameBackground = Widget<engine::Image>("Background", ui);
    engine::GameObject* result = w.CreateObject("LevelEndUi", ui);
    menu->LevelEndUi = result;
    menu->EndUiPopup = result->AddComponent<engine::Animator>();
    result->SetActive(false);

    for (size_t i = 0; i < kControlNames.size(); ++i) {
      auto* rect = Widget<engine::RectTransform>(ControlObjectName(kControlNames[i]), ui);
      rect->anchoredPosition = {-350.0f + 100.0f * static_cast<float>(i), -300.0f};
      rect->size = {80.0f, 60.0f};
      rect->gameObject().AddComponent<engine::Button>();
      controls.push_back(rect);
    }
    tasks->tutorialImage = Widget<engine::Image>("TutorialImage", ui);
    tasks->tutorialImage->gameObject().AddComponent<engine::RectTransform>();
    tasks->tutorialImage->gameObject().SetActive(false);

    engine::GameObject* character = w.CreateObject("MOK", ui);
    guide = character->AddComponent<DialogueManager>();
    guide->pressMOK = character->AddComponent<engine::Button>();
    guide->animatorMOK = character->AddComponent<engine::Animator>();
    guide->animatorMOK->AddState("MOK_Idle", 1.0f);
    guide->animatorMOK->AddState("MOK_Hit", 0.5f);
    guide->dialogueTextMOK = Widget<engine::Text>("Line", character);

    engine::GameObject* audio = w.CreateObject("Audio");
    effects = audio->AddComponent<engine::AudioSource>();
    sound = audio->AddComponent<AudioManager>();
    sound->soundEffectPlayer = effects;
  }

  std::filesystem::path savedRoot_;
};

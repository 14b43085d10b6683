/*
 * Wires up by hand the objects a scene would supply, so that tests can drive the dialogue manager
 * frame by frame. SetUp creates the components and their references but runs no frame; a test then
 * adjusts data or writes assets and calls StartScene, whose first frame starts the components. The
 * guide's sounds all go through one audio source, which the sound helpers arm and query. The
 * resource root and the end-of-dialogue flag outlive a test, so TearDown puts them back.
 */
#pragma once
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "dialogue/DialogueManager.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "progress/TempFolders.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"

// The dialogue panel and the guide character as a scene sets them up, beside a data manager, a
// menu controller holding the level background and a task manager that stays idle (only its
// fields are read). Resources come from the shipped assets unless a test writes its own folder.
class DialogueWorld : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    savedRoot_ = engine::Resources::Root();
    // A static flag, so a value left by an earlier test would carry over into this one.
    DialogueManager::isEndDialogues = false;

    data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    // Keeps the background table to the first script file, as 30 / 50 + 1 = 1; a test that needs
    // more raises it.
    data->MAX_STAGE_NUM = 30;

    engine::GameObject* audio = world.CreateObject("Audio");
    effects = audio->AddComponent<engine::AudioSource>();
    audioManager = audio->AddComponent<AudioManager>();
    // The manager plays effects through the same source that SoundPlayed asks, which is how tests
    // notice a sound.
    audioManager->soundEffectPlayer = effects;
    // Loaded before a test can switch to its own resource folder, which holds no audio.
    for (const char* key : {"MOK_happy", "MOK_normal", "MOK_angry"})
      moodClips_[key] = engine::Audio::LoadClip(std::string("Audio/") + key);

    menu = world.CreateObject("MenuController")->AddComponent<MenuController>();
    menu->gameBackground = world.CreateObject("GameBackground")->AddComponent<engine::Image>();

    tasks = world.CreateObject("TaskManager")->AddComponent<TaskManager>();
    tasks->SetEnabled(false);

    engine::GameObject* root = world.CreateObject("Dialogue");
    dialogue = root->AddComponent<DialogueManager>();
    engine::GameObject* panel = world.CreateObject("Panel", root);
    dialogue->animator = panel->AddComponent<engine::Animator>();
    dialogue->dialogueTextPro = Widget<engine::Text>("Sentence", panel);
    dialogue->nameText = Widget<engine::Text>("Name", panel);
    dialogue->continueButton = Widget<engine::Button>("Continue", panel);
    dialogue->skipButton = Widget<engine::Button>("Skip", panel);
    dialogue->leftSticker = Widget<engine::Image>("LeftSticker", panel);
    dialogue->rightSticker = Widget<engine::Image>("RightSticker", panel);
    dialogue->leftSticker->gameObject().SetActive(false);
    dialogue->rightSticker->gameObject().SetActive(false);
    dialogue->imageKiri = "Portraits/Second";
    dialogue->imageDoran = "Portraits/Third";
    dialogue->blackScreenImage = Widget<engine::Image>("BlackScreen", root);
    dialogue->blackScreenImage->gameObject().SetActive(false);
    engine::GameObject* guide = world.CreateObject("MOK", root);
    dialogue->pressMOK = guide->AddComponent<engine::Button>();
    dialogue->animatorMOK = guide->AddComponent<engine::Animator>();
    // The states are added by hand because the animator starts without them; tests tell a tap by
    // the change from MOK_Idle to MOK_Hit.
    dialogue->animatorMOK->AddState("MOK_Idle", 1.0f);
    dialogue->animatorMOK->AddState("MOK_Hit", 0.5f);
    dialogue->dialogueTextMOK = Widget<engine::Text>("Line", guide);
  }

  void TearDown() override {
    // Goes back before the base class ends, since the root may still point into this test's
    // folder.
    engine::Resources::SetRoot(savedRoot_);
    DialogueManager::isEndDialogues = false;
    TempFolders::TearDown();
  }

  // Resources from now on come from a folder of this test only.
  void UseOwnAssets() {
    std::filesystem::create_directories(assetsDir());
    engine::Resources::SetRoot(assetsDir());
  }
  // Needs UseOwnAssets first if the resources are to find the file. Writing a path again replaces
  // the old content. Binary mode keeps line ends such as \r\n exactly as the test gives them, and
  // the temporary stream closes at the end of the statement, so the file is complete on return.
  void WriteAsset(const std::string& path, std::string_view text) {
    std::filesystem::path file = assetsDir() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // A picture only needs to exist to be found.
  void WritePicture(const std::string& path) { WriteAsset(path + ".png", "png"); }
  std::filesystem::path assetsDir() const { return rootDir() / "assets"; }

  // The first frame starts every component (the dialogue's buttons, its background table).
  void StartScene() { world.Frame(); }

  // The sounds of the guide character that the audio manager can play; every other key is silent.
  void ArmSounds(std::initializer_list<std::string_view> keys) {
    // The dictionary maps each sound key to a pointer to a member of the audio manager, so setting
    // that member to null mutes the key. Each call sets every key anew, and arming a key other
    // than the three mood sounds makes at() throw.
    for (auto& [name, field] : audioManager->soundDict) {
      bool armed = std::find(keys.begin(), keys.end(), name) != keys.end();
      audioManager->*field = armed ? moodClips_.at(name) : nullptr;
      // Catches a clip that failed to load, which would otherwise look like a silent guide.
      EXPECT_TRUE(!armed || audioManager->*field) << name;
    }
  }
  // Stops the source after asking, so the next call reports only a sound started since. Tests also
  // call it just to discard a sound.
  bool SoundPlayed() {
    bool played = effects->IsPlaying();
    effects->Stop();
    return played;
  }

  // Searches everything logged since the last Clear, not just the latest line.
  static bool LogHas(engine::LogLevel level, std::string_view part) {
    for (const auto& line : engine::Log::Lines())
      if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
  }

  // The text as typed so far; a test that wants the full sentence has to let the typing finish.
  std::string TypedSentence() const { return dialogue->dialogueTextPro->text; }
  std::string TypedLine() const { return dialogue->dialogueTextMOK->text; }
  bool PanelShown() const { return dialogue->animator->GetBool("isShow"); }

  template <class W>
  W* Widget(const std::string& name, engine::GameObject* parent) {
    return world.CreateObject(name, parent)->AddComponent<W>();
  }

  engine::World world;
  DataManager* data = nullptr;
  engine::AudioSource* effects = nullptr;
  AudioManager* audioManager = nullptr;
  MenuController* menu = nullptr;
  TaskManager* tasks = nullptr;
  DialogueManager* dialogue = nullptr;

 private:
  std::filesystem::path savedRoot_;
  // Holds the clips while a key is muted, so that it can be armed again later.
  std::map<std::string, engine::AudioClipRef> moodClips_;
};

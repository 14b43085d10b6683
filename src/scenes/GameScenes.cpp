/*
 * Builds the game's scenes in code and registers each with the world under its name, so loading a
 * scene runs its builder. The main scene makes the persistent services, UI and, in demo builds,
 * advertising once, then a camera; the play scene makes the play components, the board and a
 * canvas of controls. The controls are tied together by position: one table, the control names,
 * the key bindings and the controller's button list share one order. Registration comes before the
 * first load, as LaunchGame does it.
 */
#include "scenes/GameScenes.h"

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "events/EventManager.h"
#include "mechanics/ButtonHandlers.h"
#include "mechanics/ControlButtons.h"
#include "mechanics/ControlKeyHints.h"
#include "mechanics/CubeController.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/PlayState.h"
#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"
#include "scenes/PlaySceneObjects.h"
#include "scenes/GameTemplates.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiLayer.h"
#include "tasks/TaskManager.h"
#include "ui/AdManager.h"
#include "ui/BannerAdsScript.h"
#include "ui/PlaySceneButtonManager.h"
#include "ui/ScenesManager.h"

namespace {

using engine::GameObject;

// Marks the new object persistent before any component is added, and returns it so that callers
// can add components in the same expression.
GameObject& PersistentObject(engine::World& world, std::string name) {
  GameObject& object = *world.CreateObject(std::move(name));
  object.persistent = true;
  return object;
}

// Also registered as it stands as the whole of the empty scene, so whatever is added here shows up
// there and behind the main scene.
void BuildBackdrop(engine::World& world) {
  world.CreateObject("Backdrop")->AddComponent<engine::Camera>()->clearColor = {0.05f, 0.05f, 0.08f, 1.0f};
}

// The data service comes first because the audio service is handed it to follow its volumes.
void BuildServices(engine::World& world, const GameConfig& config) {
  auto* data = PersistentObject(world, "DataManager").AddComponent<DataManager>();
  data->developmentMode = config.developmentMode;
  data->levelServer = config.levelServer;
  data->MAX_STAGE_NUM = CountShippedLevels(config.developmentMode);
  // The listener captures nothing, so it holds no pointer that could outlive its object.
  data->accessChanged.AddListener([](const AccessSettings& settings) { ShowColourBlindLook(settings.colourBlindLook); });

  GameObject& sound = PersistentObject(world, "AudioManager");
  auto* audio = sound.AddComponent<AudioManager>();
  audio->musicPlayer = world.CreateObject("Music", &sound)->AddComponent<engine::AudioSource>();
  audio->soundEffectPlayer = world.CreateObject("SoundEffects", &sound)->AddComponent<engine::AudioSource>();
  audio->LoadClips("Audio");
  audio->FollowVolumesOf(*data);

  // Effect templates are registered before the manager is told to assign them.
  ParticleManager::RegisterEffectTemplates();
  PersistentObject(world, "ParticleManager").AddComponent<ParticleManager>()->AssignEffectTemplates();
}

// Only demo builds carry advertisements; they live as long as the game.
void BuildAdvertising(engine::World& world) {
  // Both advertising components share one persistent object.
  GameObject& ads = PersistentObject(world, "AdServices");
  ads.AddComponent<AdManager>();
  ads.AddComponent<BannerAdsScript>();
}

// The persistent layer is made once: coming back to the launch scene keeps the one that lives on.
void BuildMainScene(engine::World& world, const GameConfig& config) {
  // One check guards services, UI and advertising together: they are made as a set or not at all.
  if (!ScenesManager::instance) {
    BuildServices(world, config);
    BuildUiLayer(world);
    if (config.developmentMode == DevelopmentMode::Demo) BuildAdvertising(world);
  }
  // Outside the check, since the camera's object is not persistent and each load of the scene
  // needs its own.
  BuildBackdrop(world);
}

// Written over a blank key when the bound key has no picture; the hints fill it in.
engine::Text* KeyNameLabel(engine::World& world, GameObject& control, float size) {
  // A child of the control, with a square as large as the control's own, so the name lies over the
  // key's picture.
  GameObject& label = *world.CreateObject("KeyName", &control);
  auto* rect = label.AddComponent<engine::RectTransform>();
  rect->size = glm::vec2(size);
  auto* text = label.AddComponent<engine::Text>();
  text->fontSize = 22.0f;
  // Key names are shown literally, without being read as markup.
  text->richText = false;
  text->colour = {0.239f, 0.204f, 0.345f, 1.0f};  // the keys' ink
  return text;
}

// The eight on-screen controls, in the order of their names: the six directions bottom left, select
// and the step display bottom right. One handler serves them all, so the select key is seen once per
// frame.
void BuildControlButtons(engine::World& world, GameObject& canvas, CubeController& controller) {
  // One row of the table below. A null press means that the control gets neither a click listener
  // nor a key hint.
  struct Control {
    const char* picture;
    const char* padPicture;  // none: the same for the controller
    void (ButtonHandlers::*press)();
    glm::vec2 anchor;
    glm::vec2 position;
    float size;
  };
  // Rows must stay in the order of kControlNames and kControlBindings, since the loop pairs them
  // by index. The directions sit 80 apart and are 70 wide, which leaves gaps of 10: left at x 80,
  // up and down at 160, right at 240. The last two rows anchor to the right edge, so their x
  // offsets are negative.
  const Control controls[] = {
      {"Sprites/TextIcons/15", "Sprites/PadIcons/DpadUp", &ButtonHandlers::OnWPressed, {0, 0}, {160, 260}, 70},
      {"Sprites/TextIcons/16", "Sprites/PadIcons/DpadLeft", &ButtonHandlers::OnAPressed, {0, 0}, {80, 180}, 70},
      {"Sprites/TextIcons/14", "Sprites/PadIcons/DpadDown", &ButtonHandlers::OnSPressed, {0, 0}, {160, 100}, 70},
      {"Sprites/TextIcons/17", "Sprites/PadIcons/DpadRight", &ButtonHandlers::OnDPressed, {0, 0}, {240, 180}, 70},
      {"Sprites/TextIcons/9", "Sprites/PadIcons/LeftShoulder", &ButtonHandlers::OnQPressed, {0, 0}, {80, 260}, 70},
      {"Sprites/TextIcons/11", "Sprites/PadIcons/RightShoulder", &ButtonHandlers::OnEPressed, {0, 0}, {240, 260}, 70},
      {"Sprites/UI/Hand", nullptr, nullptr, {1, 0}, {-160, 140}, 120},
      {"TutorialImages/Button_Steps", nullptr, &ButtonHandlers::OnStepPressed, {1, 0}, {-160, 280}, 70},
  };
  std::vector<engine::Button*> buttons;
  auto* hints = canvas.AddComponent<ControlKeyHints>();
  // Catches a missing or extra row at compile time, but not two rows swapped.
  static_assert(std::size(controls) == kControlNames.size());
  for (size_t i = 0; i < kControlNames.size(); ++i) {
    const Control& control = controls[i];
    GameObject& object = *world.CreateObject(ControlObjectName(kControlNames[i]), &canvas);
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->anchor = control.anchor;
    rect->anchoredPosition = control.position;
    rect->size = glm::vec2(control.size);
    auto* picture = object.AddComponent<engine::Image>();
    picture->sprite = control.picture;
    buttons.push_back(object.AddComponent<engine::Button>());
    // Appended in table order. The fixed index 6 further down counts on this list being empty on
    // entry.
    controller.buttons.emplace_back(&object);
    // Only the six directions pass: select has no press handler, and the step display is excluded
    // by name.
    if (control.press && control.press != &ButtonHandlers::OnStepPressed)
      hints->hints.push_back({kControlBindings[i], picture, KeyNameLabel(world, object, control.size),
                              control.padPicture ? control.padPicture : ""});
  }
  // Row 6 is the select control. The shared handler component lives on it and takes its button
  // from the same row.
  GameObject& select = *controller.buttons[6];
  auto* handlers = select.AddComponent<ButtonHandlers>();
  handlers->cubeController = &controller;
  handlers->myButton = buttons[6];
  controller.goldCubeIconChanger = select.AddComponent<GoldCubeIconChanger>();
  controller.goldCubeIconChanger->normalIcon = "Sprites/UI/Hand";
  controller.goldCubeIconChanger->grabbingIcon = "Sprites/UI/Grab";
  // Listeners keep a handle rather than a raw pointer and test it on each click, so a click after
  // the handler is gone does nothing.
  engine::Handle<ButtonHandlers> handler(handlers);
  for (size_t i = 0; i < buttons.size(); ++i) {
    void (ButtonHandlers::*press)() = controls[i].press;
    // Leaves select without a click listener; its handler has the button itself through myButton.
    if (!press) continue;
    buttons[i]->onClick.AddListener([handler, press] {
      if (handler) (handler.get()->*press)();
    });
  }
}

// Laid over a control while the tutorial explains it.
engine::Image* BuildTutorialImage(engine::World& world, GameObject& canvas) {
  GameObject& object = *world.CreateObject("TutorialImage", &canvas);
  object.AddComponent<engine::RectTransform>();
  auto* image = object.AddComponent<engine::Image>();
  // Starts hidden and without a sprite or position; the task manager receives the image to use
  // later.
  object.SetActive(false);
  return image;
}

// The board is built before the canvas because the controls are wired to the controller on the
// board's player, which must therefore carry a CubeController.
void BuildPlayScene(engine::World& world) {
  world.CreateObject("PlayState")->AddComponent<PlayState>();
  world.CreateObject("EventManager")->AddComponent<EventManager>();
  auto* tasks = world.CreateObject("TaskManager")->AddComponent<TaskManager>();
  PlaySceneObjects board = BuildPlaySceneObjects(world);
  GameObject& canvas = *world.CreateObject("PlayCanvas");
  auto& controller = *board.player->GetComponent<CubeController>();
  // Beneath the controls, so its glow rings the control it sits on and the key the control shows.
  tasks->tutorialImage = BuildTutorialImage(world, canvas);
  BuildControlButtons(world, canvas, controller);
  // The menus show the controls again through it after hiding them.
  auto* buttons = canvas.AddComponent<PlaySceneButtonManager>();
  // Listed in the same order as the controller's buttons: W, A, S, D, Q, E, select, steps.
  // Swapping two entries would make the menus handle the wrong control.
  engine::Handle<GameObject>* slots[] = {&buttons->buttonW, &buttons->buttonA, &buttons->buttonS, &buttons->buttonD,
                                         &buttons->buttonQ, &buttons->buttonE, &buttons->buttonSpace,
                                         &buttons->buttonSteps};
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (size_t i = 0; i < controller.buttons.size() && i < std::size(slots); ++i) *slots[i] = controller.buttons[i];
  UiBuilder ui(world);
  BuildStageFrame(ui, canvas);
}

}  // namespace

// The configuration is captured by value, because the main scene's builder may run again long
// after the caller's object is gone.
void RegisterGameScenes(engine::World& world, const GameConfig& config) {
  world.RegisterScene(kMainScene, [config](engine::World& w) { BuildMainScene(w, config); });
  world.RegisterScene(kPlayScene, BuildPlayScene);
  world.RegisterScene(kEmptyScene, BuildBackdrop);
}

// The scene must be registered before it is loaded by name.
void LaunchGame(engine::World& world, const GameConfig& config) {
  RegisterGameScenes(world, config);
  world.LoadScene(kMainScene);
}

// Numbers are tried from 1 until one has no text. With levels 1, 2 and 4 present, the try for 3
// fails and the count is 2. The path filled in on the way is not used.
int32_t CountShippedLevels(DevelopmentMode mode) {
  int32_t count = 0;
  std::string path;
  while (DataManager::ShippedLevelText(mode, count + 1, path)) ++count;
  return count;
}

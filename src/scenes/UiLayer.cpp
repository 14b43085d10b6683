#include "scenes/UiLayer.h"

#include <string>

#include "dialogue/DialogueManager.h"
#include "platform/Animator.h"
#include "platform/Render.h"
#include "platform/UiEventSystem.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

namespace {

using engine::GameObject;

struct UiRoots {
  GameObject* canvas;
  GameObject* canvasNoBloom;
  GameObject* backdrop;  // the background picture, behind the 3D scene
};

template <class Widget>
Widget* AddWidget(engine::World& world, std::string name, GameObject& parent) {
  GameObject* object = world.CreateObject(std::move(name), &parent);
  object->AddComponent<engine::RectTransform>();
  return object->AddComponent<Widget>();
}

engine::Text* AddText(engine::World& world, std::string name, GameObject& parent, std::string text = {}) {
  auto* widget = AddWidget<engine::Text>(world, std::move(name), parent);
  widget->text = std::move(text);
  return widget;
}

GameObject& AddPanel(engine::World& world, std::string name, GameObject& parent, bool active) {
  GameObject& panel = *world.CreateObject(std::move(name), &parent);
  panel.AddComponent<engine::RectTransform>();
  panel.SetActive(active);
  return panel;
}

UiRoots BuildRoots(engine::World& world, ScenesManager& scenes) {
  UiRoots roots{world.CreateObject("Canvas"), world.CreateObject("CanvasNoBloom"), world.CreateObject("CanvasBackdrop")};
  roots.backdrop->persistent = true;
  roots.backdrop->AddComponent<engine::Canvas>()->sortingOrder = -10;
  GameObject& cam = *world.CreateObject("UICamera");
  auto* camera = cam.AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->clearColor = {0.0f, 0.0f, 0.0f, 0.0f};
  scenes.Canvas = roots.canvas;
  scenes.CanvasNoBloom = roots.canvasNoBloom;
  roots.canvas->AddComponent<engine::Canvas>();
  // Over the bloom root and the play scene's controls: the fade covers everything.
  auto* foreground = roots.canvasNoBloom->AddComponent<engine::Canvas>();
  foreground->sortingOrder = 10;
  foreground->bloom = false;
  scenes.EventSystem = world.CreateObject("EventSystem");
  scenes.EventSystem->AddComponent<engine::UiEventSystem>();
  scenes.Cam = &cam;
  return roots;
}

// The fade image is the last child of the no-bloom root, so it covers every menu.
void BuildFade(engine::World& world, ScenesManager& scenes, const UiRoots& roots) {
  scenes.curve = engine::Curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
  auto* fade = AddWidget<engine::Image>(world, "FadeImage", *roots.canvasNoBloom);
  fade->gameObject().GetComponent<engine::RectTransform>()->fillParent = true;
  fade->colour = {0.0f, 0.0f, 0.0f, 0.0f};
  fade->gameObject().SetActive(false);
  scenes.img = fade;
}

engine::PanelGroup* AddGroup(engine::World& world, std::string name, GameObject& root, bool shown) {
  auto* group = AddWidget<engine::PanelGroup>(world, std::move(name), root);
  group->Show(shown);
  return group;
}

// The ten panel groups; the main menu is what the player sees first.
void BuildGroups(engine::World& world, MenuController& menu, const UiRoots& roots) {
  struct Pair {
    const char* name;
    engine::Handle<engine::PanelGroup> MenuController::*bloom;
    engine::Handle<engine::PanelGroup> MenuController::*noBloom;
  };
  const Pair pairs[] = {
      {"MainScene", &MenuController::mainSceneGroup, &MenuController::mainSceneGroup_NoBloom},
      {"OptionsScene", &MenuController::optionsSceneGroup, &MenuController::optionsSceneGroup_NoBloom},
      {"LevelmapScene", &MenuController::levelmapSceneGroup, &MenuController::levelmapSceneGroup_NoBloom},
      {"PlayScene", &MenuController::playSceneGroup, &MenuController::playSceneGroup_NoBloom},
      {"EndScene", &MenuController::endSceneGroup, &MenuController::endSceneGroup_NoBloom},
  };
  for (const Pair& pair : pairs) {
    const std::string name = std::string(pair.name) + "Group";
    menu.*pair.bloom = AddGroup(world, name, *roots.canvas, pair.bloom == &MenuController::mainSceneGroup);
    menu.*pair.noBloom = AddGroup(world, name + "_NoBloom", *roots.canvasNoBloom, false);
  }
}

void BuildIngameOverlay(engine::World& world, MenuController& menu) {
  GameObject& overlay = AddPanel(world, "IngameUI", menu.playSceneGroup->gameObject(), false);
  menu.IngameUI = &overlay;
  menu.ingameLevelText = AddText(world, "LevelText", overlay);
  menu.stepText = AddText(world, "StepText", overlay, "0");
  menu.TimerText = AddText(world, "TimerText", overlay);
  menu.maxStepText = AddText(world, "MaxStepText", overlay);
  GameObject& countDown = AddPanel(world, "CountDown", overlay, false);
  menu.countDownObj = &countDown;
  menu.countDownText = AddText(world, "CountDownText", countDown);
  menu.LevelPauseUi = &AddPanel(world, "LevelPauseUi", menu.playSceneGroup_NoBloom->gameObject(), false);
  menu.LevelPauseUi_Bloom = &AddPanel(world, "LevelPauseUi_Bloom", menu.playSceneGroup->gameObject(), false);
}

void BuildResultPopup(engine::World& world, MenuController& menu) {
  GameObject& popup = AddPanel(world, "LevelEndUi", menu.playSceneGroup->gameObject(), false);
  menu.LevelEndUi = &popup;
  menu.EndUiPopup = popup.AddComponent<engine::Animator>();
  menu.levelEndTextWin = AddText(world, "LevelEndTextWin", popup, "Level Complete!");
  menu.levelEndTextLose = AddText(world, "LevelEndTextLose", popup, "Level Failed");
  menu.timeUsedInGame = AddText(world, "TimeUsedInGame", popup);
  menu.stepUsedInGame = AddText(world, "StepUsedInGame", popup);
  menu.nextLevelButton = AddWidget<engine::Button>(world, "NextLevelButton", popup);
  menu.restartLevelButton_End = AddWidget<engine::Button>(world, "RestartLevelButton", popup);
  menu.returnToLevelMapButton = AddWidget<engine::Button>(world, "ReturnToLevelMapButton", popup);
}

// The three looks the menus move between: the main menu and level map glow warmly, the options and
// the end panel sit back behind their panels, play is clear with a light glow.
void AddScreenLooks(GameObject& volumes) {
  auto* effects = volumes.AddComponent<engine::ScreenEffects>();
  effects->looks = {
      {0.0f, {.bloomIntensity = 0.9f, .bloomThreshold = 0.6f, .exposure = 1.05f, .saturation = 1.1f, .vignette = 0.35f,
              .tint = {1.04f, 1.0f, 0.94f}}},
      {2.0f, {.bloomIntensity = 0.6f, .bloomThreshold = 0.65f, .exposure = 0.85f, .saturation = 0.75f, .vignette = 0.5f,
              .tint = {0.95f, 0.97f, 1.05f}}},
      {4.0f, {.bloomIntensity = 0.35f, .bloomThreshold = 0.9f, .exposure = 1.0f, .saturation = 1.05f, .vignette = 0.2f,
              .tint = {1.0f, 1.0f, 1.0f}}},
  };
}

void BuildMenus(engine::World& world, const UiRoots& roots) {
  GameObject& owner = *world.CreateObject("MenuController");
  auto* menu = owner.AddComponent<MenuController>();
  menu->gameBackground = AddWidget<engine::Image>(world, "GameBackground", *roots.backdrop);
  menu->gameBackground->gameObject().GetComponent<engine::RectTransform>()->fillParent = true;
  menu->gameBackground->sprite = "Sprites/Background/Meadow_blur";
  BuildGroups(world, *menu, roots);
  menu->Volumes = world.CreateObject("Volumes", &owner);
  AddScreenLooks(*menu->Volumes);
  BuildIngameOverlay(world, *menu);
  BuildResultPopup(world, *menu);
}

void BuildDialogue(engine::World& world, const UiRoots& roots) {
  GameObject& owner = *world.CreateObject("DialogueManager");
  owner.persistent = true;
  auto* dialogue = owner.AddComponent<DialogueManager>();

  GameObject& panel = AddPanel(world, "DialoguePanel", *roots.canvasNoBloom, true);
  dialogue->animator = panel.AddComponent<engine::Animator>();
  dialogue->dialogueTextPro = AddText(world, "DialogueText", panel);
  dialogue->nameText = AddText(world, "NameText", panel);
  dialogue->continueButton = AddWidget<engine::Button>(world, "ContinueButton", panel);
  dialogue->skipButton = AddWidget<engine::Button>(world, "SkipButton", panel);
  dialogue->leftSticker = AddWidget<engine::Image>(world, "LeftSticker", panel);
  dialogue->rightSticker = AddWidget<engine::Image>(world, "RightSticker", panel);
  dialogue->leftSticker->gameObject().SetActive(false);
  dialogue->rightSticker->gameObject().SetActive(false);

  auto* black = AddWidget<engine::Image>(world, "BlackScreen", *roots.canvasNoBloom);
  black->gameObject().GetComponent<engine::RectTransform>()->fillParent = true;
  black->colour = {0.0f, 0.0f, 0.0f, 0.0f};
  black->gameObject().SetActive(false);
  dialogue->blackScreenImage = black;

  GameObject& guide = AddPanel(world, "MOK", *roots.canvasNoBloom, true);
  dialogue->pressMOK = guide.AddComponent<engine::Button>();
  auto* animator = guide.AddComponent<engine::Animator>();
  animator->AddState("MOK_Idle", 0.0f);
  animator->AddState("MOK_Hit", 0.5f);
  dialogue->animatorMOK = animator;
  dialogue->dialogueTextMOK = AddText(world, "MOKText", guide);
}

}  // namespace

void BuildUiLayer(engine::World& world) {
  GameObject& owner = *world.CreateObject("ScenesManager");
  auto* scenes = owner.AddComponent<ScenesManager>();
  const UiRoots roots = BuildRoots(world, *scenes);
  BuildMenus(world, roots);
  BuildDialogue(world, roots);
  BuildFade(world, *scenes, roots);
}

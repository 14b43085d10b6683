#include "scenes/UiLayer.h"

#include <string>

#include "dialogue/DialogueManager.h"
#include "dialogue/GuideBubble.h"
#include "platform/Animator.h"
#include "platform/LocalizedText.h"
#include "platform/Render.h"
#include "platform/UiEventSystem.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "ui/MenuController.h"
#include "ui/NoticeWindow.h"
#include "ui/MenuFocus.h"
#include "ui/ScenesManager.h"

namespace {

using engine::GameObject;

// Handed from builder to builder during construction; lasting references are kept in the managers'
// own fields.
struct UiRoots {
  GameObject* canvas;
  GameObject* canvasNoBloom;
  GameObject* backdrop;  // the background picture, behind the 3D scene
};

UiRoots BuildRoots(engine::World& world, ScenesManager& scenes) {
  // The initialisers follow the order of the struct's members, so reordering either side would
  // swap the canvases.
  UiRoots roots{world.CreateObject("Canvas"), world.CreateObject("CanvasNoBloom"),
                world.CreateObject("CanvasBackdrop")};
  roots.canvas->AddComponent<engine::Canvas>();
  // Over the bloom root and the play scene's controls: the fade covers everything.
  auto* foreground = roots.canvasNoBloom->AddComponent<engine::Canvas>();
  foreground->sortingOrder = 10;
  foreground->bloom = false;
  roots.backdrop->AddComponent<engine::Canvas>()->sortingOrder = -10;
  // Of the three roots, this is the one marked persistent.
  roots.backdrop->persistent = true;
  GameObject& cam = *world.CreateObject("UICamera");
  auto* camera = cam.AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->clearColor = {0.0f, 0.0f, 0.0f, 0.0f};
  scenes.Canvas = roots.canvas;
  scenes.CanvasNoBloom = roots.canvasNoBloom;
  GameObject& events = *world.CreateObject("EventSystem");
  events.AddComponent<engine::UiEventSystem>();
  scenes.EventSystem = &events;
  scenes.Cam = &cam;
  return roots;
}

// The fade image is the last child of the no-bloom root, so it covers every menu.
void BuildFade(UiBuilder& ui, ScenesManager& scenes, const UiRoots& roots) {
  // Two keys, (0, 0) and (1, 1), so the curve rises from 0 to 1.
  scenes.curve = engine::Curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // Starts inactive and with zero alpha, so it hides nothing until a fade begins.
  auto* fade = ui.Container("FadeImage", *roots.canvasNoBloom, false).AddComponent<engine::Image>();
  fade->colour = {0.0f, 0.0f, 0.0f, 0.0f};
  scenes.img = fade;
}

// The ten panel groups; the main menu is what the player sees first.
void BuildGroups(UiBuilder& ui, MenuController& menu, const UiRoots& roots) {
  struct Pair {
    const char* bloomName;
    engine::Handle<engine::PanelGroup> MenuController::*bloom;
    engine::Handle<engine::PanelGroup> MenuController::*noBloom;
  };
  // Each row joins a name to two MenuController fields through member pointers, so one loop can
  // create and store both groups. A new screen needs a row here as well as the two fields.
  const Pair pairs[] = {
      {"mainSceneGroup", &MenuController::mainSceneGroup, &MenuController::mainSceneGroup_NoBloom},
      {"optionsSceneGroup", &MenuController::optionsSceneGroup, &MenuController::optionsSceneGroup_NoBloom},
      {"levelmapSceneGroup", &MenuController::levelmapSceneGroup, &MenuController::levelmapSceneGroup_NoBloom},
      {"playSceneGroup", &MenuController::playSceneGroup, &MenuController::playSceneGroup_NoBloom},
      {"endSceneGroup", &MenuController::endSceneGroup, &MenuController::endSceneGroup_NoBloom},
  };
  for (const Pair& pair : pairs) {
    const std::string name = pair.bloomName;
    // Comparing the member pointer picks out the main menu, the one group that starts shown. Its
    // no-bloom partner, named "mainSceneGroup_NoBloom", starts hidden like the others.
    menu.*pair.bloom = ui.Group(name, *roots.canvas, pair.bloom == &MenuController::mainSceneGroup);
    menu.*pair.noBloom = ui.Group(name + "_NoBloom", *roots.canvasNoBloom, false);
  }
}

// The three looks the menus move between: the main menu and level map glow warmly, the options and
// the end panel sit back behind their panels, play is clear with a light glow.
void AddScreenLooks(GameObject& volumes) {
  auto* effects = volumes.AddComponent<engine::ScreenEffects>();
  // The entries follow the order of the comment above: menu and level map, then options and
  // ending, then play. Play has the weakest bloom, 0.35 against 0.6, and the highest threshold,
  // 0.9.
  effects->looks = {
      {0.0f, {.bloomIntensity = 0.6f, .bloomThreshold = 0.7f, .exposure = 1.05f, .saturation = 1.1f, .vignette = 0.35f,
              .tint = {1.04f, 1.0f, 0.94f}}},
      {2.0f, {.bloomIntensity = 0.6f, .bloomThreshold = 0.65f, .exposure = 0.85f, .saturation = 0.75f, .vignette = 0.5f,
              .tint = {0.95f, 0.97f, 1.05f}}},
      {4.0f, {.bloomIntensity = 0.35f, .bloomThreshold = 0.9f, .exposure = 1.0f, .saturation = 1.05f, .vignette = 0.2f,
              .tint = {1.0f, 1.0f, 1.0f}}},
  };
}

MenuController& BuildMenus(engine::World& world, UiBuilder& ui, const UiRoots& roots) {
  GameObject& owner = *world.CreateObject("MenuController");
  auto* menu = owner.AddComponent<MenuController>();
  menu->gameBackground = ui.Container("gameBackground", *roots.backdrop).AddComponent<engine::Image>();
  menu->menuBackground = "Sprites/Background/Meadow_blur";
  menu->gameBackground->sprite = menu->menuBackground;
  menu->gameBackground->coverRect = true;
  BuildGroups(ui, *menu, roots);
  menu->Volumes = world.CreateObject("Volumes", &owner);
  AddScreenLooks(*menu->Volumes);
  BuildMainMenu(ui, *menu);
  BuildLevelMap(ui, *menu);
  BuildOptions(ui, *menu);
  BuildPlayInterface(ui, *menu);
  BuildEnding(ui, *menu, *roots.canvasNoBloom);
  return *menu;
}

// A portrait place of another size, about the middle of the parent.
void SizedPortrait(GameObject& object, glm::vec2 position, glm::vec2 size) {
  UiBuilder::Portrait(object, {0.5f, 0.5f}, position);
  object.GetComponent<engine::RectTransform>()->portrait->size = size;
}

// The guide stands at the top right, in the band above the stage on a portrait screen, and speaks
// in a bubble beneath it (beside it on a portrait screen), clear of the stage's cubes. Both come
// first on the no-bloom root, so every window drawn there covers them.
GuideBubble& BuildGuide(UiBuilder& ui, const UiRoots& roots) {
  GameObject& guide = UiBuilder::Portrait(UiBuilder::Anchor(ui.Placed("MOK", *roots.canvasNoBloom, {}, {200, 200}),
                                                            {1, 1}, {-140, -280}),
                                          {1, 1}, {-140, -250});
  guide.AddComponent<engine::Image>()->sprite = "Sprites/Guide/normal";
  guide.AddComponent<engine::Button>();
  auto* animator = guide.AddComponent<engine::Animator>();
  animator->AddState("MOK_Idle", 0.0f);
  animator->AddState("MOK_Hit", 0.5f);
  auto* speech = guide.AddComponent<GuideBubble>();
  // On a wide screen it hangs under the guide within the band the overlay keeps at the right.
  GameObject& bubble = ui.Picture("MOKBubble", guide, "Sprites/UI/SpeechBubble", {-5, -245}, {270, 300})->gameObject();
  // On a portrait screen the stage fills the middle: the bubble goes to the guide's left, in the
  // band above the stage, between the goals and the guide and under the clock.
  SizedPortrait(bubble, {-276, -16}, {360, 206});
  speech->bubble = &bubble;
  // Below the tail, inside the bubble's rim.
  // A hand small enough for four lines in the lower bubble of a portrait screen.
  speech->words = UiBuilder::Ink(ui.Label("MOKText", bubble, "", {0, -22}, {230, 220}, 26));
  SizedPortrait(speech->words->gameObject(), {0, -28}, {320, 136});
  bubble.SetActive(false);
  return *speech;
}

void BuildDialogue(engine::World& world, UiBuilder& ui, const UiRoots& roots, GuideBubble& speech) {
  GameObject& owner = *world.CreateObject("DialogueManager");
  owner.persistent = true;
  auto* dialogue = owner.AddComponent<DialogueManager>();

  // Its widgets span 1800 × 1020 units: on a narrower screen the whole panel shrinks.
  GameObject& panel = ui.Fitted("DialoguePanel", *roots.canvasNoBloom, {1800, 1020}, false);
  dialogue->animator = panel.AddComponent<engine::Animator>();
  // The first speaker stands on the left; the right side shows the second or the third.
  dialogue->leftSticker = ui.Picture("LeftSticker", panel, "Sprites/Portraits/Mok", {-620, -30}, {480, 480});
  dialogue->rightSticker = ui.Picture("RightSticker", panel, "Sprites/Portraits/Ivy", {620, -30}, {480, 480});
  dialogue->imageKiri = "Sprites/Portraits/Ivy";
  dialogue->imageDoran = "Sprites/Portraits/Bram";
  dialogue->leftSticker->gameObject().SetActive(false);
  dialogue->rightSticker->gameObject().SetActive(false);
  // The words sit on a light box of their own, readable over any background or menu.
  ui.Picture("DialogueBack", panel, "Sprites/UI/Panel", {0, -390}, {1800, 260});
  dialogue->nameText = UiBuilder::Ink(ui.Label("NameText", panel, "", {-620, -300}, {400, 60}, 38));
  dialogue->dialogueTextPro = UiBuilder::Ink(ui.Label("DialogueText", panel, "", {-80, -380}, {1300, 150}, 36));
  dialogue->continueButton = ui.Button("ContinueButton", panel, "dialogue.continue", {760, -448}, {240, 80});
  dialogue->skipButton = ui.Button("SkipButton", panel, "dialogue.skip", {740, -340}, {200, 80});

  auto* black = ui.Container("BlackScreen", *roots.canvasNoBloom, false).AddComponent<engine::Image>();
  black->colour = {0.0f, 0.0f, 0.0f, 0.0f};
  dialogue->blackScreenImage = black;

  GameObject& guide = speech.gameObject();
  dialogue->pressMOK = guide.GetComponent<engine::Button>();
  dialogue->animatorMOK = guide.GetComponent<engine::Animator>();
  dialogue->dialogueTextMOK = speech.words;
}

// A root of its own over every other, the fade included: a notice is read whatever the screen is
// doing. Low on the screen, below the result pop-up and the menus' entries.
NoticeWindow& BuildNotices(engine::World& world, UiBuilder& ui) {
  GameObject& root = *world.CreateObject("NoticeCanvas");
  auto* canvas = root.AddComponent<engine::Canvas>();
  canvas->sortingOrder = 20;
  canvas->bloom = false;
  auto* window = root.AddComponent<NoticeWindow>();
  GameObject& panel = ui.Window("noticePanel", root, {0, -428}, {1720, 210}, false, "Sprites/UI/Panel");
  window->noticePanel = &panel;
  engine::Text* text = UiBuilder::Ink(ui.Label("noticeText", panel, "", {-120, 0}, {1400, 180}, 36));
  window->noticeText = text->gameObject().AddComponent<engine::LocalizedText>();
  window->noticeOkButton = ui.Button("noticeOkButton", panel, "notice.ok", {710, 0}, {180, 84});
  return *window;
}

}  // namespace

// The ring around the focused widget lies over every menu and under the fade.
void BuildFocus(engine::World& world, UiBuilder& ui, const UiRoots& roots, const ScenesManager& scenes,
                NoticeWindow& notices) {
  GameObject* menu = world.Find("MenuController");
  if (!menu) return;
  auto* focus = menu->AddComponent<MenuFocus>();
  focus->ring = &ui.Picture("FocusRing", *roots.canvasNoBloom, "Sprites/UI/FocusRing", {0, 0}, {100, 100})->gameObject();
  focus->ring->SetActive(false);
  focus->pointerEvents = scenes.EventSystem;
  focus->notices = &notices;
}

void BuildUiLayer(engine::World& world) {
  GameObject& owner = *world.CreateObject("ScenesManager");
  auto* scenes = owner.AddComponent<ScenesManager>();
  UiBuilder ui(world);
  const UiRoots roots = BuildRoots(world, *scenes);
  GuideBubble& speech = BuildGuide(ui, roots);
  MenuController& menu = BuildMenus(world, ui, roots);
  speech.shownWith = menu.IngameUI;
  BuildDialogue(world, ui, roots, speech);
  NoticeWindow& notices = BuildNotices(world, ui);
  BuildFocus(world, ui, roots, *scenes, notices);
  BuildFade(ui, *scenes, roots);
}

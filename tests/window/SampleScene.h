/*
 * Fills a world the caller owns with fixed objects: a camera and meshes in 3D, then two canvases
 * of widgets, one sorted at -10 and one at 10. Nothing here reads the clock, input or random
 * numbers, so equal worlds get equal contents. It only adds objects, neither clearing the world
 * first nor stepping or drawing it, so start from an empty one and call it once.
 */
#pragma once
// A scene with a little of everything the renderer draws: lit cubes, one outlined, a see-through
// sphere, glow and vignette, a backdrop picture, a nine-sliced panel, Latin and Chinese text, a
// button with an inline icon. Drawn the same on every context it is given.
#include "platform/Render.h"
#include "platform/Widgets.h"
#include "platform/World.h"

inline void BuildSampleScene(engine::World& world) {
  using namespace engine;
  GameObject* eye = world.CreateObject("Camera");
  // From 7 units back and 2.5 up, an 18 degree downward tilt meets the cubes' plane near y = 0.23,
  // since 2.5 - 7 × tan 18° ≈ 0.23.
  eye->SetPosition({0.0f, 2.5f, -7.0f});
  eye->SetEulerAngles({18.0f, 0.0f, 0.0f});
  Camera* camera = eye->AddComponent<Camera>();
  camera->clearColor = {0.08f, 0.09f, 0.14f, 1.0f};
  ScreenEffects* effects = eye->AddComponent<ScreenEffects>();
  ScreenLook look;
  look.bloomIntensity = 0.9f;
  look.bloomThreshold = 0.6f;
  look.vignette = 0.3f;
  effects->looks = {{0.0f, look}};

  const glm::vec4 colours[] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.25f, 0.4f, 0.95f, 1}, {1.0f, 0.85f, 0.3f, 1}};
  for (int i = 0; i < 4; ++i) {
    GameObject* cube = world.CreateObject("Cube");
    // Centres fall at x = -2.4, -0.8, 0.8 and 2.4, even about the camera's axis; the turns of 0,
    // 20, 40 and 60 degrees show different faces to the light.
    cube->SetPosition({-2.4f + 1.6f * i, 0.0f, 0.0f});
    cube->SetEulerAngles({0.0f, 20.0f * i, 0.0f});
    cube->AddComponent<MeshRenderer>()->material().color = colours[i];
    if (i == 3) cube->AddComponent<Outline>();
  }
  GameObject* glass = world.CreateObject("Glass");
  glass->SetPosition({0.0f, 1.4f, 0.5f});
  auto* renderer = glass->AddComponent<MeshRenderer>();
  renderer->mesh = MeshKind::Sphere;
  renderer->material().color = {0.6f, 0.9f, 1.0f, 0.5f};
  renderer->material().renderQueue = 3000;

  GameObject* backdrop = world.CreateObject("Backdrop");
  backdrop->AddComponent<Canvas>()->sortingOrder = -10;
  GameObject* picture = world.CreateObject("Picture", backdrop);
  auto* pictureRect = picture->AddComponent<RectTransform>();
  pictureRect->fillParent = true;
  auto* image = picture->AddComponent<Image>();
  image->sprite = "Sprites/Background/Dusk_Lake";
  image->coverRect = true;
  image->colour = {1.0f, 1.0f, 1.0f, 0.6f};

  GameObject* ui = world.CreateObject("Ui");
  ui->AddComponent<Canvas>()->sortingOrder = 10;
  // Made before the text lines because siblings draw in child order: added after them, it would
  // cover them.
  GameObject* panel = world.CreateObject("Panel", ui);
  auto* panelRect = panel->AddComponent<RectTransform>();
  panelRect->size = {900.0f, 260.0f};
  panelRect->anchoredPosition = {0.0f, 380.0f};
  panel->AddComponent<Image>()->sprite = "Sprites/UI/Panel";
  const char* lines[] = {"Cubeshift: push every cube home", "方块推移 · 開始遊戲 · 关卡 12"};
  for (int i = 0; i < 2; ++i) {
    GameObject* line = world.CreateObject("Line", ui);
    auto* rect = line->AddComponent<RectTransform>();
    rect->size = {860.0f, 90.0f};
    // Centres at 420 and 330 with a height of 90 make the lines meet at 375 without overlapping,
    // inside the panel's 250 to 510.
    rect->anchoredPosition = {0.0f, 420.0f - 90.0f * i};
    Text* text = line->AddComponent<Text>();
    text->text = lines[i];
    text->fontSize = 48.0f;
    text->colour = {0.15f, 0.12f, 0.25f, 1.0f};
  }
  GameObject* button = world.CreateObject("Start", ui);
  auto* buttonRect = button->AddComponent<RectTransform>();
  buttonRect->size = {420.0f, 120.0f};
  buttonRect->anchoredPosition = {0.0f, -400.0f};
  button->AddComponent<Button>();
  // The label sits on the button's own object, so both share one rectangle.
  Text* label = button->AddComponent<Text>();
  label->text = "Start Game <sprite name=\"0\">";
  label->fontSize = 44.0f;
  label->colour = {0.15f, 0.12f, 0.25f, 1.0f};
}

/*
 * Builds the menus' widgets by stacking small helpers. Placed makes an object with a rectangle,
 * and the windows, labels, pictures, buttons, fields, sliders and toggles start from it and add
 * their own components. Anchor, Portrait, FitInside, Ink and Plated change a widget that exists
 * already and hand it back, so that calls can be nested. Container adds no rectangle of its own,
 * while Inset adds one that fills the parent.
 */
#include "scenes/UiBuilder.h"

#include "platform/LocalizedText.h"
#include "platform/World.h"

using engine::GameObject;

GameObject& UiBuilder::Container(std::string name, GameObject& parent, bool active) {
  GameObject& object = *world_.CreateObject(std::move(name), &parent);
  object.SetActive(active);
  return object;
}

GameObject& UiBuilder::Fitted(std::string name, GameObject& parent, glm::vec2 size, bool active) {
  GameObject& object = FitInside(Placed(std::move(name), parent, {0, 0}, size));
  object.SetActive(active);
  return object;
}

// The landscape insets go into the rectangle itself and the portrait ones into a separate
// placement, where only the insets are given and the rest keeps its defaults.
GameObject& UiBuilder::Inset(std::string name, GameObject& parent, glm::vec4 insets, glm::vec4 portraitInsets) {
  GameObject& object = *world_.CreateObject(std::move(name), &parent);
  auto* rect = object.AddComponent<engine::RectTransform>();
  rect->fillParent = true;
  rect->insets = insets;
  rect->portrait = engine::RectPlacement{.insets = portraitInsets};
  return object;
}

// The object must have a RectTransform already, as those from Placed do; the same holds for
// Portrait and FitInside. The size is left alone.
GameObject& UiBuilder::Anchor(GameObject& object, glm::vec2 anchor, glm::vec2 position) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  rect->anchor = anchor;
  rect->anchoredPosition = position;
  return object;
}

GameObject& UiBuilder::Portrait(GameObject& object, glm::vec2 anchor, glm::vec2 position) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  // The portrait placement starts as a copy of the landscape one, so the size carries over and
  // only the anchor and the position differ. Call this after the landscape placement is complete:
  // later changes to that don't reach the copy, and a second call starts again from the landscape
  // values.
  rect->portrait = rect->Placement(false);
  rect->portrait->anchor = anchor;
  rect->portrait->anchoredPosition = position;
  return object;
}

GameObject& UiBuilder::FitInside(GameObject& object) {
  object.GetComponent<engine::RectTransform>()->fitInside = true;
  return object;
}

GameObject& UiBuilder::Placed(std::string name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
  GameObject& object = *world_.CreateObject(std::move(name), &parent);
  auto* rect = object.AddComponent<engine::RectTransform>();
  rect->anchoredPosition = position;
  rect->size = size;
  return object;
}

GameObject& UiBuilder::Window(std::string name, GameObject& parent, glm::vec2 position, glm::vec2 size, bool active,
                              std::string sprite) {
  GameObject& window = Placed(std::move(name), parent, position, size);
  auto* back = window.AddComponent<engine::Image>();
  back->sprite = std::move(sprite);
  back->raycastTarget = true;
  FitInside(window);
  window.SetActive(active);
  return window;
}

engine::Text* UiBuilder::Label(std::string name, GameObject& parent, std::string key, glm::vec2 position,
                               glm::vec2 size, float fontSize) {
  GameObject& object = Placed(std::move(name), parent, position, size);
  auto* text = object.AddComponent<engine::Text>();
  text->fontSize = fontSize;
  // With a key, Refresh fills in the text at once. Without one no LocalizedText is added, so a
  // text the game writes has no table entry competing with it.
  if (!key.empty()) {
    auto* localized = object.AddComponent<engine::LocalizedText>();
    localized->key = std::move(key);
    localized->Refresh();
  }
  return text;
}

engine::Text* UiBuilder::Ink(engine::Text* text) {
  text->colour = kInk;
  return text;
}

// The image goes on the text's own object, so the two share one rectangle and are moved, shown and
// hidden together. Plate makes a separate object instead.
engine::Text* UiBuilder::Plated(engine::Text* text) {
  auto* plate = text->gameObject().AddComponent<engine::Image>();
  plate->sprite = "Sprites/UI/Plate";
  plate->colour = kPlate;
  return text;
}

engine::Image* UiBuilder::Plate(std::string name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
  engine::Image* plate = Picture(std::move(name), parent, "Sprites/UI/Plate", position, size);
  plate->colour = kPlate;
  return plate;
}

engine::Image* UiBuilder::Picture(std::string name, GameObject& parent, std::string sprite, glm::vec2 position,
                                  glm::vec2 size) {
  auto* image = Placed(std::move(name), parent, position, size).AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  return image;
}

engine::Button* UiBuilder::Button(std::string name, GameObject& parent, std::string key, glm::vec2 position,
                                  glm::vec2 size) {
  // `name` is copied here and not moved, because the label's name is built from it below;
  // TextField and Toggle do the same.
  GameObject& object = Placed(name, parent, position, size);
  object.AddComponent<engine::Image>()->sprite = "Sprites/UI/Button";
  auto* button = object.AddComponent<engine::Button>();
  // The label keeps clear of the rounded ends and sits on the face, above the rim beneath it.
  if (!key.empty())
    Ink(Label(name + "Label", object, std::move(key), {0, size.y * 0.05f}, size - glm::vec2(56, 20), 32));
  return button;
}

engine::TextField* UiBuilder::TextField(std::string name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                                        size_t maxCharacters) {
  GameObject& object = Placed(name, parent, position, size);
  auto* box = object.AddComponent<engine::Image>();
  box->colour = {0.93f, 0.91f, 0.98f, 1.0f};  // a lavender tint apart from the cream windows
  auto* field = object.AddComponent<engine::TextField>();
  field->maxCharacters = maxCharacters;
  // The empty key keeps the localisation tables away from what the player types.
  engine::Text* label = Ink(Label(name + "Text", object, "", {0, 0}, size - glm::vec2(24, 8), 28));
  label->alignment = engine::TextAlignment::Left;
  label->richText = false;  // what is typed is shown as typed, tags and all
  // Inside the box whatever size a portrait screen gives it.
  auto* rect = label->gameObject().GetComponent<engine::RectTransform>();
  // From here the insets rule and not the size given above. They agree in landscape: 12 on each
  // side makes the 24 taken off the width, and 4 above and below the 8 off the height. A box of
  // 400 by 60 leaves 376 by 52 for the text.
  rect->fillParent = true;
  rect->insets = {12, 4, 12, 4};
  // The field and its text are separate objects, and this link is how the field knows its label.
  field->label = label;
  return field;
}

engine::Slider* UiBuilder::Slider(std::string name, GameObject& parent, glm::vec2 position, float minValue,
                                  float maxValue) {
  GameObject& object = Placed(std::move(name), parent, position, {520, 40});
  object.AddComponent<engine::Image>()->sprite = "Sprites/UI/SliderTrack";
  auto* slider = object.AddComponent<engine::Slider>();
  slider->minValue = minValue;
  slider->maxValue = maxValue;
  // The slider moves in whole steps between the two limits. No starting value is set here.
  slider->wholeNumbers = true;
  return slider;
}

engine::Toggle* UiBuilder::Toggle(std::string name, GameObject& parent, std::string key, glm::vec2 position) {
  // The switch is drawn at the left end of the rectangle, its label beside it.
  GameObject& object = Placed(name, parent, position, {540, 60});
  auto* toggle = object.AddComponent<engine::Toggle>();
  // The rectangle runs from -270 to 270 about its centre. A label 370 wide centred at 85 covers
  // -100 to 270, which leaves the 170 units at the left end to the switch.
  Ink(Label(name + "Label", object, std::move(key), {85, 0}, {370, 60}, 30))->alignment = engine::TextAlignment::Left;
  return toggle;
}

engine::PanelGroup* UiBuilder::Group(std::string name, GameObject& parent, bool shown) {
  // The object itself is made active whatever `shown` says; whether the panel is seen is left to
  // PanelGroup::Show.
  auto* group = Container(std::move(name), parent).AddComponent<engine::PanelGroup>();
  group->Show(shown);
  return group;
}

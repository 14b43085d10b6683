#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/Widgets.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// Makes the widgets of the menus: each one named as the field that holds it, placed from its
// parent's centre in layout units (a 16:9 screen is 1920 × 1080 of them), its text taken from the
// localisation tables. Widgets near the screen's edges are anchored to them, so they follow the
// window's shape.
class UiBuilder {
 public:
  // The pictures' ink (deep plum), for text on light faces: white letters vanish on cream buttons.
  static constexpr engine::Colour kInk{0.239f, 0.204f, 0.345f, 1.0f};
  // The plate under light text that floats over the sky or the stage, whose colours vary too much
  // for any ink to read on alone: the ink's plum, nearly opaque.
  static constexpr engine::Colour kPlate{0.239f, 0.204f, 0.345f, 0.86f};

  explicit UiBuilder(engine::World& world) : world_(world) {}

  // A plain container that fills its parent.
  engine::GameObject& Container(std::string name, engine::GameObject& parent, bool active = true);
  // A container of that size in the middle of its parent, shrunk with all it holds on a screen
  // too small for it. Twins on the two roots of the same size shrink alike.
  engine::GameObject& Fitted(std::string name, engine::GameObject& parent, glm::vec2 size, bool active = true);
  // A container over its parent with the edges moved in (left, bottom, right, top), on a landscape
  // and on a portrait screen.
  engine::GameObject& Inset(std::string name, engine::GameObject& parent, glm::vec4 insets, glm::vec4 portraitInsets);
  // Ties a placed widget to the point `anchor` of its parent (0 to 1 each way, from the bottom
  // left) at `position` from it; Portrait does so for portrait screens only.
  static engine::GameObject& Anchor(engine::GameObject& object, glm::vec2 anchor, glm::vec2 position);
  static engine::GameObject& Portrait(engine::GameObject& object, glm::vec2 anchor, glm::vec2 position);
  template <class W>
  static W* Anchor(W* widget, glm::vec2 anchor, glm::vec2 position) {
    Anchor(widget->gameObject(), anchor, position);
    return widget;
  }
  template <class W>
  static W* Portrait(W* widget, glm::vec2 anchor, glm::vec2 position) {
    Portrait(widget->gameObject(), anchor, position);
    return widget;
  }
  // Shrinks with all it holds when its parent is too small for it.
  static engine::GameObject& FitInside(engine::GameObject& object);
  // A backed window that catches the pointer, so nothing beneath it can be pressed. It shrinks
  // to fit a small screen.
  engine::GameObject& Window(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size,
                             bool active, std::string sprite = "Sprites/UI/PopUp");
  engine::GameObject& Placed(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size);
  // A text from the tables; an empty key leaves it for the game to write.
  engine::Text* Label(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position,
                      glm::vec2 size = {480, 60}, float fontSize = 36);
  // Gives `text` the ink colour, for text on a light window or panel.
  static engine::Text* Ink(engine::Text* text);
  // Lays a rounded plate the size of its rectangle under `text` (light letters stay light).
  static engine::Text* Plated(engine::Text* text);
  // A plate on its own, under several texts that read as one block; made before them.
  engine::Image* Plate(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size);
  engine::Image* Picture(std::string name, engine::GameObject& parent, std::string sprite, glm::vec2 position,
                         glm::vec2 size);
  engine::Button* Button(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position,
                         glm::vec2 size = {360, 80});
  // A light box with a line of text the player types in (see engine::TextField).
  engine::TextField* TextField(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size,
                               size_t maxCharacters);
  engine::Slider* Slider(std::string name, engine::GameObject& parent, glm::vec2 position, float minValue,
                         float maxValue);
  engine::Toggle* Toggle(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position);
  engine::PanelGroup* Group(std::string name, engine::GameObject& parent, bool shown);

 private:
  engine::World& world_;
};

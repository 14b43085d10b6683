#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/Widgets.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// Makes the widgets of the menus: each one named as the field that holds it, placed from its
// parent's centre in units of the 1920 × 1080 canvas, its text taken from the localisation tables.
class UiBuilder {
 public:
  explicit UiBuilder(engine::World& world) : world_(world) {}

  // A plain container that fills its parent.
  engine::GameObject& Container(std::string name, engine::GameObject& parent, bool active = true);
  // A backed window that catches the pointer, so nothing beneath it can be pressed.
  engine::GameObject& Window(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size,
                             bool active, std::string sprite = "Sprites/UI/PopUp");
  engine::GameObject& Placed(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size);
  // A text from the tables; an empty key leaves it for the game to write.
  engine::Text* Label(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position,
                      glm::vec2 size = {480, 60}, float fontSize = 36);
  engine::Image* Picture(std::string name, engine::GameObject& parent, std::string sprite, glm::vec2 position,
                         glm::vec2 size);
  engine::Button* Button(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position,
                         glm::vec2 size = {360, 80});
  engine::Slider* Slider(std::string name, engine::GameObject& parent, glm::vec2 position, float minValue,
                         float maxValue);
  engine::Toggle* Toggle(std::string name, engine::GameObject& parent, std::string key, glm::vec2 position);
  engine::PanelGroup* Group(std::string name, engine::GameObject& parent, bool shown);

 private:
  engine::World& world_;
};

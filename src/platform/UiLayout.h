#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class GameObject;
class World;

// A rectangle in reference pixels, origin at the bottom left of the canvas, y up.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// One widget object on the screen as its groups leave it.
struct UiNode {
  GameObject* object = nullptr;
  UiRect rect;
  float scale = 1.0f;         // the local scales above it and its own, for text sizes
  float alpha = 1.0f;         // the opacities of the groups above it and its own
  bool interactable = true;   // no group above it forbids use
  bool blocksPointer = true;  // no group above it lets the pointer through
  bool bloom = true;          // on a root that the bloom covers
  bool backdrop = false;      // on a root drawn behind the 3D scene
};

// Where the widgets are: the reference screen of 1920 × 1080 pixels is fitted into the real one,
// centred, keeping its shape, and stretched along the longer side; the widgets' rectangles follow.
// The same layout serves drawing (windowed) and pointer events (windowed and scripted).
class UiLayout {
 public:
  static constexpr glm::vec2 kReferenceSize{1920.0f, 1080.0f};

  // Screen pixels per reference pixel on a screen of that size.
  static float Scale(glm::vec2 screen);
  // The whole screen in reference pixels.
  static glm::vec2 CanvasSize(glm::vec2 screen);
  static glm::vec2 ToCanvas(glm::vec2 screenPoint, glm::vec2 screen);

  // Every active object with a widget below a UI root, in drawing order: roots by sorting order
  // (then creation), each depth first in child order.
  static std::vector<UiNode> Build(const World& world, glm::vec2 screen);
  // A root drawn as widgets: it carries a Canvas, or its children are placed as widgets.
  static bool IsUiRoot(const GameObject& root);
};

}  // namespace engine

#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Object.h"

namespace engine {

class World;

// Where widgets sit on the screen. The UI roots fill the screen, measured in layout units: its
// shorter side is 1080 units, its longer side what its shape gives (1920 on a 16:9 screen, either
// way up), so widgets keep their size against the short side and those anchored to an edge or a
// corner follow it. A widget with a RectTransform is placed from its parent's rectangle by
// anchor, anchored position and size (or by insets when it fills the parent), the place for a
// portrait screen when it has one, then moved by its local position (what slides and markers
// change); an object without one fills its parent. A widget that fits inside its parent shrinks
// with all it holds: its children's units are smaller by as much. Children of a GridLayout take
// its cells in child order instead.
inline constexpr float kShortSideUnits = 1080.0f;
// Kept between a fitted widget and the edges of its parent.
inline constexpr float kFitMargin = 24.0f;

struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  glm::vec2 Size() const { return max - min; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Overlaps(const ScreenRect& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
};

// Lays its active children out in rows of `columns` cells (`portraitColumns` on a portrait
// screen, when set), from the top left, the block centred.
class GridLayout : public Component {
 public:
  glm::vec2 cellSize{160.0f, 160.0f};
  glm::vec2 spacing{24.0f, 24.0f};
  int columns = 6;
  int portraitColumns = 0;
};

// The roots by their Canvas's sorting order (0 without one), otherwise in creation order: the
// order they are drawn in, the last on top.
std::vector<GameObject*> UiRootsInOrder(const World& world);

// A root whose objects are widgets, not scene objects: it carries a Canvas, or its children are
// placed by RectTransforms.
bool IsUiRoot(const GameObject& root);

// Taller than it is wide: the widgets take their portrait places.
bool IsPortrait(glm::vec2 screenSize);
// Pixels of one layout unit at the root of a screen of the given size.
float PixelsPerUnit(glm::vec2 screenSize);

// A widget on the screen: its rectangle in pixels and the pixels of one of its own units (what
// its text sizes and frame edges are measured in).
struct UiPlace {
  ScreenRect rect;
  float pixelsPerUnit = 1.0f;
};
UiPlace PlaceOnScreen(const GameObject& object, glm::vec2 screenSize);
// In screen pixels for a screen of the given size.
ScreenRect UiRect(const GameObject& object, glm::vec2 screenSize);
// The screen's rectangle, for what lies off it.
ScreenRect ScreenBounds(glm::vec2 screenSize);

// Active, and no panel group on the way up is fully transparent.
bool IsUiVisible(const GameObject& object);
// Every panel group on the way up lets its widgets be used.
bool IsUiInteractable(const GameObject& object);
// Every panel group on the way up catches the pointer.
bool BlocksPointer(const GameObject& object);

}  // namespace engine

/*
 * Turns a widget's place in the object tree into a rectangle in screen pixels. RectOf climbs to
 * the root, then each level places its rectangle inside its parent's, with GridCell taking over
 * below a grid. PlaceOnScreen converts to pixels once, at the end. Nothing is cached here, so each
 * query walks the ancestors again. The panel group checks climb the same parent chain.
 */
#include "platform/UiLayout.h"

#include <algorithm>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

// A rectangle in the root's layout units, and the size of one of its own units in them.
struct CanvasRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  float unit = 1.0f;
};

struct Screen {
  glm::vec2 units;  // the root's size
  bool portrait;
};

// Declared ahead because GridCell and RectOf call each other: a cell needs its parent's rectangle,
// which may itself be a cell of another grid.
CanvasRect RectOf(const GameObject& object, const Screen& screen);

CanvasRect GridCell(const GameObject& child, const GameObject& parent, const GridLayout& grid, const Screen& screen) {
  const CanvasRect area = RectOf(parent, screen);
  int index = 0;
  int count = 0;
  for (const GameObject* sibling : parent.children()) {
    // Inactive siblings take no cell, so hiding one moves the later ones up. An inactive child
    // gets no index of its own and is reported at cell 0.
    if (!sibling->activeSelf()) continue;
    if (sibling == &child) index = count;
    ++count;
  }
  const glm::vec2 cellSize = grid.cellSize * area.unit, spacing = grid.spacing * area.unit;
  const int columns = std::max(screen.portrait && grid.portraitColumns > 0 ? grid.portraitColumns : grid.columns, 1);
  // Rounds up: 8 children in 6 columns make (8 + 5) / 6 = 2 rows, and index 7 lands in column 1 of
  // row 1.
  const int rows = (count + columns - 1) / columns;
  const int usedColumns = std::min(count, columns);
  const glm::vec2 block{usedColumns * cellSize.x + std::max(usedColumns - 1, 0) * spacing.x,
                        rows * cellSize.y + std::max(rows - 1, 0) * spacing.y};
  // y grows upward, so the top is the area's centre plus half the block's height, and rows are
  // counted down from it.
  const glm::vec2 topLeft{area.min.x + (area.size.x - block.x) * 0.5f, area.min.y + (area.size.y + block.y) * 0.5f};
  const int column = index % columns;
  const int row = index / columns;
  const glm::vec2 cellMin{topLeft.x + column * (cellSize.x + spacing.x), topLeft.y - (row + 1) * cellSize.y - row * spacing.y};
  return {cellMin, cellSize, area.unit};
}

// How much a widget of that size shrinks to fit in the area with the margin kept.
float FitScale(glm::vec2 size, const CanvasRect& area) {
  const glm::vec2 room = area.size - 2.0f * kFitMargin * area.unit;
  // A 1200 x 600 widget in a 1000 x 800 area at unit 1 has 952 x 752 of room, so it scales by
  // min(0.79, 1.25) = 0.79. The bound of 1 keeps small widgets from growing.
  return std::clamp(std::min(room.x / std::max(size.x, 1e-3f), room.y / std::max(size.y, 1e-3f)), 0.0f, 1.0f);
}

CanvasRect RectOf(const GameObject& object, const Screen& screen) {
  const GameObject* parent = object.parent();
  if (parent)
    if (const auto* grid = parent->GetComponent<GridLayout>()) return GridCell(object, *parent, *grid, screen);
  const CanvasRect area = parent ? RectOf(*parent, screen) : CanvasRect{glm::vec2(0.0f), screen.units};
  const glm::vec2 shift = glm::vec2(object.localPosition().x, object.localPosition().y) * area.unit;
  const auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return {area.min + shift, area.size, area.unit};
  const RectPlacement place = rect->Placement(screen.portrait);
  // This branch returns before fitInside is read, so a widget that fills its parent is not scaled
  // to fit.
  if (rect->fillParent) {
    const glm::vec2 nearEdges{place.insets.x, place.insets.y}, farEdges{place.insets.z, place.insets.w};
    return {area.min + nearEdges * area.unit + shift, area.size - (nearEdges + farEdges) * area.unit, area.unit};
  }
  float unit = area.unit;
  glm::vec2 size = place.size * unit;
  if (rect->fitInside) {
    // Only the widget's own size and unit shrink; its anchored position below stays in the
    // parent's unit.
    const float k = FitScale(size, area);
    unit *= k;
    size *= k;
  }
  const glm::vec2 center = area.min + area.size * place.anchor + place.anchoredPosition * area.unit + shift;
  return {center - size * 0.5f, size, unit};
}

}  // namespace

bool IsUiRoot(const GameObject& root) {
  if (root.GetComponent<Canvas>()) return true;
  for (const GameObject* child : root.children())
    if (child->GetComponent<RectTransform>()) return true;
  return false;
}

std::vector<GameObject*> UiRootsInOrder(const World& world) {
  std::vector<GameObject*> roots = world.Roots();
  auto order = [](const GameObject* root) {
    const auto* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
  };
  std::stable_sort(roots.begin(), roots.end(), [&](const GameObject* a, const GameObject* b) { return order(a) < order(b); });
  return roots;
}

ScreenRect ScreenBounds(glm::vec2 screenSize) { return {glm::vec2(0.0f), screenSize}; }

bool IsPortrait(glm::vec2 screenSize) { return screenSize.y > screenSize.x; }

float PixelsPerUnit(glm::vec2 screenSize) {
  // The floor of one pixel keeps the scale above zero, since PlaceOnScreen divides by it. 1280 x
  // 720 gives 720 / 1080 pixels a unit and a root of 1920 x 1080 units.
  return std::max(std::min(screenSize.x, screenSize.y), 1.0f) / kShortSideUnits;
}

UiPlace PlaceOnScreen(const GameObject& object, glm::vec2 screenSize) {
  const float pixels = PixelsPerUnit(screenSize);
  const CanvasRect rect = RectOf(object, {screenSize / pixels, IsPortrait(screenSize)});
  return {{rect.min * pixels, (rect.min + rect.size) * pixels}, rect.unit * pixels};
}

ScreenRect UiRect(const GameObject& object, glm::vec2 screenSize) { return PlaceOnScreen(object, screenSize).rect; }

namespace {

template <class Test>
bool EveryGroupUp(const GameObject& object, Test test) {
  // Starts at the object itself, so its own group counts too; with no group on the path the answer
  // is true.
  for (const GameObject* at = &object; at; at = at->parent())
    if (const auto* group = at->GetComponent<PanelGroup>(); group && !test(*group)) return false;
  return true;
}

}  // namespace

bool IsUiVisible(const GameObject& object) {
  return object.activeInHierarchy() && EveryGroupUp(object, [](const PanelGroup& g) { return g.alpha > 0.0f; });
}

bool IsUiInteractable(const GameObject& object) {
  return EveryGroupUp(object, [](const PanelGroup& g) { return g.interactable; });
}

bool BlocksPointer(const GameObject& object) {
  return EveryGroupUp(object, [](const PanelGroup& g) { return g.blocksPointer; });
}

}  // namespace engine

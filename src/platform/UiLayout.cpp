/*
 * Works out widget rectangles on demand from the object tree. RectOf climbs through the parents in
 * canvas units, handing children of a grid to GridCell, and UiRect scales the result to pixels.
 * Nothing is cached, so a change to an ancestor shows in the next call. The y axis points up, so a
 * grid's first row has the largest y. The visibility and pointer tests climb the same parent
 * chain, looking at panel groups.
 */
#include "platform/UiLayout.h"

#include <algorithm>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

struct CanvasRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{kCanvasSize};
};

CanvasRect RectOf(const GameObject& object);

// Five active children in 3 columns with the default cells and spacing make a block of 528 by 344.
// Centred on the full canvas, its top left is (696, 712), and the child with index 4 (column 1,
// row 1) has its minimum at (880, 368). An inactive child is not counted and gets the first cell.
CanvasRect GridCell(const GameObject& child, const GameObject& parent, const GridLayout& grid) {
  const CanvasRect area = RectOf(parent);
  int index = 0;
  int count = 0;
  for (const GameObject* sibling : parent.children()) {
    if (!sibling->activeSelf()) continue;
    if (sibling == &child) index = count;
    ++count;
  }
  // At least one column, because the count and index are divided by it below.
  const int columns = std::max(grid.columns, 1);
  const int rows = (count + columns - 1) / columns;
  const int usedColumns = std::min(count, columns);
  // Gaps lie only between cells; the max keeps an empty grid from getting a negative gap.
  const glm::vec2 block{usedColumns * grid.cellSize.x + std::max(usedColumns - 1, 0) * grid.spacing.x,
                        rows * grid.cellSize.y + std::max(rows - 1, 0) * grid.spacing.y};
  const glm::vec2 topLeft{area.min.x + (area.size.x - block.x) * 0.5f, area.min.y + (area.size.y + block.y) * 0.5f};
  const int column = index % columns;
  const int row = index / columns;
  const glm::vec2 cellMin{topLeft.x + column * (grid.cellSize.x + grid.spacing.x),
                          topLeft.y - (row + 1) * grid.cellSize.y - row * grid.spacing.y};
  return {cellMin, grid.cellSize};
}

CanvasRect RectOf(const GameObject& object) {
  const GameObject* parent = object.parent();
  // Under a grid, the child's own RectTransform and local position are not read.
  if (parent)
    if (const auto* grid = parent->GetComponent<GridLayout>()) return GridCell(object, *parent, *grid);
  const CanvasRect area = parent ? RectOf(*parent) : CanvasRect{};
  const glm::vec2 shift{object.localPosition().x, object.localPosition().y};
  const auto* rect = object.GetComponent<RectTransform>();
  if (!rect || rect->fillParent) return {area.min + shift, area.size};
  // The anchor is a fraction of the parent's rectangle, and the widget is centred on the resulting
  // point: on the full canvas, anchor (0.5, 0.5), anchored position (100, 0) and size (200, 80)
  // give centre (1060, 540) and minimum (960, 500).
  const glm::vec2 center = area.min + area.size * rect->anchor + rect->anchoredPosition + shift;
  return {center - rect->size * 0.5f, rect->size};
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
  // Stable, so roots with equal sorting orders keep their sequence.
  std::stable_sort(roots.begin(), roots.end(), [&](const GameObject* a, const GameObject* b) { return order(a) < order(b); });
  return roots;
}

ScreenRect ScreenBounds(glm::vec2 screenSize) { return {glm::vec2(0.0f), screenSize}; }

ScreenRect UiRect(const GameObject& object, glm::vec2 screenSize) {
  // The smaller ratio makes the whole canvas fit: 1280 by 1024 gives 2/3, a canvas of 1280 by 720,
  // and an offset of 152 below and above.
  const float scale = std::min(screenSize.x / kCanvasSize.x, screenSize.y / kCanvasSize.y);
  const glm::vec2 offset = (screenSize - kCanvasSize * scale) * 0.5f;
  const CanvasRect rect = RectOf(object);
  return {offset + rect.min * scale, offset + (rect.min + rect.size) * scale};
}

namespace {

// Starts with the object's own group; with no group on the way the answer is true.
template <class Test>
bool EveryGroupUp(const GameObject& object, Test test) {
  for (const GameObject* at = &object; at; at = at->parent())
    if (const auto* group = at->GetComponent<PanelGroup>(); group && !test(*group)) return false;
  return true;
}

}  // namespace

bool IsUiVisible(const GameObject& object) {
  return object.activeInHierarchy() && EveryGroupUp(object, [](const PanelGroup& g) { return g.alpha > 0.0f; });
}

// Only groups are asked, so an inactive or transparent object can still count as interactable.
bool IsUiInteractable(const GameObject& object) {
  return EveryGroupUp(object, [](const PanelGroup& g) { return g.interactable; });
}

bool BlocksPointer(const GameObject& object) {
  return EveryGroupUp(object, [](const PanelGroup& g) { return g.blocksPointer; });
}

}  // namespace engine

#include "platform/UiLayout.h"

#include <algorithm>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

struct Frame {
  UiRect rect;
  float scale = 1.0f;
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksPointer = true;
  bool bloom = true;
  bool backdrop = false;
};

bool HasWidget(const GameObject& object) {
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->IsAlive()) continue;
    if (dynamic_cast<Image*>(c) || dynamic_cast<Text*>(c) || dynamic_cast<Button*>(c) || dynamic_cast<Toggle*>(c) ||
        dynamic_cast<Slider*>(c) || dynamic_cast<PointerEvents*>(c))
      return true;
  }
  return false;
}

UiRect Centred(glm::vec2 centre, glm::vec2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

// The cell of the index-th active child of a grid.
UiRect GridCell(const GridLayout& grid, const Frame& parent, int index) {
  const int columns = std::max(1, grid.columns);
  const glm::vec2 cell = grid.cellSize * parent.scale;
  const glm::vec2 step = (grid.cellSize + grid.spacing) * parent.scale;
  const glm::vec2 topLeft{parent.rect.min.x, parent.rect.max.y};
  const glm::vec2 centre = topLeft + glm::vec2(step.x * static_cast<float>(index % columns) + cell.x * 0.5f,
                                               -step.y * static_cast<float>(index / columns) - cell.y * 0.5f);
  return Centred(centre, cell);
}

class Builder {
 public:
  explicit Builder(std::vector<UiNode>& nodes) : nodes_(nodes) {}

  void Visit(const GameObject& object, const Frame& parent, const UiRect* gridCell) {
    Frame frame = Place(object, parent, gridCell);
    if (const PanelGroup* group = object.GetComponent<PanelGroup>()) {
      frame.alpha *= group->alpha;
      frame.interactable = frame.interactable && group->interactable;
      frame.blocksPointer = frame.blocksPointer && group->blocksPointer;
    }
    if (HasWidget(object))
      nodes_.push_back(UiNode{const_cast<GameObject*>(&object), frame.rect, frame.scale, frame.alpha,
                              frame.interactable, frame.blocksPointer, frame.bloom, frame.backdrop});
    const GridLayout* grid = object.GetComponent<GridLayout>();
    int index = 0;
    for (const GameObject* child : object.children()) {
      if (!child->activeSelf()) continue;
      if (grid) {
        const UiRect cell = GridCell(*grid, frame, index++);
        Visit(*child, frame, &cell);
      } else {
        Visit(*child, frame, nullptr);
      }
    }
  }

 private:
  static Frame Place(const GameObject& object, const Frame& parent, const UiRect* gridCell) {
    Frame frame = parent;
    const Vec3 local = object.localPosition();
    const Vec3 localScale = object.localScale();
    frame.scale = parent.scale * localScale.x;
    if (gridCell) {
      frame.rect = *gridCell;
      return frame;
    }
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const glm::vec2 offset = glm::vec2(local.x, local.y) * parent.scale;
    if (!rt || rt->fillParent) {
      frame.rect = {parent.rect.min + offset, parent.rect.max + offset};
      return frame;
    }
    const glm::vec2 anchorPoint = parent.rect.min + rt->anchor * parent.rect.size();
    const glm::vec2 centre = anchorPoint + rt->anchoredPosition * parent.scale + offset;
    frame.rect = Centred(centre, rt->size * parent.scale * glm::vec2(localScale.x, localScale.y));
    return frame;
  }

  std::vector<UiNode>& nodes_;
};

}  // namespace

bool UiLayout::IsUiRoot(const GameObject& root) {
  if (root.GetComponent<Canvas>()) return true;
  for (const GameObject* child : root.children())
    if (child->GetComponent<RectTransform>()) return true;
  return false;
}

float UiLayout::Scale(glm::vec2 screen) {
  return std::max(1e-3f, std::min(screen.x / kReferenceSize.x, screen.y / kReferenceSize.y));
}

glm::vec2 UiLayout::CanvasSize(glm::vec2 screen) { return screen / Scale(screen); }

glm::vec2 UiLayout::ToCanvas(glm::vec2 screenPoint, glm::vec2 screen) { return screenPoint / Scale(screen); }

std::vector<UiNode> UiLayout::Build(const World& world, glm::vec2 screen) {
  struct Root {
    const GameObject* object;
    int order;
    bool bloom;
  };
  std::vector<Root> roots;
  for (const GameObject* root : world.Roots()) {
    if (!root->activeSelf() || !IsUiRoot(*root)) continue;
    const Canvas* canvas = root->GetComponent<Canvas>();
    roots.push_back({root, canvas ? canvas->sortingOrder : 0, canvas ? canvas->bloom : true});
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
  std::vector<UiNode> nodes;
  Builder builder(nodes);
  for (const Root& root : roots) {
    Frame frame;
    frame.rect = {glm::vec2(0.0f), CanvasSize(screen)};
    frame.bloom = root.bloom;
    frame.backdrop = root.order < 0;
    builder.Visit(*root.object, frame, nullptr);
  }
  return nodes;
}

}  // namespace engine

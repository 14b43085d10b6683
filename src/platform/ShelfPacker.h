#pragma once
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

// Places rectangles on a page of fixed size in rows ("shelves") filled left to right, a new row
// opened under the last when a rectangle no longer fits beside the others. Nothing placed moves
// again, so what was placed stays valid as more is added. Rectangles are kept `gap` pixels apart
// and from the page's edges, so filtered reads near one never take in its neighbours.
class ShelfPacker {
 public:
  ShelfPacker(glm::ivec2 pageSize, int gap);

  // The top-left corner for a rectangle of `size`; none when the page has no room left for it.
  std::optional<glm::ivec2> Place(glm::ivec2 size);
  // The part of the page used so far: the pages can be cut to it when no more is added.
  glm::ivec2 Used() const { return used_; }

 private:
  glm::ivec2 page_;
  int gap_;
  glm::ivec2 cursor_;  // where the next rectangle of the open row goes
  int rowHeight_ = 0;
  glm::ivec2 used_{0};
};

}  // namespace engine

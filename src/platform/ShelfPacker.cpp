#include "platform/ShelfPacker.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

ShelfPacker::ShelfPacker(glm::ivec2 pageSize, int gap) : page_(pageSize), gap_(gap), cursor_(gap, gap) {}

std::optional<glm::ivec2> ShelfPacker::Place(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  glm::ivec2 at = cursor_;
  int rowHeight = rowHeight_;
  if (at.x + size.x + gap_ > page_.x) {
    at = {gap_, at.y + rowHeight_ + gap_};
    rowHeight = 0;
  }
  // One that cannot be placed leaves the page as it was: a smaller one may still fit.
  if (at.x + size.x + gap_ > page_.x || at.y + size.y + gap_ > page_.y) return std::nullopt;
  cursor_ = {at.x + size.x + gap_, at.y};
  rowHeight_ = std::max(rowHeight, size.y);
  used_ = glm::max(used_, at + size + gap_);
  return at;
}

}  // namespace engine

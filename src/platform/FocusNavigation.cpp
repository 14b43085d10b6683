#include "platform/FocusNavigation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far `to` lies along the direction from `from` (centre to centre), and how far beside it:
// the gap between their spans across the direction, 0 when they overlap.
struct Offset {
  float along = 0.0f;
  float gapAcross = 0.0f;
  float centreAcross = 0.0f;
};

Offset OffsetOf(const ScreenRect& from, const ScreenRect& to, FocusDirection direction) {
  const bool vertical = direction == FocusDirection::Up || direction == FocusDirection::Down;
  const int along = vertical ? 1 : 0;
  const int across = vertical ? 0 : 1;
  const float sign = direction == FocusDirection::Up || direction == FocusDirection::Right ? 1.0f : -1.0f;
  const glm::vec2 a = from.Center(), b = to.Center();
  const float gap = std::max({0.0f, to.min[across] - from.max[across], from.min[across] - to.max[across]});
  return {sign * (b[along] - a[along]), gap, std::abs(b[across] - a[across])};
}

// Widgets beside the line count as this many times farther for each pixel they lie off it.
constexpr float kAcrossWeight = 3.0f;
constexpr float kLeastStep = 1.0f;  // centres nearer than a pixel along the direction are level

}  // namespace

std::optional<size_t> NextFocus(std::span<const ScreenRect> widgets, size_t from, FocusDirection direction) {
  if (from >= widgets.size()) return std::nullopt;
  std::optional<size_t> best;
  float bestScore = 0.0f;
  for (size_t i = 0; i < widgets.size(); ++i) {
    if (i == from) continue;
    const Offset offset = OffsetOf(widgets[from], widgets[i], direction);
    if (offset.along < kLeastStep) continue;
    // The centres' distance across breaks ties between widgets equally in line.
    const float score = offset.along + kAcrossWeight * offset.gapAcross + 0.01f * offset.centreAcross;
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace engine

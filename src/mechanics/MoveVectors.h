#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "data/LevelRecords.h"
#include "mechanics/Cube.h"

// Vector helpers shared by the prediction, the move engine and the player control.
namespace move_vectors {

inline constexpr float kCellQueryRadius = 0.25f;

inline bool SameVector(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

// Halves go to the even neighbour, as the selected cube's cell is worked out.
inline glm::vec3 Rounded(glm::vec3 v) { return {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)}; }

inline glm::vec3 DirectionOf(const Cube& cube) {
  return DirectionVector(static_cast<CubeDirection>(cube.cubeData.cubeDirection));
}

// One coordinate as the log lines write it: the shortest text that reads back the same. The move
// engine logs whole cells several times a step, so those skip the general float formatting.
inline void AppendCoordinate(std::string& text, float v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e6f && !(v == 0.0f && std::signbit(v))) {
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(v));
    text.append(digits, written.ptr);
  } else {
    fmt::format_to(std::back_inserter(text), "{}", v);
  }
}

// A 3-vector as the log lines write it, after the line's opening words: "(1, 0, -2.5)".
inline std::string VectorText(glm::vec3 v, std::string_view before = {}) {
  std::string text;
  text.reserve(before.size() + 24);
  text.append(before);
  text += '(';
  AppendCoordinate(text, v.x);
  text += ", ";
  AppendCoordinate(text, v.y);
  text += ", ";
  AppendCoordinate(text, v.z);
  text += ')';
  return text;
}

}  // namespace move_vectors

#pragma once
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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
inline char* WriteCoordinate(char* out, float v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e6f && !(v == 0.0f && std::signbit(v)))
    return std::to_chars(out, out + 8, static_cast<int32_t>(v)).ptr;
  return fmt::format_to(out, "{}", v);
}

// A 3-vector as the log lines write it, after the line's opening words: "(1, 0, -2.5)". Written into
// a buffer and copied once, as the move engine writes several a step.
inline std::string VectorText(glm::vec3 v, std::string_view before = {}) {
  char vector[64];  // three of the longest float texts ("-3.4028235e+38"), the brackets and commas
  char* end = vector;
  *end++ = '(';
  end = WriteCoordinate(end, v.x);
  end = std::copy_n(", ", 2, end);
  end = WriteCoordinate(end, v.y);
  end = std::copy_n(", ", 2, end);
  end = WriteCoordinate(end, v.z);
  *end++ = ')';
  std::string text;
  text.reserve(before.size() + static_cast<size_t>(end - vector));
  text.append(before).append(vector, end);
  return text;
}

}  // namespace move_vectors

#pragma once
#include <cmath>
#include <string>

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

// A 3-vector as the log lines write it: "(1, 0, -2.5)".
inline std::string VectorText(glm::vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

}  // namespace move_vectors

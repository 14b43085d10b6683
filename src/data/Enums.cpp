/*
 * Turns a direction into a one-cell step with y pointing up; FRONT goes towards negative z, BACK
 * towards positive.
 */
#include "data/Enums.h"

glm::vec3 DirectionVector(CubeDirection direction) {
  switch (direction) {
    case CubeDirection::UP: return {0, 1, 0};
    case CubeDirection::DOWN: return {0, -1, 0};
    case CubeDirection::LEFT: return {-1, 0, 0};
    case CubeDirection::RIGHT: return {1, 0, 0};
    case CubeDirection::FRONT: return {0, 0, -1};
    case CubeDirection::BACK: return {0, 0, 1};
  }
  return {0, 0, 0};
}

/*
 * Answers board queries from the level store, play state and rules, with empty or zero answers
 * when one is absent.
 */
#include "mechanics/LiveBoard.h"

#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/CubeRules.h"
#include "mechanics/PlayState.h"

// Grid and rules are live pointers but the edge is a copy, so take a new board after a level
// change.
LiveBoard LiveBoard::Current() {
  return LiveBoard(DataManager::instance ? &DataManager::instance->cubeTypeArrayCopy : nullptr,
                   PlayState::instance ? PlayState::instance->MAX_NUM : 0, CubeRules::instance.get());
}

std::optional<CubeType> LiveBoard::KindAt(glm::ivec3 cell) const {
  return grid_ ? grid_->Get(cell) : std::nullopt;
}

Cube* LiveBoard::CubeAt(glm::vec3 pos) const { return rules_ ? rules_->GetCubeByPosition(pos) : nullptr; }

// The second argument only picks the overload that skips finishing points.
Cube* LiveBoard::RestingCubeAt(glm::vec3 pos) const { return rules_ ? rules_->GetCubeByPosition(pos, true) : nullptr; }

Cube* LiveBoard::OtherPortal(const CubeData& portal) const { return rules_ ? rules_->GetOtherPortal(portal) : nullptr; }

std::optional<glm::vec3> LiveBoard::OtherPortalExit(const CubeData& portal) const {
  return rules_ ? rules_->GetOtherPortalPosition(portal) : std::nullopt;
}

/*
 * Forwards each cell query to the live grid or the rules, and answers empty or null when that
 * source is absent.
 */
#include "mechanics/LiveSceneQuery.h"

#include "data/DataManager.h"
#include "data/OccupancyGrid.h"
#include "mechanics/CubeRules.h"
#include "mechanics/PlayState.h"

// Takes raw pointers to the singletons as they stand now, so a kept copy does not follow a later
// replacement; without a play state the extent is 0.
LiveSceneQuery LiveSceneQuery::Current() {
  return LiveSceneQuery(DataManager::instance ? &DataManager::instance->cubeTypeArrayCopy() : nullptr,
                   PlayState::instance ? PlayState::instance->MAX_NUM : 0, CubeRules::instance.get());
}

std::optional<CubeType> LiveSceneQuery::KindAt(glm::ivec3 cell) const {
  return grid_ ? grid_->Get(cell) : std::nullopt;
}

Cube* LiveSceneQuery::CubeAt(glm::vec3 pos) const { return rules_ ? rules_->GetCubeByPosition(pos) : nullptr; }

Cube* LiveSceneQuery::RestingCubeAt(glm::vec3 pos) const { return rules_ ? rules_->GetCubeByPosition(pos, true) : nullptr; }

Cube* LiveSceneQuery::OtherPortal(const CubeData& portal) const { return rules_ ? rules_->GetOtherPortal(portal) : nullptr; }

// Empty when there are no rules, so test the result before reading it.
std::optional<glm::vec3> LiveSceneQuery::OtherPortalExit(const CubeData& portal) const {
  return rules_ ? rules_->GetOtherPortalPosition(portal) : std::nullopt;
}

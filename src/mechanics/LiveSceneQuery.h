#pragma once
#include "mechanics/BoardQuery.h"

class CubeRules;
class OccupancyGrid;

// Cell queries over the level being played: the live grid, the scene's edge and the rules' cell queries.
class LiveSceneQuery final : public BoardQuery {
 public:
  LiveSceneQuery(const OccupancyGrid* grid, int32_t extent, CubeRules* rules) : grid_(grid), extent_(extent), rules_(rules) {}
  // The scene's: the level store's live grid, the play state's edge and the recorded rules.
  static LiveSceneQuery Current();

  int32_t Extent() const override { return extent_; }
  std::optional<CubeType> KindAt(glm::ivec3 cell) const override;
  Cube* CubeAt(glm::vec3 pos) const override;
  Cube* RestingCubeAt(glm::vec3 pos) const override;
  Cube* OtherPortal(const CubeData& portal) const override;
  std::optional<glm::vec3> OtherPortalExit(const CubeData& portal) const override;

 private:
  const OccupancyGrid* grid_;
  int32_t extent_;
  CubeRules* rules_;
};

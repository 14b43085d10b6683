#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "mechanics/BoardQuery.h"
#include "mechanics/Cube.h"
#include "mechanics/PathPrediction.h"
#include "platform/World.h"

using glm::ivec3;
using glm::vec3;
using enum CubeType;

namespace {

struct CellOrder {
  bool operator()(ivec3 a, ivec3 b) const { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
};

// A board of plain answers: the grid, the cubes and the portal pairs are whatever the test says, with
// no scene behind them beyond the cube objects themselves.
class FakeBoard final : public BoardQuery {
 public:
  explicit FakeBoard(int32_t extent) : extent_(extent) {}

  Cube& Put(CubeType kind, ivec3 cell, std::string group = "g", CubeDirection facing = CubeDirection::UP) {
    Cube& cube = *world_.CreateObject(std::string(ToString(kind)))->AddComponent<Cube>();
    cube.gameObject().SetPosition(vec3(cell));
    cube.cubeType = kind;
    cube.cubeData.CubeGroupName = std::move(group);
    cube.cubeData.cubeDirection = static_cast<int32_t>(facing);
    cube.cubeData.portalArrayIndex = static_cast<int32_t>(cubes_.size());
    cube.predictionPos = vec3(cell);
    cube.RefreshPriority();
    kinds_[cell] = kind;
    cubes_[cell] = &cube;
    return cube;
  }
  void FreeInGrid(ivec3 cell) { kinds_.erase(cell); }
  void Pair(const Cube& portal, Cube* twin, std::optional<vec3> exit) { twins_[&portal.cubeData] = {twin, exit}; }

  int32_t Extent() const override { return extent_; }
  std::optional<CubeType> KindAt(ivec3 cell) const override {
    auto it = kinds_.find(cell);
    return it == kinds_.end() ? std::nullopt : std::optional(it->second);
  }
  Cube* CubeAt(vec3 pos) const override {
    auto it = cubes_.find(ivec3(pos));
    return it == cubes_.end() ? nullptr : it->second;
  }
  Cube* RestingCubeAt(vec3 pos) const override { return CubeAt(pos); }
  Cube* OtherPortal(const CubeData& portal) const override {
    auto it = twins_.find(&portal);
    return it == twins_.end() ? nullptr : it->second.first;
  }
  std::optional<vec3> OtherPortalExit(const CubeData& portal) const override {
    auto it = twins_.find(&portal);
    return it == twins_.end() ? std::nullopt : it->second.second;
  }

 private:
  engine::World world_;
  int32_t extent_;
  std::map<ivec3, CubeType, CellOrder> kinds_;
  std::map<ivec3, Cube*, CellOrder> cubes_;
  std::map<const CubeData*, std::pair<Cube*, std::optional<vec3>>> twins_;
};

constexpr vec3 kX(1, 0, 0);

}  // namespace

// A portal that leads nowhere on the stage stops the walk in front of it, as any cube would, and
// the push direction is what remains recorded.
TEST(PathPredictionTest, APortalWithoutAUsableExitStopsThePath) {
  struct Case {
    const char* name;
    bool twin;
    std::optional<vec3> exit;
  };
  const Case cases[] = {{"no twin", false, std::nullopt},
                        {"twin without an exit", true, std::nullopt},
                        {"exit off the stage", true, vec3(2, 5, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBoard board(5);
    Cube& gold = board.Put(Gold, {0, 0, 0});
    Cube& entry = board.Put(Portal, {2, 0, 0}, "p", CubeDirection::LEFT);
    Cube& twin = board.Put(Portal, {2, 2, 0}, "p", CubeDirection::RIGHT);
    board.Pair(entry, c.twin ? &twin : nullptr, c.exit);
    std::vector<engine::Handle<Cube>> water;

    PathPrediction(board, water, vec3(0.0f)).MovementPredict(gold, {1, 0, 0});

    EXPECT_EQ(gold.movePrediction, std::vector<vec3>{kX});
    EXPECT_EQ(gold.eventTypes, std::vector<CubeType>{Gold});
    EXPECT_EQ(gold.lastDirection, kX);
  }
}

// Through a usable portal the walk jumps to the exit and goes on in the twin's facing.
TEST(PathPredictionTest, APortalLeadsOnFromItsTwinsExit) {
  FakeBoard board(5);
  Cube& gold = board.Put(Gold, {0, 0, 0});
  Cube& entry = board.Put(Portal, {2, 0, 0}, "p", CubeDirection::LEFT);
  Cube& twin = board.Put(Portal, {4, 3, 0}, "p", CubeDirection::DOWN);
  board.Pair(entry, &twin, vec3(4, 2, 0));
  std::vector<engine::Handle<Cube>> water;

  PathPrediction(board, water, vec3(0.0f)).MovementPredict(gold, {1, 0, 0});

  EXPECT_EQ(gold.movePrediction, (std::vector<vec3>{kX, vec3(3, 2, 0), vec3(0, -1, 0), vec3(0, -1, 0)}));
  EXPECT_EQ(gold.eventTypes, (std::vector<CubeType>{Gold, Portal, Gold, Gold}));
  EXPECT_EQ(gold.predictionPos, vec3(4, 0, 0));
}

// The walk reads kinds from the grid, not from the objects: a cell the grid holds free is walked
// through even with a cube standing in it, and the stage ends where the board says.
TEST(PathPredictionTest, TheGridAndTheEdgeDecide) {
  FakeBoard board(3);
  Cube& gold = board.Put(Gold, {0, 0, 0});
  board.Put(Soil, {0, 1, 0});
  board.FreeInGrid({0, 1, 0});
  std::vector<engine::Handle<Cube>> water;

  PathPrediction(board, water, vec3(0.0f)).MovementPredict(gold, {0, 1, 0});

  EXPECT_EQ(gold.movePrediction, (std::vector<vec3>{vec3(0, 1, 0), vec3(0, 1, 0)}));
  EXPECT_TRUE(PathPrediction::OutOfRange(board, vec3(0, 3, 0)));
  EXPECT_FALSE(PathPrediction::OutOfRange(board, vec3(0, 2.9f, 0)));
  EXPECT_TRUE(PathPrediction::OutOfRange(board, vec3(-0.5f, 0, 0)));
}

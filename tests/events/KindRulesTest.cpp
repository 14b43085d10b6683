/*
 * Checks the rules that tie a cube's kind to catching fire, counting moves, limited moves and the
 * looks it takes on. Tests call the manager's handlers directly instead of moving cubes, so each
 * test picks the order of the calls and writes the length of the move into moveNum first. A kind
 * change keeps the former kind in originType, which is what lets a burning cube turn back when its
 * move ends. Move counts gather in PlayState, while limited cubes carry their remaining moves in
 * their labels.
 */
#include <gtest/gtest.h>

#include "events/BoardFixture.h"
#include "mechanics/PlayState.h"
#include "platform/Widgets.h"
#include "presentation/ParticleManager.h"

namespace {

class KindRulesTest : public BoardFixture {
 protected:
  // Six equal texts, so a single comparison with Labels checks each face at once.
  static std::vector<std::string> AllLabels(const std::string& text) { return std::vector<std::string>(6, text); }
  // The six face labels once they are built for showing; until then the count they would take.
  static std::vector<std::string> Labels(const Cube& cube) {
    // This fallback yields equal texts by construction, so a difference between faces can only
    // show once real labels exist.
    if (cube.selfUItext.empty()) return AllLabels(cube.CountText());
    std::vector<std::string> texts;
    for (const auto& label : cube.selfUItext) texts.push_back(label->text);
    return texts;
  }
  // The end of a move of `cells` cells, reported in the order the selected cube's move reports it.
  void EndSelectedMove(Cube& cube, int32_t cells) {
    // Must be set before the two calls, because the length matters to them: with 0 cells a limited
    // cube keeps its count. The end of the move sets it back to 0.
    cube.moveNum = cells;
    events->OnMoveUseCubeEvent(cube);
    events->OnMoveEndCubeEvent(cube);
  }
};

TEST_F(KindRulesTest, CellQueryPrefersTheFinishingPointAndCanSkipIt) {
  Build({{CubeType::FinishingPoint, {2, 2, 2}}, {CubeType::Gold, {2, 2, 2}}, {CubeType::Soil, {1, 2, 2}}});
  Cube& point = Get(CubeType::FinishingPoint, {2, 2, 2});
  Cube& gold = Get(CubeType::Gold, {2, 2, 2});
  EXPECT_EQ(events->GetCubeByPosition({2, 2, 2}), &point);
  // Passing the flag at all skips the finishing point, whether it is true or false. Only the call
  // with one argument prefers the point.
  EXPECT_EQ(events->GetCubeByPosition({2, 2, 2}, true), &gold);
  EXPECT_EQ(events->GetCubeByPosition({2, 2, 2}, false), &gold) << "the flag changes nothing";
  EXPECT_EQ(events->GetCubeByPosition({1, 2, 2}), &Get(CubeType::Soil, {1, 2, 2}));
  EXPECT_EQ(events->GetCubeByPosition({3, 2, 2}), nullptr);
  EXPECT_EQ(events->GetCubeByPosition({3, 2, 2}, true), nullptr);
  // A cell outside the board is answered with null, just like an empty cell.
  EXPECT_EQ(events->GetCubeByPosition({-7, 0, 0}), nullptr);
}

TEST_F(KindRulesTest, FireThroughTwoSourcesLightsTheCubeOnce) {
  Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::FireNew, {1, 0, 0}, "F"}, {CubeType::FireNew, {2, 0, 0}, "F"}});
  Cube& gold = Get(CubeType::Gold, {0, 0, 0});
  events->OnMoveCubeEvent(gold, {1, 0, 0});
  EXPECT_EQ(gold.cubeType, CubeType::Fire);
  EXPECT_EQ(gold.originType, CubeType::Gold);
  EXPECT_EQ(Grid({0, 0, 0}), CubeType::Gold) << "a moving cube leaves the grid to the move engine";
  // Kept to show later that the second source did not give the cube another fire body.
  engine::Handle<engine::GameObject> fireBody = gold.prototypeCube;
  EXPECT_EQ(gold.gameObject().Find("MoveSpot/Fire(Clone)")->GetComponent<engine::Animator>()->currentState(),
            "TransferRed");

  // Lighting the cube again would store Fire as its former kind, and it could then no longer
  // return to gold.
  events->OnMoveCubeEvent(gold, {2, 0, 0});
  EXPECT_EQ(gold.cubeType, CubeType::Fire);
  EXPECT_EQ(gold.originType, CubeType::Gold) << "not lit a second time, so it still returns to gold";
  EXPECT_EQ(gold.prototypeCube, fireBody);
  EXPECT_TRUE(Find(CubeType::FireNew, {1, 0, 0})) << "the source keeps burning";
}

TEST_F(KindRulesTest, WaterDoesNotCatchFire) {
  Build({{CubeType::WaterNew, {0, 0, 0}}, {CubeType::FireNew, {1, 0, 0}, "F"}});
  Cube& water = Get(CubeType::WaterNew, {0, 0, 0});
  events->OnMoveCubeEvent(water, {1, 0, 0});
  EXPECT_EQ(water.cubeType, CubeType::WaterNew);
}

TEST_F(KindRulesTest, ACellWithoutFireChangesNothing) {
  Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::Soil, {1, 0, 0}}});
  Cube& gold = Get(CubeType::Gold, {0, 0, 0});
  events->OnMoveCubeEvent(gold, {1, 0, 0});
  // The first cell holds a cube that is not a fire source and the second holds none, so the
  // handler also has to cope with a null answer from the cell query.
  events->OnMoveCubeEvent(gold, {4, 4, 4});
  EXPECT_EQ(gold.cubeType, CubeType::Gold);
}

// A gold cube that caught fire ends its move: whether the move counts depends on which of the two
// end calls comes first.
TEST_F(KindRulesTest, TheOrderOfTheEndCallsDecidesWhetherABurntMoveCounts) {
  struct Case {
    bool useFirst;
    int32_t counted;
  };
  // With the use call first, the cube is gold again before the end call looks at its kind, so the
  // move counts. With the end call first it is still Fire, and the count stays 0.
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.useFirst ? "use, then end" : "end, then use");
    Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::FireNew, {1, 0, 0}, "F"}});
    // Set back for each case, so the second does not start from the first one's count.
    PlayState::instance->stepCount = 0;
    Cube& gold = Get(CubeType::Gold, {0, 0, 0});
    events->OnMoveCubeEvent(gold, {1, 0, 0});
    gold.moveNum = 1;
    // Cleared by hand, so that finding it true afterwards proves the end of the move set it, in
    // either order.
    tasks->isProceeding = false;
    if (c.useFirst) {
      events->OnMoveUseCubeEvent(gold);
      events->OnMoveEndCubeEvent(gold);
    } else {
      events->OnMoveEndCubeEvent(gold);
      events->OnMoveUseCubeEvent(gold);
    }
    EXPECT_EQ(PlayState::instance->stepCount, c.counted);
    EXPECT_EQ(gold.cubeType, CubeType::Gold);
    EXPECT_EQ(gold.moveNum, 0);
    EXPECT_TRUE(tasks->isProceeding);
  }
}

TEST_F(KindRulesTest, OnlyGoldMovesAreCounted) {
  Build({{CubeType::Gold, {0, 0, 0}}, {CubeType::LimitGoldM, {1, 0, 0}, "A", 5}, {CubeType::WoodNew, {2, 0, 0}},
         {CubeType::Water, {3, 0, 0}}});
  // Gold and LimitGoldM add one each, WoodNew and Water add nothing, which makes 2.
  for (CubeType kind : {CubeType::Gold, CubeType::LimitGoldM, CubeType::WoodNew, CubeType::Water}) {
    Cube* cube = nullptr;
    for (Cube* c : AllCubes())
      if (c->cubeType == kind) cube = c;
    ASSERT_NE(cube, nullptr);
    EndSelectedMove(*cube, 1);
  }
  EXPECT_EQ(PlayState::instance->stepCount, 2);
}

TEST_F(KindRulesTest, LimitedGoldCountsDownToItsLastMove) {
  Build({{CubeType::LimitGoldM, {0, 0, 0}, "A", 2}});
  Cube& cube = Get(CubeType::LimitGoldM, {0, 0, 0});
  // Starting the board is what shows the counter, so it comes before the first look at the labels.
  events->OnStartCubeEvent();
  EXPECT_TRUE(cube.selfUI->activeSelf());
  EXPECT_EQ(Labels(cube), AllLabels("2"));

  EndSelectedMove(cube, 0);
  EXPECT_EQ(Labels(cube), AllLabels("2")) << "a push against a wall uses no move";
  EXPECT_EQ(PlayState::instance->stepCount, 1) << "but it is counted";

  // A move uses up one count however far it goes: three cells take the label from 2 to 1, not
  // below zero.
  EndSelectedMove(cube, 3);
  EXPECT_EQ(Labels(cube), AllLabels("1"));
  EXPECT_EQ(cube.cubeType, CubeType::LimitGoldM);

  // The label would go from 1 to 0, so the cube becomes LimitGoldCM, can no longer move and hides
  // its counter. The kind changes during this very move, yet the move is still counted.
  EndSelectedMove(cube, 1);
  EXPECT_EQ(cube.cubeType, CubeType::LimitGoldCM);
  EXPECT_EQ(cube.originType, CubeType::LimitGoldM);
  EXPECT_FALSE(cube.canMove);
  EXPECT_FALSE(cube.selfUI->activeSelf());
  EXPECT_EQ(Grid({0, 0, 0}), CubeType::LimitGoldCM);
  EXPECT_EQ(PlayState::instance->stepCount, 3) << "the last move still counts";
}

TEST_F(KindRulesTest, LimitedGoldKeepsItsCountThroughFire) {
  Build({{CubeType::LimitGoldM, {0, 0, 0}, "A", 3}, {CubeType::FireNew, {1, 0, 0}, "F"}});
  Cube& cube = Get(CubeType::LimitGoldM, {0, 0, 0});
  events->OnStartCubeEvent();
  // The count has to survive two kind changes, to Fire here and back to LimitGoldM when the move
  // ends.
  events->OnMoveCubeEvent(cube, {1, 0, 0});
  EXPECT_EQ(cube.cubeType, CubeType::Fire);
  EXPECT_EQ(cube.cubeData.limitMoveStep, 3);

  // The cube turns back with its count of 3 and then pays for this move, which leaves 2 on the
  // labels. The record still says 3, so the labels hold the current count and the record does not.
  EndSelectedMove(cube, 2);
  EXPECT_EQ(cube.cubeType, CubeType::LimitGoldM);
  EXPECT_EQ(Labels(cube), AllLabels("2"));
  EXPECT_EQ(cube.cubeData.limitMoveStep, 3) << "the record follows kind changes only";
  EXPECT_EQ(PlayState::instance->stepCount, 1);
}

TEST_F(KindRulesTest, ALabelWithoutANumberCountsFromZero) {
  Build({{CubeType::LimitGoldM, {0, 0, 0}, "A", 3}});
  Cube& cube = Get(CubeType::LimitGoldM, {0, 0, 0});
  // Text that is no number is read as 0, so the next move writes 0 - 1 = -1. A count below zero
  // does not lock the cube, unlike the step from 1 to 0.
  cube.WriteCount("x");
  EndSelectedMove(cube, 1);
  EXPECT_EQ(Labels(cube), AllLabels("-1"));
  EndSelectedMove(cube, 1);
  EXPECT_EQ(Labels(cube), AllLabels("-2"));
  EXPECT_EQ(cube.cubeType, CubeType::LimitGoldM);
}

TEST_F(KindRulesTest, ReachingAFinishingPointMarksIt) {
  Build({{CubeType::FinishingPoint, {1, 1, 1}}});
  Cube& point = Get(CubeType::FinishingPoint, {1, 1, 1});
  EXPECT_FALSE(point.isEvent);
  events->FinishingPointEvent(point);
  EXPECT_TRUE(point.isEvent);
}

TEST_F(KindRulesTest, KindChangeKeepsGroupDirectionAndPlace) {
  Build({{CubeType::Gold, {3, 1, 2}, "Team", 0, CubeDirection::LEFT}});
  Cube& cube = Get(CubeType::Gold, {3, 1, 2});
  // The cube object stays the same. Kind, body and grid cell change, while group, direction and
  // position must come through in its record.
  events->ChangeCubeType(cube, CubeType::Water, false, false);
  EXPECT_EQ(cube.cubeType, CubeType::Water);
  EXPECT_EQ(cube.originType, CubeType::Gold);
  EXPECT_EQ(cube.cubeData.CubeGroupName, "Team");
  EXPECT_EQ(cube.cubeData.cubeDirection, static_cast<int32_t>(CubeDirection::LEFT));
  EXPECT_EQ(glm::ivec3(cube.cubeData.PosX, cube.cubeData.PosY, cube.cubeData.PosZ), glm::ivec3(3, 1, 2));
  EXPECT_EQ(Grid({3, 1, 2}), CubeType::Water);
  EXPECT_TRUE(cube.prototypeCube_old) << "the old body is the caller's to remove";
  EXPECT_EQ(cube.gameObject().Find("MoveSpot/Water(Clone)")->GetComponent<engine::Animator>()->currentState(),
            "TransferBlue");
}

TEST_F(KindRulesTest, EachNewKindPlaysItsChangeEffect) {
  ParticleManager::RegisterEffectTemplates();
  // The templates are registered before the manager assigns them, and both happen before the first
  // kind change so that the flash has something to be made from.
  world.CreateObject("Effects")->AddComponent<ParticleManager>()->AssignEffectTemplates();
  struct Case {
    CubeType kind;
    const char* state;
    bool flash;
  };
  const Case cases[] = {{CubeType::Gold, "TransferGold", false},
                        {CubeType::LimitGoldM, "TransferGold", false},
                        {CubeType::Fire, "TransferRed", true},
                        {CubeType::Water, "TransferBlue", false},
                        {CubeType::Wood, "Idle", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.kind));
    // A fresh board for each kind, so a flash left by an earlier case cannot be found on this
    // cube.
    Build({{CubeType::TestCube, {1, 1, 1}}});
    Cube& cube = Get(CubeType::TestCube, {1, 1, 1});
    events->ChangeCubeType(cube, c.kind, false, true);
    engine::GameObject* body = cube.gameObject().Find(fmt::format("MoveSpot/{}(Clone)", ToString(c.kind)));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetComponent<engine::Animator>()->currentState(), c.state);
    bool flashed = false;
    // Only the start of the name is compared, as created objects may carry a suffix, like the
    // (Clone) on the bodies.
    for (engine::GameObject* child : cube.gameObject().children())
      flashed = flashed || child->name.starts_with("ExplosionToFire");
    EXPECT_EQ(flashed, c.flash);
  }
}

TEST_F(KindRulesTest, StartShowsCountersPortalsAndBeams) {
  Build({{CubeType::LimitGoldM, {0, 0, 0}, "A", 4},
         {CubeType::Portal, {2, 0, 0}, "P", 0, CubeDirection::UP, CubeType::Portal, 0},
         {CubeType::LaserTrap, {4, 0, 0}, "L", 0, CubeDirection::UP}});
  Cube& limited = Get(CubeType::LimitGoldM, {0, 0, 0});
  Cube& portal = Get(CubeType::Portal, {2, 0, 0});
  Cube& laser = Get(CubeType::LaserTrap, {4, 0, 0});
  // Volume, beam and label are put out of order by hand, so their state afterwards is the work of
  // OnStartCubeEvent. The label gets its 4 back from the limit given to the piece.
  portal.portalCollider->SetActive(false);
  laser.LaserBeam->SetActive(false);
  limited.WriteCount("");
  events->OnStartCubeEvent();
  EXPECT_TRUE(limited.selfUI->activeSelf());
  EXPECT_EQ(Labels(limited), AllLabels("4"));
  EXPECT_TRUE(portal.portalCollider->activeSelf());
  EXPECT_TRUE(laser.LaserBeam->activeSelf());
}

// A plain TEST with a world of its own, so the manager on \"A\" is the first one created here.
TEST(EventManagerInstance, TheFirstOneStays) {
  engine::World world;
  EventManager* first = world.CreateObject("A")->AddComponent<EventManager>();
  world.CreateObject("B")->AddComponent<EventManager>();
  EXPECT_EQ(EventManager::instance, first);
}

}  // namespace

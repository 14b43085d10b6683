/*
 * Checks how portals find their twins and notice a blocked exit, and what a laser beam destroys or
 * stops at. A portal has a volume in front of it whose watcher remembers the object inside; over
 * the following frames this reaches the portal's isEvent, which PortalEvent reads for the twin.
 * Beams fire while the board is being built, so laser tests set PlayState and the task batch
 * before building and can check the damage right after. Cubes that must not be hit yet start
 * outside the beam and are moved into it later.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "events/BoardFixture.h"
#include "mechanics/PlayState.h"
#include "events/LaserDetector.h"
#include "events/PortalDetector.h"
#include "platform/Collider.h"
#include "platform/ParticleEffect.h"
#include "platform/Render.h"

namespace {

// The index decides which portals belong together, so two portals form a pair only if their
// indices do, wherever they stand.
Piece PortalAt(glm::ivec3 cell, int32_t index, CubeDirection direction = CubeDirection::UP) {
  return {CubeType::Portal, cell, "P", 0, direction, CubeType::Portal, index};
}

// ---- Portals ----

class PortalTest : public BoardFixture {};

TEST_F(PortalTest, TwinsPairUpByIndex) {
  Build({PortalAt({0, 0, 0}, 0), PortalAt({1, 0, 0}, 1), PortalAt({2, 0, 0}, 2), PortalAt({3, 0, 0}, 3)});
  // An even index pairs with the next one and an odd index with the one before: 0 with 1 and 2
  // with 3. Both directions are listed, because the lookup must work from either end.
  const glm::ivec3 twins[][2] = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {3, 0, 0}},
                                 {{3, 0, 0}, {2, 0, 0}}};
  for (const auto& pair : twins) {
    Cube& portal = Get(CubeType::Portal, pair[0]);
    EXPECT_EQ(events->GetOtherPortal(portal.cubeData), &Get(CubeType::Portal, pair[1])) << portal.portal_index;
  }
}

TEST_F(PortalTest, AnIndexOutsideThePortalSlotsHasNoTwin) {
  Build({PortalAt({0, 0, 0}, 0), PortalAt({1, 0, 0}, 1)});
  // -1 lies below the slots, 10 and 11 lie past them. The record is made by hand, as no portal is
  // built with such an index.
  for (int32_t index : {-1, 10, 11}) {
    CubeData record;
    record.portalArrayIndex = index;
    // Emptied each time, so the lines found below were written for this index.
    engine::Log::Clear();
    EXPECT_EQ(events->GetOtherPortal(record), nullptr);
    EXPECT_EQ(events->GetOtherPortalPosition(record), std::nullopt);
    EXPECT_FALSE(events->PortalEvent(record));
    EXPECT_FALSE(engine::Log::Lines().empty());
  }
}

TEST_F(PortalTest, ATwinWithoutACubeGivesNone) {
  Build({PortalAt({0, 0, 0}, 0)});
  // The twin's slot is filled by hand with a cell where no cube stands, so the lookup finds a
  // position but no cube there.
  data->portalPosition[1] = glm::vec3(4, 4, 4);
  EXPECT_EQ(events->GetOtherPortal(Get(CubeType::Portal, {0, 0, 0}).cubeData), nullptr);
}

TEST_F(PortalTest, TheExitIsTheTwinsMarkerRoundedHalfToEven) {
  struct Case {
    glm::ivec3 twinCell;
    glm::vec3 markerOffset;
    glm::vec3 exit;
  };
  // Cell plus offset is rounded, and halves go to the even neighbour. (4, 1, 0) plus 0.5 on each
  // axis is (4.5, 1.5, 0.5) and becomes (4, 2, 0). In the second case (2.5, 3.5, -2.5) becomes (2,
  // 4, -2).
  const Case cases[] = {
      {{4, 1, 0}, {0.5f, 0.5f, 0.5f}, {4, 2, 0}},
      {{2, 2, 2}, {0.5f, 1.5f, -4.5f}, {2, 4, -2}},
      {{1, 1, 1}, {0.0f, 1.0f, 0.0f}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    Build({PortalAt({0, 0, 0}, 0), PortalAt(c.twinCell, 1)});
    Cube& twin = Get(CubeType::Portal, c.twinCell);
    twin.portalCollider->SetLocalPosition(c.markerOffset);
    EXPECT_EQ(events->GetOtherPortalPosition(Get(CubeType::Portal, {0, 0, 0}).cubeData), c.exit);
  }
}

TEST_F(PortalTest, TheWatcherSeesCubesInFrontButAFinishingPointOnlyWhileReached) {
  // The finishing point stands in front of the portal facing UP, and the gold cube in front of the
  // one facing RIGHT. The two portals are twins, with indices 0 and 1.
  Build({PortalAt({1, 1, 1}, 0, CubeDirection::UP), PortalAt({3, 1, 1}, 1, CubeDirection::RIGHT),
         {CubeType::FinishingPoint, {1, 2, 1}}, {CubeType::Gold, {4, 1, 1}}});
  Cube& blockedByPoint = Get(CubeType::Portal, {1, 1, 1});
  Cube& blockedByGold = Get(CubeType::Portal, {3, 1, 1});
  Frames(1);
  EXPECT_FALSE(blockedByPoint.isEvent);
  EXPECT_TRUE(blockedByGold.isEvent);
  // PortalEvent takes the record of the portal being entered but answers for its twin. A portal
  // blocked on its own side can therefore still be entered, while its twin cannot.
  EXPECT_TRUE(events->PortalEvent(blockedByGold.cubeData)) << "the twin's exit is free";
  EXPECT_FALSE(events->PortalEvent(blockedByPoint.cubeData));

  // Set by hand to what FinishingPointEvent does when a point is reached. The watcher must take up
  // the change although nothing moved.
  Get(CubeType::FinishingPoint, {1, 2, 1}).isEvent = true;
  Frames(1);
  EXPECT_TRUE(blockedByPoint.isEvent);

  Get(CubeType::Gold, {4, 1, 1}).gameObject().SetPosition({4, 3, 1});
  // Two frames, since the leave first has to reach the watcher and then the portal's isEvent.
  Frames(2);
  EXPECT_FALSE(blockedByGold.isEvent);
}

TEST_F(PortalTest, ALeaveReportedAfterAnEnterEmptiesTheWatcher) {
  Build({PortalAt({1, 1, 1}, 0), {CubeType::Gold, {1, 2, 1}}, {CubeType::Gold, {3, 3, 3}}});
  Cube& portal = Get(CubeType::Portal, {1, 1, 1});
  auto* watcher = portal.portalCollider->GetComponent<PortalDetector>();
  Cube& leaving = Get(CubeType::Gold, {1, 2, 1});
  Cube& entering = Get(CubeType::Gold, {3, 3, 3});
  Frames(1);
  ASSERT_EQ(watcher->collideObject, &leaving.gameObject());

  // The handlers are called directly to force the order enter, then leave. The watcher remembers
  // one object and forgets it on any leave, even if another object left.
  watcher->OnTriggerEnter(*entering.gameObject().GetComponent<engine::Collider>());
  watcher->OnTriggerExit(*leaving.gameObject().GetComponent<engine::Collider>());
  EXPECT_FALSE(watcher->collideObject);
  Frames(1);
  EXPECT_FALSE(portal.isEvent);
}

TEST_F(PortalTest, ACubeTakingTheExitAsAnotherLeavesItIsSeen) {
  Build({PortalAt({1, 1, 1}, 0), {CubeType::Gold, {1, 2, 1}}, {CubeType::Gold, {2, 2, 1}}});
  Cube& portal = Get(CubeType::Portal, {1, 1, 1});
  auto* watcher = portal.portalCollider->GetComponent<PortalDetector>();
  Cube& leaving = Get(CubeType::Gold, {1, 2, 1});
  Cube& entering = Get(CubeType::Gold, {2, 2, 1});
  Frames(1);
  // Both cubes move before the next frame, so it sees one leave and one enter. The leave has to be
  // handled first, or the watcher would end up empty as in the test above.
  leaving.gameObject().SetPosition({1, 3, 1});
  entering.gameObject().SetPosition({1, 2, 1});
  Frames(1);
  EXPECT_EQ(watcher->collideObject, &entering.gameObject());
  // The watcher already holds the new cube; one more frame brings this to the portal's isEvent.
  Frames(1);
  EXPECT_TRUE(portal.isEvent);
}

TEST_F(PortalTest, VolumesNotTaggedCubeAreIgnored) {
  Build({PortalAt({1, 1, 1}, 0)});
  auto* watcher = Get(CubeType::Portal, {1, 1, 1}).portalCollider->GetComponent<PortalDetector>();
  engine::GameObject* stranger = world.CreateObject("Stranger");
  stranger->SetPosition({1, 2, 1});
  // The object has a collider in the exit cell but no Cube tag, so the tag alone keeps it out.
  stranger->AddComponent<engine::Collider>();
  Frames(2);
  EXPECT_FALSE(watcher->collideObject);
}

// ---- Laser traps ----

class LaserTest : public BoardFixture {
 protected:
  static constexpr glm::ivec3 kTrap{0, 1, 1};
  void BuildBeam(std::vector<Piece> pieces) {
    // The trap at (0, 1, 1) fires along +x, so a piece lies in the beam exactly when its y and z
    // are both 1.
    pieces.push_back({CubeType::LaserTrap, kTrap, "L", 0, CubeDirection::RIGHT});
    Build(pieces);
  }
  // Looked up anew on each call, because every Build makes a new trap.
  LaserDetector& Beam() { return *Get(CubeType::LaserTrap, kTrap).LaserBeam->GetComponent<LaserDetector>(); }
  std::vector<glm::vec3> Line() { return Beam().Laser->points; }
};

TEST_F(LaserTest, GoldInTheBeamIsDestroyedAndTheBatchRechecked) {
  // Set before building, because the beam destroys the gold cube during the build and that is what
  // releases the player.
  PlayState::instance->PlayerCanMove = false;
  BuildBeam({{CubeType::Gold, {3, 1, 1}}});
  EXPECT_FALSE(Find(CubeType::Gold, {3, 1, 1}));
  EXPECT_EQ(Grid({3, 1, 1}), std::nullopt);
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_TRUE(tasks->isProceeding);
  ASSERT_EQ(Line().size(), 2u);
  EXPECT_EQ(Line()[0], glm::vec3(0, 1, 1));
  // The cube's centre is at x = 3 and its face 0.45 nearer to the trap, hence 2.55. The line keeps
  // the end point of this hit although the cube is gone.
  EXPECT_NEAR(Line()[1].x, 2.55f, 1e-4f) << "the beam ends on the cube's face";
  EXPECT_LT(glm::distance(Beam().HitEffect->position(), glm::vec3(2.55f - Beam().HitOffset, 1, 1)), 1e-4f)
      << "the hit effect is lifted off the face toward the trap";
  for (const auto& effect : Beam().Effects) EXPECT_FALSE(effect->IsStopped());
  EXPECT_TRUE(Beam().Laser->enabled());
  EXPECT_TRUE(Beam().LaserSaver);
}

TEST_F(LaserTest, TheBeamFiresAlongTheTrapsDirection) {
  struct Case {
    CubeDirection direction;
    glm::ivec3 target;
  };
  const Case cases[] = {{CubeDirection::UP, {2, 4, 2}},   {CubeDirection::DOWN, {2, 0, 2}},
                        {CubeDirection::LEFT, {0, 2, 2}}, {CubeDirection::RIGHT, {4, 2, 2}},
                        {CubeDirection::FRONT, {2, 2, 0}}, {CubeDirection::BACK, {2, 2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.direction));
    std::vector<Piece> pieces = {{CubeType::LaserTrap, {2, 2, 2}, "L", 0, c.direction}};
    // Gold stands two cells away on all six sides, so each case shows both that the right cube is
    // destroyed and that the other five are spared.
    for (const Case& other : cases) pieces.push_back({CubeType::Gold, other.target});
    Build(pieces);
    for (const Case& other : cases)
      EXPECT_EQ(Find(CubeType::Gold, other.target) == nullptr, other.direction == c.direction)
          << ToString(other.direction);
  }
}

TEST_F(LaserTest, WaterInTheBeamStartsItsWaterEventAndCountsTwice) {
  auto batch = std::make_shared<BatchData>();
  auto clean = std::make_shared<EventData>();
  // The batch has to be in place before the board is built, because the beam hits the water during
  // the build and the count is raised then.
  clean->eventName = EventName::Clean;
  clean->arrayNum = {0, 1, 0, 0, 0, 0, 0};  // WaterNew
  batch->eventDataList.push_back(clean);
  tasks->proceedingBatch = batch;
  BuildBeam({{CubeType::WaterNew, {2, 1, 1}}, {CubeType::Grimy, {2, 2, 1}, "A", 0, CubeDirection::UP, CubeType::Gold}});
  EXPECT_FALSE(Find(CubeType::WaterNew, {2, 1, 1}));
  EXPECT_EQ(Grid({2, 1, 1}), std::nullopt);
  // A single water cube was hit, yet the count rises by 2.
  EXPECT_EQ(tasks->cleanCount, 2);
  EXPECT_TRUE(tasks->isProceeding);
  // The water is gone but its wash still waits for the delay, so the neighbour is grime for now.
  EXPECT_TRUE(Find(CubeType::Grimy, {2, 2, 1}));
  Frames(FramesIn(EventManager::kWaterDelay) + 1);
  EXPECT_TRUE(Find(CubeType::Gold, {2, 2, 1})) << "the neighbour was washed";
}

TEST_F(LaserTest, SoilStopsTheBeamAndSurvives) {
  BuildBeam({{CubeType::Soil, {2, 1, 1}}, {CubeType::Gold, {3, 1, 1}}});
  // Further frames show that the soil holds out under a lasting beam and keeps shielding the gold
  // behind it. As nothing is destroyed, isProceeding stays false.
  Frames(2);
  EXPECT_TRUE(Find(CubeType::Soil, {2, 1, 1}));
  EXPECT_TRUE(Find(CubeType::Gold, {3, 1, 1}));
  // Again the centre less 0.45, here 2 - 0.45 = 1.55.
  EXPECT_NEAR(Line()[1].x, 1.55f, 1e-4f);
  EXPECT_FALSE(tasks->isProceeding);
}

TEST_F(LaserTest, WhatTheBeamDestroysAndWhatStopsIt) {
  struct Case {
    CubeType kind;
    bool destroyed;
  };
  const Case cases[] = {{CubeType::FinishingPoint, true}, {CubeType::Obastacle, true}, {CubeType::Fire, true},
                        {CubeType::Water, true},          {CubeType::Wood, true},      {CubeType::WoodNew, true},
                        {CubeType::Portal, false},        {CubeType::LaserTrap, false}, {CubeType::Soil, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.kind));
    // BACK turns the target along +z, so when it is itself a laser trap its beam leaves the row
    // and cannot reach the first trap.
    BuildBeam({{c.kind, {2, 1, 1}, "K", 0, CubeDirection::BACK, c.kind, 0}});
    EXPECT_EQ(Find(c.kind, {2, 1, 1}) == nullptr, c.destroyed);
    EXPECT_EQ(Grid({2, 1, 1}) == std::nullopt, c.destroyed);
  }
}

TEST_F(LaserTest, DestroyedWoodLeavesTheMovingCubes) {
  // The wood starts one cell above the beam. Inside it, the wood would be gone before a handle
  // could be taken or the list filled.
  BuildBeam({{CubeType::WoodNew, {2, 2, 1}}});
  engine::Handle<Cube> wood = &Get(CubeType::WoodNew, {2, 2, 1});
  PlayState::instance->WoodCubes = {wood};
  wood->gameObject().SetPosition({2, 1, 1});  // slides into the beam
  Frames(1);
  EXPECT_FALSE(wood);
  EXPECT_TRUE(PlayState::instance->WoodCubes.empty());
}

TEST_F(LaserTest, WithoutAHitTheBeamRunsItsFullLength) {
  BuildBeam({});
  LaserDetector& beam = Beam();
  ASSERT_EQ(Line().size(), 2u);
  // With nothing in the way, the line ends MaxLength from the trap along +x, and the hit effect
  // moves to that end with its particles stopped.
  EXPECT_LT(glm::distance(Line()[1], glm::vec3(kTrap) + glm::vec3(beam.MaxLength, 0, 0)), 1e-4f);
  EXPECT_LT(glm::distance(beam.HitEffect->position(), Line()[1]), 1e-4f);
  EXPECT_NEAR(beam.Length.x, beam.MainTextureLength * beam.MaxLength, 1e-4f);
  EXPECT_NEAR(beam.Length.z, beam.NoiseTextureLength * beam.MaxLength, 1e-4f);
  for (const auto& hit : beam.Hit) EXPECT_TRUE(hit->IsStopped());
  // The texture scales follow the beam's length, so the pattern is not stretched. They are read
  // after one more frame, when the material has taken over Length.
  Frames(1);
  EXPECT_EQ(beam.Laser->material().TextureScale("_MainTex"), glm::vec2(beam.Length.x, beam.Length.y));
  EXPECT_EQ(beam.Laser->material().TextureScale("_Noise"), glm::vec2(beam.Length.z, beam.Length.w));
}

TEST_F(LaserTest, ASwitchedOffBeamDestroysNothing) {
  // Built one cell above the beam, so that it is still there when the beam is switched off and can
  // then be moved into its path.
  BuildBeam({{CubeType::Gold, {3, 2, 1}}});
  Beam().DisablePrepare();
  EXPECT_FALSE(Beam().Laser->enabled());
  Get(CubeType::Gold, {3, 2, 1}).gameObject().SetPosition({3, 1, 1});
  Frames(2);
  EXPECT_TRUE(Find(CubeType::Gold, {3, 1, 1}));
  EXPECT_FALSE(Beam().Laser->enabled()) << "never switched on again";
}

}  // namespace

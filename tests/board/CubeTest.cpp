/*
 * Tests a single cube without a board: the look and permissions it takes from its kind, its
 * priorities, its move counter and its timed animations. The fixture makes the cube from its
 * template in an empty world, and Load gives it a kind by reading the definition and passing it
 * on. The animations are followed by running frames, so the expected times allow for a frame or
 * two.
 */
#include <optional>

#include "board/BoardBuildFixture.h"
#include "data/CubePrototypes.h"
#include "platform/Animator.h"
#include "platform/Resources.h"
#include "scenes/GameTemplates.h"

using namespace board_test;
using engine::GameObject;
using engine::Vec3;

// A cube made from the cube template, without a board around it.
class CubeObject : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    // The templates are registered first, since the next line creates the cube by its template
    // path.
    RegisterGameTemplates();
    object = world.Instantiate(kCubeTemplatePath);
    ASSERT_NE(object, nullptr);
    cube = object->GetComponent<Cube>();
    ASSERT_NE(cube, nullptr);
  }

  void Load(CubeType type, int portalIndex = 0, bool destroyOld = false) {
    auto prototype = LoadCubePrototype(type);
    // A failed ASSERT leaves only this helper, so the calling test carries on with the cube as it
    // was.
    ASSERT_TRUE(prototype);
    EXPECT_TRUE(cube->LoadFromCubePrototype(*prototype, portalIndex, destroyOld));
  }

  engine::World world;
  GameObject* object = nullptr;
  Cube* cube = nullptr;
};

TEST_F(CubeObject, LookComesFromTheKindAndPortalsFromTheirPair) {
  struct Case {
    CubeType type;
    int index;
    const char* path;
  };
  // The portal rows fit index / 2 + 1 in whole numbers: 3 gives Portal_2, 9 gives Portal_5, and -1
  // / 2 is 0, which gives Portal_1. Gold with index 3 shows that other kinds ignore the index.
  const Case cases[] = {
      {CubeType::Portal, 0, "PrototypeCubes/Portal_1"}, {CubeType::Portal, 1, "PrototypeCubes/Portal_1"},
      {CubeType::Portal, 3, "PrototypeCubes/Portal_2"}, {CubeType::Portal, 9, "PrototypeCubes/Portal_5"},
      {CubeType::Portal, -1, "PrototypeCubes/Portal_1"}, {CubeType::Gold, 3, "PrototypeCubes/Gold"},
      {CubeType::WaterNew, 0, "PrototypeCubes/WaterNew"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cube::PrototypePath(c.type, c.index), c.path);

  // Every kind and pair has its look, with the states the rules play on it.
  for (size_t kind = 0; kind < EnumNames<CubeType>::names.size(); ++kind)
    for (int index : {0, 2, 4, 6, 8}) {
      // The indexes 0 to 8 in steps of two take one portal from each pair, Portal_1 to Portal_5.
      // For the other kinds all five lead to the same look.
      auto type = static_cast<CubeType>(kind);
      std::string path = Cube::PrototypePath(type, index);
      SCOPED_TRACE(path);
      GameObject* look = world.Instantiate(path);
      ASSERT_NE(look, nullptr);
      auto* animator = look->GetComponent<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      for (const char* state : {"TransferGold", "TransferRed", "TransferBlue", "ObastacleDissolve", "GrimyDissolve"})
        EXPECT_TRUE(animator->HasState(state)) << state;
      world.Destroy(look);
    }
}

TEST_F(CubeObject, LoadingAKindGivesItsPermissionsAndALookUnderMoveSpot) {
  Load(CubeType::Portal, 3);
  EXPECT_EQ(cube->cubeType, CubeType::Portal);
  EXPECT_EQ(cube->originType, CubeType::Portal);
  EXPECT_EQ(cube->portal_index, 3);
  EXPECT_EQ(cube->prototypeCube.get(), object->Find("MoveSpot/Portal_2(Clone)"));
  EXPECT_TRUE(cube->portalCollider->activeSelf());
  EXPECT_FALSE(cube->LaserBeam) << "only a laser trap needs a beam";
  // The twin reads the exit volume as the exit marker.
  EXPECT_EQ(cube->ExitPosition(), cube->portalCollider->position());

  // A new kind switches nothing off; the old look stays (referenced) unless asked to go.
  GameObject* portalLook = cube->prototypeCube.get();
  Load(CubeType::LaserTrap);
  EXPECT_EQ(cube->prototypeCube_old.get(), portalLook);
  EXPECT_TRUE(portalLook->IsAlive());
  // Both the portal's look and the laser's now hang under the move spot.
  EXPECT_EQ(cube->prototypeMoveCube->childCount(), 2u);
  EXPECT_TRUE(cube->portalCollider->activeSelf());
  EXPECT_TRUE(cube->LaserBeam->activeSelf());
  EXPECT_FALSE(cube->canMove);

  GameObject* laserLook = cube->prototypeCube.get();
  // The laser's look was the current one until this call, so it is the one that destroyOld
  // removes, and the reference to an old look ends up empty.
  Load(CubeType::Gold, 0, true);
  EXPECT_FALSE(laserLook->IsAlive());
  EXPECT_FALSE(cube->prototypeCube_old);
  EXPECT_EQ(cube->prototypeCube.get(), object->Find("MoveSpot/Gold(Clone)"));
  EXPECT_TRUE(cube->canMove);
  EXPECT_TRUE(cube->canRemoved);
  EXPECT_EQ(cube->prototypeCube->localPosition(), Vec3(0.0f));
  EXPECT_TRUE(SameRotation(cube->prototypeCube->rotation(), engine::Quat(1, 0, 0, 0)));
}

TEST_F(CubeObject, KindWithoutLookIsTakenButReported) {
  auto prototype = LoadCubePrototype(CubeType::Portal);
  ASSERT_TRUE(prototype);
  // Index 12 leads to pair 12 / 2 + 1 = 7, which has no look. The call is made directly because
  // Load expects success. It returns false, yet the kind has been set by then.
  EXPECT_FALSE(cube->LoadFromCubePrototype(*prototype, 12, false));
  EXPECT_TRUE(engine::Log::Contains("no cube template at \"PrototypeCubes/Portal_7\""));
  EXPECT_EQ(cube->cubeType, CubeType::Portal);
  EXPECT_FALSE(cube->prototypeCube);
}

TEST_F(CubeObject, LimitedGoldShowsItsMovesOnEveryFace) {
  Load(CubeType::Gold);
  // The cube is given 5 moves while it is plain gold, and its text stays empty: the kind decides
  // whether there is a counter, not the stored number.
  cube->CreateCubeData(Vec3(1, 2, 0), "g", 5, static_cast<int>(CubeDirection::LEFT));
  EXPECT_EQ(cube->CountText(), "");
  Load(CubeType::LimitGoldM);
  cube->CreateCubeData(Vec3(1, 2, 0), "g", 5, static_cast<int>(CubeDirection::LEFT));
  EXPECT_EQ(cube->CountText(), "5");
  EXPECT_FALSE(cube->selfUI) << "labels are built when first shown";
  cube->ShowCount(true);
  ASSERT_EQ(cube->selfUItext.size(), 6u);
  for (const auto& label : cube->selfUItext) EXPECT_EQ(label->text, "5");
  cube->WriteCount("4");
  for (const auto& label : cube->selfUItext) EXPECT_EQ(label->text, "4");
  EXPECT_EQ(cube->cubeData.PosY, 2);
  EXPECT_EQ(cube->cubeData.CubeGroupName, "g");
  // Still 5 after WriteCount("4"), which changes the labels and not the record.
  EXPECT_EQ(cube->cubeData.limitMoveStep, 5);
  EXPECT_EQ(cube->cubeData.cubeDirection, static_cast<int>(CubeDirection::LEFT));
}

TEST_F(CubeObject, PriorityIsSetOnlyForKindsWithABase) {
  struct Case {
    CubeType type;
    int before;
    int after;
  };
  // Fire and Soil keep whatever they had, while the others get a fixed value from either side:
  // WoodNew falls from 12 to 2 and LimitGoldM rises from 0 to 1.
  const Case cases[] = {
      {CubeType::Fire, 11, 11},   {CubeType::WoodNew, 12, 2}, {CubeType::Gold, 7, 1},
      {CubeType::LimitGoldM, 0, 1}, {CubeType::WaterNew, 9, 3}, {CubeType::Soil, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.type)));
    // The kind is set directly and not loaded, so any change in the priorities comes from
    // RefreshPriority alone.
    cube->cubeType = c.type;
    cube->predictPriority = c.before;
    cube->movingPriority = c.before;
    cube->RefreshPriority();
    EXPECT_EQ(cube->predictPriority, c.after);
    EXPECT_EQ(cube->movingPriority, c.after);
  }
}

// Both punches act on the first non-zero axis of the last direction, towards it, after their delay.
TEST_F(CubeObject, PunchesFollowTheLastDirection) {
  struct Case {
    Vec3 direction;
    int axis;  // -1: no effect
    float sign;
  };
  // (0, 1, 1) has two non-zero axes, of which y comes first, so only y may move. With (0, 0, 0)
  // there is no axis to punch and no tween may start.
  const Case cases[] = {
      {{0, 0, -1}, 2, -1}, {{1, 0, 0}, 0, 1}, {{0, -1, 0}, 1, -1}, {{0, 1, 1}, 1, 1}, {{0, 0, 0}, -1, 0},
  };
  Load(CubeType::Gold);
  world.Frame();
  GameObject& spot = *cube->prototypeMoveCube;
  for (bool scale : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (scale ? "scale " : "position ") << c.direction.x << c.direction.y
                                        << c.direction.z);
      cube->lastDirection = c.direction;
      if (scale)
        cube->StartPunchScale();
      else
        cube->StartPunchPosition();
      // Asked before any frame has run, so a tween counts as active during its delay too.
      EXPECT_EQ(world.tweens.IsTweening(spot), c.axis >= 0);
      const float delay = scale ? 0.05f : 0.075f;
      const float time = scale ? 2.6f : 0.5f;
      const double started = world.time.time;
      std::optional<double> firstMove;
      // Scale rests at 1 and position at 0; with the rest value taken off, both can be judged by
      // the same offsets.
      Vec3 rest = scale ? Vec3(1.0f) : Vec3(0.0f);
      Vec3 extreme(0.0f);
      world.RunUntil([&] {
        Vec3 offset = (scale ? spot.localScale() : spot.localPosition()) - rest;
        if (!firstMove && offset != Vec3(0.0f)) firstMove = world.time.time - started;
        // Keeps the offset furthest from rest on each axis together with its sign, so a smaller
        // swing back does not hide the direction of the punch.
        for (int a = 0; a < 3; ++a)
          if (std::fabs(offset[a]) > std::fabs(extreme[a])) extreme[a] = offset[a];
        return !world.tweens.IsTweening(spot);
      }, 3.0f);
      if (c.axis >= 0) {
        ASSERT_TRUE(firstMove);
        EXPECT_GE(*firstMove, delay - 1e-5);
        // Movement can be seen only at a frame, so the first offset may show up to two frames
        // after the delay has passed.
        EXPECT_LE(*firstMove, delay + 2.0 / 60);
        EXPECT_NEAR(world.time.time - started, delay + time, 1.0 / 60 + 1e-5);
      }
      for (int a = 0; a < 3; ++a) {
        if (a == c.axis) {
          EXPECT_GT(extreme[a] * c.sign, 0.0f) << a;
        } else {
          EXPECT_EQ(extreme[a], 0.0f) << a;
        }
      }
      // std::max turns the -1 of the case without effect into a usable index; the offset there is
      // 0, so the limit holds for it as well.
      EXPECT_LE(std::fabs(extreme[std::max(c.axis, 0)]), 0.2f + 1e-4f);
      EXPECT_EQ(scale ? spot.localScale() : spot.localPosition(), rest);
    }
}

TEST_F(CubeObject, PositionalPunchRecentresTheLookAfterHalfASecond) {
  Load(CubeType::Gold);
  world.Frame();
  for (Vec3 direction : {Vec3(0, 0, 0), Vec3(0, 0, -1)}) {
    SCOPED_TRACE(direction.z);
    cube->lastDirection = direction;
    // The look is pushed aside by hand, so that the move back to the centre can be seen even for
    // the zero direction, which starts no punch.
    cube->prototypeCube->SetLocalPosition({0.3f, 0, 0});
    const double started = world.time.time;
    cube->StartPunchPosition();
    world.RunUntil([&] { return cube->prototypeCube->localPosition() == Vec3(0.0f); }, 1.0f);
    EXPECT_NEAR(world.time.time - started, 0.5, 1.0 / 60 + 1e-6);
    // The routine recentres the look and then needs one more frame to end.
    EXPECT_TRUE(cube->IsRoutineRunning("PunchPosition"));
    world.Frame();
    EXPECT_FALSE(cube->IsRoutineRunning("PunchPosition"));
    // The punch takes 0.075 + 0.5 seconds and so outlasts the routine; it is left to finish before
    // the next direction starts.
    world.RunUntil([&] { return !world.tweens.IsTweening(*cube->prototypeMoveCube); }, 1.0f);
  }
}

TEST_F(CubeObject, ScalePunchRoutineEndsAfterAFrame) {
  Load(CubeType::Gold);
  world.Frame();
  cube->lastDirection = Vec3(0, 1, 0);
  cube->StartPunchScale();
  EXPECT_TRUE(cube->IsRoutineRunning("PunchScale"));
  world.Frame();
  EXPECT_FALSE(cube->IsRoutineRunning("PunchScale"));
  // The tween goes on after the routine that started it has ended, so the end of the routine must
  // not stop it.
  EXPECT_TRUE(world.tweens.IsTweening(*cube->prototypeMoveCube));
}

TEST_F(CubeObject, ShowUiPlaysFromTheStart) {
  // This frame lets the cube's Start run, after which its animator is set.
  world.Frame();
  cube->ShowUiAnimation();
  auto* animator = object->GetComponent<engine::Animator>();
  EXPECT_EQ(animator->currentState(), "ShowUI");
  world.Frames(30);
  EXPECT_GT(animator->normalizedTime(), 0.0f);
  cube->ShowUiAnimation();
  // No frame runs between the call and this check, so a second call has to restart the state that
  // is already playing.
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
}

TEST_F(CubeObject, StartClearsTheEventFlag) {
  // Set before the first frame, because Start runs in that frame and has to clear it.
  cube->isEvent = true;
  world.Frame();
  EXPECT_FALSE(cube->isEvent);
  EXPECT_EQ(cube->animator.get(), object->GetComponent<engine::Animator>());
}

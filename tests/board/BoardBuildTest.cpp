/*
 * Builds boards from small levels and checks the result: groups and cubes, their turns and
 * counters, the stage fitted to its edge, builds that stop part way, the fragments of broken cubes
 * and the live grid. The tests that build a board store their level first, because InitGame takes
 * no arguments and works on what the data manager holds. Fixed turns are compared with one table
 * of directions, random ones with a computed list of allowed rotations.
 */
#include <algorithm>
#include <fstream>
#include <set>

#include "board/BoardBuildFixture.h"
#include "data/CubePrototypes.h"
#include "scenes/StageSettings.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "presentation/CameraPosition.h"
#include "scenes/GameTemplates.h"

using namespace board_test;
using engine::GameObject;
using engine::Vec3;

namespace {

// Body turn and portal exit of each direction.
struct Turn {
  CubeDirection direction;
  Vec3 body;
  Vec3 exit;
};
// The rows must follow the numeric order of CubeDirection, since a record's direction is used as
// an index here. Each exit is the up axis turned by the body's angles: for LEFT, 90 degrees about
// z takes (0, 1, 0) to (-1, 0, 0).
const Turn kTurns[] = {
    {CubeDirection::UP, {0, 0, 0}, {0, 1, 0}},      {CubeDirection::DOWN, {0, 0, 180}, {0, -1, 0}},
    {CubeDirection::LEFT, {0, 0, 90}, {-1, 0, 0}},  {CubeDirection::RIGHT, {0, 0, -90}, {1, 0, 0}},
    {CubeDirection::FRONT, {-90, 0, 0}, {0, 0, -1}}, {CubeDirection::BACK, {90, 0, 0}, {0, 0, 1}},
};

// Every rotation made of quarter turns of 0, 90 or 180 degrees about each axis.
std::vector<engine::Quat> QuarterTurnsUpToHalf() {
  std::vector<engine::Quat> turns;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) {
        engine::Quat q = engine::EulerToQuat(Vec3(90 * a, 90 * b, 90 * c));
        // Different angles can give the same rotation: 180 degrees about all three axes is no turn
        // at all. Keeping the first of each makes the size of the list the number of distinct
        // rotations, which the random test relies on.
        if (std::none_of(turns.begin(), turns.end(), [&](auto t) { return SameRotation(t, q); })) turns.push_back(q);
      }
  return turns;
}

int IndexOf(const std::vector<engine::Quat>& turns, engine::Quat q) {
  for (size_t i = 0; i < turns.size(); ++i)
    if (SameRotation(turns[i], q)) return static_cast<int>(i);
  return -1;
}

// Counts instead of finding the first, so that a container left over from an earlier build shows
// up.
size_t RootsNamed(const engine::World& world, std::string_view name) {
  auto roots = world.Roots();
  return std::count_if(roots.begin(), roots.end(), [&](GameObject* o) { return o->name == name; });
}

}  // namespace

class BoardBuild : public BoardBuildFixture {};

TEST_F(BoardBuild, GroupsBecomeContainersOfTheirCubes) {
  // Six kinds in two groups, each facing another way, so that every row of kTurns is used once.
  ASSERT_TRUE(Build(4, {{"a", CubeType::Gold, {0, 0, 0}, CubeDirection::UP},
                        {"a", CubeType::LimitGoldM, {1, 0, 0}, CubeDirection::LEFT, 5},
                        {"a", CubeType::Portal, {2, 0, 0}, CubeDirection::RIGHT, 0, 3},
                        {"b", CubeType::Grimy, {0, 1, 0}, CubeDirection::FRONT, 0, 0, CubeType::Gold},
                        {"b", CubeType::WaterNew, {1, 1, 0}, CubeDirection::BACK},
                        {"b", CubeType::LaserTrap, {2, 1, 3}, CubeDirection::DOWN}}));
  EXPECT_EQ(Errors(), 0);

  ASSERT_TRUE(objects->CubeParent && objects->CubeCloneParent);
  EXPECT_EQ(objects->CubeParent->name, "Cubes");
  EXPECT_EQ(objects->CubeCloneParent->name, "Cubes(Clone)");
  // A build leaves both containers switched off; they appear with StartGame, which the next test
  // covers.
  EXPECT_FALSE(objects->CubeParent->activeSelf());
  EXPECT_FALSE(objects->CubeCloneParent->activeSelf());
  EXPECT_EQ(objects->CubeCloneParent->childCount(), 0u);
  auto groups = objects->CubeParent->children();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->name, "a");
  EXPECT_EQ(groups[1]->name, "b");

  struct Expect {
    CubeType type;
    std::string look;  // child path of the visual
    int priority;
  };
  const Expect expected[] = {
      {CubeType::Gold, "MoveSpot/Gold(Clone)", 1},         {CubeType::LimitGoldM, "MoveSpot/LimitGoldM(Clone)", 1},
      {CubeType::Portal, "MoveSpot/Portal_2(Clone)", 0},   {CubeType::Grimy, "MoveSpot/Grimy(Clone)", 0},
      {CubeType::WaterNew, "MoveSpot/WaterNew(Clone)", 3}, {CubeType::LaserTrap, "MoveSpot/LaserTrap(Clone)", 0},
  };
  std::vector<Cube*> cubes = CubesOf("a");
  for (Cube* c : CubesOf("b")) cubes.push_back(c);
  ASSERT_EQ(cubes.size(), 6u);
  // Runs on across both groups, in step with cubes and expected, which hold the three of group a
  // followed by the three of b.
  size_t i = 0;
  for (const auto& group : data->cubeGroupList)
    for (const CubeData& record : group->cubeList) {
      SCOPED_TRACE(std::string(ToString(expected[i].type)));
      Cube* cube = cubes[i];
      ASSERT_NE(cube, nullptr);
      EXPECT_EQ(cube->gameObject().name, "Cube(Clone)");
      EXPECT_EQ(cube->gameObject().position(), Vec3(record.PosX, record.PosY, record.PosZ));
      EXPECT_EQ(cube->cubeType, expected[i].type);
      EXPECT_EQ(cube->originType, static_cast<CubeType>(record.originCubeType));
      // The two flags are compared with the kind's definition as loaded, so a change in the data
      // needs no change here. The priorities, in contrast, are fixed in the table above.
      auto prototype = LoadCubePrototype(expected[i].type);
      ASSERT_TRUE(prototype);
      EXPECT_EQ(cube->canMove, prototype->canMove);
      EXPECT_EQ(cube->canRemoved, prototype->canRemoved);
      EXPECT_EQ(cube->predictPriority, expected[i].priority);
      EXPECT_EQ(cube->movingPriority, expected[i].priority);
      GameObject* look = cube->gameObject().Find(expected[i].look);
      ASSERT_NE(look, nullptr);
      // The cube must point at the very object found by path, not just at one that looks the same.
      EXPECT_EQ(cube->prototypeCube.get(), look);
      EXPECT_EQ(cube->portal_index, record.portalArrayIndex);
      EXPECT_TRUE(cube->movePrediction.empty());
      EXPECT_TRUE(cube->eventTypes.empty());

      // Its own record, apart from the store's.
      const CubeData& own = cube->cubeData;
      EXPECT_EQ(own.PosX, record.PosX);
      EXPECT_EQ(own.PosY, record.PosY);
      EXPECT_EQ(own.PosZ, record.PosZ);
      EXPECT_EQ(own.CubeGroupName, record.CubeGroupName);
      EXPECT_EQ(own.limitMoveStep, record.limitMoveStep);
      EXPECT_EQ(own.cubeType, record.cubeType);
      EXPECT_EQ(own.originCubeType, record.originCubeType);
      EXPECT_EQ(own.cubeDirection, record.cubeDirection);
      EXPECT_EQ(own.portalArrayIndex, record.portalArrayIndex);
      EXPECT_NE(&own, &record);

      // Turned to its direction; the laser beam follows the body.
      const Turn& turn = kTurns[record.cubeDirection];
      // A grimy cube's body need not follow its direction, so it is left out here and checked
      // after the loop. Its exit does follow the direction and is checked with the others.
      if (expected[i].type != CubeType::Grimy) {
        EXPECT_TRUE(SameRotation(look->rotation(), engine::EulerToQuat(turn.body)));
      }
      // The exit is given in the cube's own space: for an unturned, unscaled cube at (2, 0, 0)
      // facing RIGHT it lies at (3, 0, 0).
      EXPECT_EQ(cube->ExitPosition(), cube->gameObject().TransformPoint(turn.exit));
      // Only a portal carries an exit volume, and only a laser trap a beam, both switched on.
      ASSERT_EQ(static_cast<bool>(cube->portalCollider), expected[i].type == CubeType::Portal);
      ASSERT_EQ(static_cast<bool>(cube->LaserBeam), expected[i].type == CubeType::LaserTrap);
      if (cube->portalCollider) {
        EXPECT_EQ(cube->portalCollider->localPosition(), turn.exit);
        EXPECT_TRUE(cube->portalCollider->activeSelf());
      }
      if (cube->LaserBeam) {
        EXPECT_TRUE(SameRotation(cube->LaserBeam->localRotation(), look->localRotation()));
        EXPECT_TRUE(cube->LaserBeam->activeSelf());
      }
      ++i;
    }
  // Index 3 is the grimy cube, the first of group b. Any rotation in the list will do.
  EXPECT_GE(IndexOf(QuarterTurnsUpToHalf(), cubes[3]->prototypeCube->rotation()), 0);

  // The cube's record is its own: changing it leaves the store alone.
  cubes[0]->cubeData.PosX = 3;
  EXPECT_EQ(data->cubeGroupList[0]->cubeList[0].PosX, 0);

  // The move counter shows on every face of a limited gold cube only.
  EXPECT_EQ(cubes[1]->CountText(), "5");
  EXPECT_EQ(cubes[0]->CountText(), "");
  cubes[1]->ShowCount(true);
  // An assertion that ends the test, because the loop below indexes six texts and must not run
  // past a shorter list.
  ASSERT_EQ(cubes[1]->selfUItext.size(), 6u);
  for (size_t f = 0; f < 6; ++f) EXPECT_EQ(cubes[1]->selfUItext[f]->text, "5");
}

TEST_F(BoardBuild, StartShowsTheBoardAndHidingHidesIt) {
  ASSERT_TRUE(Build(3, {{"g", CubeType::Gold, {1, 1, 1}}}));
  world.Frame();
  // Starting, hiding and showing must treat these four alike; one that is left out is reported by
  // its name.
  GameObject* shown[] = {objects->Stage.get(), objects->Player.get(), objects->CubeParent.get(),
                         objects->CubeCloneParent.get()};
  objects->StartGame();
  for (GameObject* o : shown) EXPECT_TRUE(o->activeSelf()) << o->name;
  EXPECT_NE(world.Find("/Cubes(Clone)"), nullptr);
  objects->HideAllObjects();
  for (GameObject* o : shown) EXPECT_FALSE(o->activeSelf()) << o->name;
  objects->ShowAllObjects();
  for (GameObject* o : shown) EXPECT_TRUE(o->activeSelf()) << o->name;
  world.Frame();
  EXPECT_EQ(Errors(), 0);
}

TEST_F(BoardBuild, BuildingTwiceLeavesOneOfEachContainer) {
  // Stored once and built twice, so the second build has to replace the first and not add to it.
  ASSERT_TRUE(Store(3, {{"g", CubeType::Gold, {0, 0, 0}}, {"h", CubeType::Soil, {1, 0, 0}}}));
  ASSERT_TRUE(objects->InitGame());
  ASSERT_TRUE(objects->InitGame());
  // Counting after a frame leaves room for the first build's objects to go later than InitGame
  // returns.
  world.Frame();
  EXPECT_EQ(RootsNamed(world, "Cubes"), 1u);
  EXPECT_EQ(RootsNamed(world, "Cubes(Clone)"), 1u);
  EXPECT_EQ(CubesOf("g").size(), 1u);
  EXPECT_EQ(CubesOf("h").size(), 1u);
}

TEST_F(BoardBuild, StageIsSizedToItsEdge) {
  struct Case {
    int n;
    float wallDistance;
    float holder;
    float radius;     // top and bottom orbits
    float topHeight;  // bottom is its negative
    float middleRadius;
  };
  // The wall distance is n / 2 + 0.2 and the holder offset (n - 3) / 2, so an edge of 4 gives 2.2
  // and 0.5. The orbit values rise unevenly from edge to edge and have to be listed.
  const Case cases[] = {
      {3, 1.7f, 0.0f, 4.0f, 7.25f, 10.0f},   {4, 2.2f, 0.5f, 5.0f, 9.25f, 12.0f},
      {5, 2.7f, 1.0f, 6.0f, 11.25f, 13.0f},  {6, 3.2f, 1.5f, 7.0f, 12.25f, 14.0f},
      {7, 3.7f, 2.0f, 8.0f, 13.25f, 16.0f},  {8, 4.2f, 2.5f, 10.0f, 15.25f, 19.0f},
      {9, 4.7f, 3.0f, 11.0f, 17.25f, 20.0f}, {10, 5.2f, 3.5f, 12.0f, 18.25f, 22.0f},
  };
  auto* settings = board.stage->GetComponent<StageSettings>();
  auto* rig = board.camera->GetComponent<engine::FollowCamera>();
  auto* walls = board.camera->GetComponent<CameraPosition>();
  ASSERT_EQ(settings->walls.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ASSERT_TRUE(Build(c.n, {{"g", CubeType::Gold, {0, 0, 0}}}));
    const float n = static_cast<float>(c.n);
    EXPECT_EQ(settings->getNUM, c.n);
    EXPECT_EQ(settings->Outline->localScale(), Vec3(n));
    // Cell coordinates run from 0 to n - 1, so their middle is (n - 1) / 2. With n = 4, a unit
    // outline scaled to 4 and placed at 1.5 spans -0.5 to 3.5.
    EXPECT_EQ(settings->Outline->localPosition(), Vec3((n - 1) / 2));

    const float d = c.wallDistance;
    const std::pair<GameObject*, Vec3> placed[] = {
        {walls->BottomWall.get(), {0, -d, 0}}, {walls->TopWall.get(), {0, d, 0}},  {walls->FrontWall.get(), {0, 0, -d}},
        {walls->BackWall.get(), {0, 0, d}},    {walls->RightWall.get(), {d, 0, 0}}, {walls->LeftWall.get(), {-d, 0, 0}},
    };
    for (const auto& [holder, at] : placed) {
      SCOPED_TRACE(holder->name);
      // Distances such as 1.7 have no exact float form, so they are compared with a tolerance. The
      // orbit heights below are whole quarters, which floats hold exactly.
      EXPECT_TRUE(Near(holder->localPosition(), at));
      auto children = holder->children();
      // All the edges are built on the same stage, so a single child also proves that the wall of
      // the previous edge is gone.
      ASSERT_EQ(children.size(), 1u);
      GameObject* wall = children[0];
      EXPECT_EQ(wall->name, fmt::format("Wall_{}(Clone)", c.n));
      EXPECT_EQ(wall->localPosition(), Vec3(0, 0.2f, 0));
      EXPECT_EQ(wall->localScale(), Vec3(1, 0.2f, 1));
      EXPECT_TRUE(SameRotation(wall->localRotation(), engine::Quat(1, 0, 0, 0)));
      auto renderers = wall->GetComponentsInChildren<engine::MeshRenderer>(true);
      EXPECT_FALSE(renderers.empty());
      for (auto* r : renderers) EXPECT_FALSE(r->castShadows);
    }
    EXPECT_EQ(walls->Wall->localPosition(), Vec3(c.holder));

    for (const auto& aim : rig->aims) EXPECT_EQ(aim.screenY, 0.5f);
    const auto& orbits = rig->orbits;
    EXPECT_EQ(orbits[engine::FollowCamera::kTop].radius, c.radius);
    EXPECT_EQ(orbits[engine::FollowCamera::kTop].height, c.topHeight);
    EXPECT_EQ(orbits[engine::FollowCamera::kMiddle].radius, c.middleRadius);
    EXPECT_EQ(orbits[engine::FollowCamera::kMiddle].height, 0.0f);
    EXPECT_EQ(orbits[engine::FollowCamera::kBottom].radius, c.radius);
    EXPECT_EQ(orbits[engine::FollowCamera::kBottom].height, -c.topHeight);
    world.Frame();
  }
  EXPECT_EQ(Errors(), 0);
}

// Without a wall template for its edge the stage stays as it was and no cube is built.
TEST_F(BoardBuild, EdgeWithoutWallTemplateStopsBuilding) {
  struct Case {
    int n;
    std::vector<std::string> walls;
  };
  // No templates at all, a list too short for an edge of 10, and a list whose second entry, the
  // one for an edge of 4, names no template.
  const Case cases[] = {
      {3, {}},
      {10, {WallTemplatePath(3), WallTemplatePath(4)}},
      {4, {WallTemplatePath(3), "Board/NoSuchWall"}},
  };
  auto* settings = board.stage->GetComponent<StageSettings>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Keeps a line logged before this case from satisfying the check below.
    engine::Log::Clear();
    settings->walls = c.walls;
    ASSERT_TRUE(Store(c.n, {{"g", CubeType::Gold, {0, 0, 0}}}));
    EXPECT_FALSE(objects->InitGame());
    EXPECT_TRUE(engine::Log::Contains(fmt::format("StageInit: no wall template for a stage of size {}", c.n)));
    EXPECT_FALSE(objects->CubeParent);
    // 0 and a scale of 1 are the values of a stage that was never sized. They hold through the
    // whole loop only because no case gets as far as changing them.
    EXPECT_EQ(settings->getNUM, 0);
    EXPECT_EQ(settings->Outline->localScale(), Vec3(1.0f));
    world.Frame();
  }
}

// A kind whose definition is missing from the packed resources ends the building at that cube.
TEST_F(BoardBuild, KindWithoutDefinitionStopsBuilding) {
  std::filesystem::path assets = rootDir() / "assets";
  std::filesystem::create_directories(assets / "CubeData");
  std::ofstream(assets / "CubeData/Gold.json") << R"({"cubeType": 0, "canMove": true, "canRemoved": true})";
  std::filesystem::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(assets);
  // Only Gold has a definition under the new root, so the build fails at the second cube. The
  // third is Gold again and could be built: its absence shows that the build ends there instead of
  // skipping one cube.
  ASSERT_TRUE(Store(3, {{"g", CubeType::Gold, {0, 0, 0}}, {"g", CubeType::Fire, {1, 0, 0}},
                        {"g", CubeType::Gold, {2, 0, 0}}}));
  bool built = objects->InitGame();
  // Put back straight after the build, ahead of the assertion on the cube count, which could leave
  // the test early.
  engine::Resources::SetRoot(oldRoot);

  EXPECT_FALSE(built);
  EXPECT_TRUE(engine::Log::Contains("no cube kind definition at \"CubeData/Fire\""));
  EXPECT_TRUE(engine::Log::Contains("CreateAllCube: the cube at (1, 0, 0) of group \"g\" has no kind definition"));
  std::vector<Cube*> cubes = CubesOf("g");
  // The cube made before the failure stays in its group; a stopped build is not rolled back.
  ASSERT_EQ(cubes.size(), 1u);
  EXPECT_EQ(cubes[0]->gameObject().position(), Vec3(0.0f));
  world.Frame();
  EXPECT_EQ(RootsNamed(world, "Cubes"), 1u);
}

TEST_F(BoardBuild, TurningACubeFollowsItsDirection) {
  ASSERT_TRUE(Build(3, {{"g", CubeType::LaserTrap, {1, 1, 1}}}));
  Cube* cube = CubesOf("g").at(0);
  for (const Turn& turn : kTurns) {
    SCOPED_TRACE(std::string(ToString(turn.direction)));
    // One cube is turned again and again, so each turn must replace the one before it and not add
    // to it.
    objects->CubeSpin(&cube->gameObject(), turn.direction);
    EXPECT_TRUE(SameRotation(cube->prototypeCube->rotation(), engine::EulerToQuat(turn.body)));
    EXPECT_TRUE(Near(cube->ExitPosition(), cube->gameObject().TransformPoint(turn.exit)));
    EXPECT_TRUE(SameRotation(cube->LaserBeam->localRotation(), cube->prototypeCube->localRotation()));
    // The trap looks out along its body's up axis.
    EXPECT_TRUE(Near(cube->LaserBeam->up(), DirectionVector(turn.direction)));
  }
  // A value outside the six changes neither the body nor the exit.
  objects->CubeSpin(&cube->gameObject(), static_cast<CubeDirection>(7));
  // Row 5, BACK, is the last turn the loop applied, so a value that is ignored leaves the cube
  // there.
  EXPECT_TRUE(SameRotation(cube->prototypeCube->rotation(), engine::EulerToQuat(kTurns[5].body)));
  EXPECT_TRUE(Near(cube->ExitPosition(), cube->gameObject().TransformPoint(kTurns[5].exit)));
  // A null object has to be accepted; getting past this call is the whole check.
  objects->CubeSpin(nullptr, CubeDirection::UP);
}

TEST_F(BoardBuild, RandomSpinTurnsByQuarterTurnsUpToHalfOnEachAxis) {
  const std::vector<engine::Quat> allowed = QuarterTurnsUpToHalf();
  GameObject* body = world.CreateObject("Body");
  std::set<int> seen;
  // Enough draws for every allowed rotation to turn up. If the 27 angle triples are equally
  // likely, one that is reached by a single triple is missed with a chance of (26/27)^2000, about
  // 1e-33.
  for (int draw = 0; draw < 2000; ++draw) {
    objects->RandomSpin(body);
    int index = IndexOf(allowed, body->rotation());
    ASSERT_GE(index, 0) << "a turn with a 270 degree angle";
    seen.insert(index);
  }
  // The loop shows that no draw falls outside the list; equal sizes show that nothing in the list
  // is left undrawn.
  EXPECT_EQ(seen.size(), allowed.size());
}

TEST_F(BoardBuild, BrokenCubeLeavesFragmentsThatGoAfterTheTimer) {
  ASSERT_TRUE(Build(3, {{"g", CubeType::Gold, {1, 1, 1}}, {"g", CubeType::Soil, {0, 0, 0}}}));
  objects->StartGame();
  Cube* gold = CubesOf("g").at(0);
  gold->DestroyAllMesh();
  const size_t pieces = board.cubeFragment->childCount();
  EXPECT_GT(pieces, 0u);
  // Breaking hides the cube's own meshes but keeps the object, which the test then destroys
  // itself.
  for (auto* renderer : gold->prototypeCube->GetComponentsInChildren<engine::MeshRenderer>())
    EXPECT_FALSE(renderer->enabled());
  world.Destroy(&gold->gameObject());  // as the laser does
  world.Frame();
  // The fragments hang under their own holder and not under the cube, so they outlive it.
  EXPECT_EQ(board.cubeFragment->childCount(), pieces);
  // The limit lies just past the timer, so fragments that stay too long end the wait and fail the
  // next check.
  world.RunUntil([&] { return board.cubeFragment->childCount() == 0; }, objects->timer + 0.1f);
  EXPECT_EQ(board.cubeFragment->childCount(), 0u);
  // The clock also has to have reached the timer, which rules out fragments that vanish at once.
  EXPECT_GE(world.time.time, objects->timer);

  // A fresh build sweeps away whatever is left; an object not among the fragments is left alone.
  CubesOf("g").at(0)->DestroyAllMesh();
  GameObject* stranger = world.CreateObject("Stranger");
  objects->CleanSpecificFragments(*stranger);
  ASSERT_TRUE(objects->InitGame());
  EXPECT_EQ(board.cubeFragment->childCount(), 0u);
  // The timer in frames at 60 a second, plus five to spare, so that a removal set off by the call
  // on the stranger would have happened by now.
  world.Frames(int(objects->timer * 60) + 5);
  EXPECT_TRUE(stranger->IsAlive());
}

TEST_F(BoardBuild, RemovingACubeFreesItsCellInTheLiveGrid) {
  ASSERT_TRUE(Build(3, {{"g", CubeType::Gold, {1, 0, 2}}, {"g", CubeType::Soil, {2, 2, 2}}}));
  ASSERT_TRUE(data->CreateArrayData());
  // Taken after the original grid is filled. The removal then touches the copy alone, as the last
  // check confirms.
  data->CopyArrayData();
  Cube* gold = CubesOf("g").at(0);
  // Truncation gives (1, 0, 2), the cube's starting cell; rounding would give (2, 0, 3), which is
  // outside a stage of edge 3.
  gold->gameObject().SetPosition({1.7f, 0.2f, 2.9f});  // mid-move: the cell is the truncated position
  gold->DestroyArrayData();
  // A freed cell reads as nullopt, and the soil cube shows that the removal did not clear the rest
  // of the grid.
  EXPECT_EQ(data->cubeTypeArrayCopy().Get({1, 0, 2}), std::nullopt);
  EXPECT_EQ(data->cubeTypeArrayCopy().Get({2, 2, 2}), CubeType::Soil);
  EXPECT_EQ(data->cubeTypeArray.Get({1, 0, 2}), CubeType::Gold);
}

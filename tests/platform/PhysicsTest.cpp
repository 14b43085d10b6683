/*
 * Builds small scenes of box and sphere colliders in a World and checks overlap queries, ray casts
 * and trigger events. Queries answer at once from the current state of the scene, while trigger
 * events are worked out when a frame runs, by comparing which solids are inside a trigger with
 * those of the step before. TriggerLog components write the calls they receive into one list
 * shared by the fixture, so the tests can check the order of calls across objects as well as their
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;

namespace {

constexpr float kCube = 0.9f;  // cube colliders are a little smaller than a cell

// Writes "<own object> enter|exit <other object>" for every trigger call it gets.
struct TriggerLog : Component {
  // Points at the fixture's list and does not own it. All logging objects share it, which keeps
  // calls to different objects in one sequence.
  std::vector<std::string>* lines;
  explicit TriggerLog(std::vector<std::string>* l) : lines(l) {}
  void OnTriggerEnter(Collider& other) override {
    lines->push_back(gameObject().name + " enter " + other.gameObject().name);
  }
  void OnTriggerExit(Collider& other) override {
    lines->push_back(gameObject().name + " exit " + other.gameObject().name);
  }
};

// Holds the world and the shared list, and builds objects by role: Box is a bare collider, Cube a
// solid that logs, Volume a trigger that logs. Names and RayTarget turn query results into object
// names so that the expectations read as plain text.
class PhysicsTest : public ::testing::Test {
 protected:
  GameObject* Box(const std::string& name, Vec3 position, Collider::Role role = Collider::Solid, float size = kCube,
                  GameObject* parent = nullptr) {
    GameObject* object = world.CreateObject(name, parent);
    object->SetLocalPosition(position);
    object->AddComponent<Collider>(ColliderShape::Box(Vec3(size)), role);
    return object;
  }
  // A cube that logs its trigger calls, as the cubes of the board would react.
  GameObject* Cube(const std::string& name, Vec3 position) {
    GameObject* cube = Box(name, position);
    cube->AddComponent<TriggerLog>(&lines);
    return cube;
  }
  GameObject* Volume(const std::string& name, Vec3 position) {
    // With edges of 0.95 and 0.9, volume and cube touch while their centres are less than 0.475 +
    // 0.45 = 0.925 apart on each axis. A cube one cell away is therefore outside, and one shifted
    // by 0.3 is still inside.
    GameObject* volume = Box(name, position, Collider::Trigger, 0.95f);
    volume->AddComponent<TriggerLog>(&lines);
    return volume;
  }
  // The default radius of 0.25 stays clear of a cube resting in the next cell, whose face is 0.55
  // from the centre, but reaches one that is halfway across.
  std::vector<std::string> Names(Vec3 center, float radius = 0.25f, uint32_t mask = Physics::kAllLayers) {
    std::vector<std::string> names;
    for (Collider* c : world.physics.OverlapSphere(center, radius, mask)) names.push_back(c->gameObject().name);
    return names;
  }
  std::string RayTarget(Vec3 origin, Vec3 direction, float reach, uint32_t mask = Physics::kAllLayers) {
    auto hit = world.physics.Raycast(origin, direction, reach, mask);
    return hit ? hit->object->name : "none";
  }
  // The trigger calls of the next frame.
  std::vector<std::string> StepLines() {
    // Clearing first drops the calls of earlier frames, so a test can run world.Frame() to settle
    // its setup and then see just the step it cares about.
    lines.clear();
    world.Frame();
    return lines;
  }

  World world;
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

}  // namespace

// ---- Overlap queries ----

TEST_F(PhysicsTest, OverlapSphereListsNearestCentreFirstThenOlder) {
  Box("Passing", {2.6f, 0, 0});  // a cube halfway into the cell, made first
  Box("FinishingPoint", {2, 0, 0});
  Box("Gold", {2, 0, 0});  // resting on the finishing point
  Box("Neighbour", {3, 0, 0});
  // FinishingPoint and Gold tie at distance 0 and keep their order of creation. Passing is 0.6
  // away and comes last although it is the oldest; its face at 2.15 is within the radius.
  EXPECT_EQ(Names({2, 0, 0}), (Lines{"FinishingPoint", "Gold", "Passing"}));
  EXPECT_EQ(Names({3, 0, 0}), (Lines{"Neighbour", "Passing"}));
  EXPECT_TRUE(Names({5, 0, 0}).empty());
}

TEST_F(PhysicsTest, OverlapSphereSeesOnlySolidCollidersInPlay) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
    std::function<void(GameObject&)> undo;
  };
  // Each case takes the cube out of play in one way and then puts it back, so the cases do not
  // depend on each other and the way back is tested too.
  const Case cases[] = {
      {"trigger", [](GameObject& o) { o.GetComponent<Collider>()->SetRole(Collider::Trigger); },
       [](GameObject& o) { o.GetComponent<Collider>()->SetRole(Collider::Solid); }},
      {"inactive object", [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { o.SetActive(true); }},
      {"inactive parent", [](GameObject& o) { o.parent()->SetActive(false); },
       [](GameObject& o) { o.parent()->SetActive(true); }},
      {"disabled collider", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
       [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
      {"other layer", [](GameObject& o) { o.layer = 3; }, [](GameObject& o) { o.layer = 0; }},
  };
  GameObject* holder = world.CreateObject("Holder");
  GameObject* cube = Box("Cube", {1, 1, 1}, Collider::Solid, kCube, holder);
  for (const Case& c : cases) {
    c.change(*cube);
    // The mask selects layer 0 alone, which the "other layer" case needs: over all layers the cube
    // would still be found on layer 3.
    EXPECT_TRUE(Names({1, 1, 1}, 0.25f, 1u << 0).empty()) << c.what;
    // Unhindered, this ray would meet the cube's face at z = 0.55, well within its reach.
    EXPECT_TRUE(world.physics.Raycast({1, 1, -3}, {0, 0, 1}, 10.0f, 1u << 0) == std::nullopt) << c.what;
    c.undo(*cube);
    EXPECT_EQ(Names({1, 1, 1}), Lines{"Cube"}) << c.what;
  }
  // Removing the collider alone must be enough while its object lives on; destroying a whole
  // object is tried separately below.
  world.Destroy(cube->GetComponent<Collider>());
  EXPECT_TRUE(Names({1, 1, 1}).empty());
  GameObject* other = Box("Other", {1, 1, 1});
  world.Destroy(other);
  EXPECT_TRUE(Names({1, 1, 1}).empty());
}

// The same query asked again answers from the last one while nothing changed: each change must show.
TEST_F(PhysicsTest, SameQueryAskedAgainSeesEveryChange) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
    Lines after;
  };
  const Case cases[] = {
      {"moved away", [](GameObject& o) { o.SetLocalPosition({1, 1, 3}); }, {}},
      {"parent moved", [](GameObject& o) { o.parent()->SetLocalPosition({0, 2, 0}); }, {}},
      {"shrunk", [](GameObject& o) { o.GetComponent<Collider>()->SetShape(ColliderShape::Box(Vec3(0.1f), Vec3(0.4f))); }, {}},
      {"made a trigger", [](GameObject& o) { o.GetComponent<Collider>()->SetRole(Collider::Trigger); }, {}},
      {"deactivated", [](GameObject& o) { o.SetActive(false); }, {}},
      {"disabled", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }, {}},
      {"destroyed", [this](GameObject& o) { world.Destroy(&o); }, {}},
      {"joined by another", [this](GameObject&) { Box("Other", {1, 1, 1}); }, {"Cube", "Other"}},
  };
  for (const Case& c : cases) {
    GameObject* holder = world.CreateObject("Holder");
    GameObject* cube = Box("Cube", {1, 1, 1}, Collider::Solid, kCube, holder);
    // This first query is part of the test: it gives the later one an earlier answer that could
    // wrongly be reused.
    EXPECT_EQ(Names({1, 1, 1}), Lines{"Cube"}) << c.what;
    c.change(*cube);
    EXPECT_EQ(Names({1, 1, 1}), c.after) << c.what;
    world.Destroy(holder);
    // Removes solids that do not hang under the holder, such as Other, so that they cannot show up
    // in a later case.
    for (Collider* left : world.physics.OverlapSphere({1, 1, 1}, 0.25f)) world.Destroy(&left->gameObject());
  }
}

TEST_F(PhysicsTest, LayerMaskPicksLayersByBit) {
  // The layer is assigned after the collider has been added, so a query has to go by the object's
  // present layer and not by the one it had at creation.
  Box("Ground", {0, 0, 0})->layer = 0;
  Box("Wall", {0, 0, 0})->layer = 8;
  EXPECT_EQ(Names({0, 0, 0}, 0.25f, 1u << 8), Lines{"Wall"});
  EXPECT_EQ(Names({0, 0, 0}, 0.25f, (1u << 8) | 1u), (Lines{"Ground", "Wall"}));
  // An empty mask means no layers; it is not a shorthand for all of them.
  EXPECT_TRUE(Names({0, 0, 0}, 0.25f, 0u).empty());
  Box("Stray", {2, 0, 0})->layer = 40;  // no such layer: counts as layer 0
  EXPECT_EQ(Names({2, 0, 0}, 0.25f, 1u), Lines{"Stray"});
}

TEST_F(PhysicsTest, IndexFollowsMovesRotationsAndScalesOfAncestors) {
  GameObject* group = world.CreateObject("Group");
  Box("Cube", {1, 0, 0}, Collider::Solid, kCube, group);
  group->SetPosition({4, 0, 0});
  EXPECT_TRUE(Names({1, 0, 0}).empty());
  EXPECT_EQ(Names({5, 0, 0}), Lines{"Cube"});
  group->SetEulerAngles({0, 90, 0});  // turns the cube about the group's origin: +x goes to -z
  EXPECT_EQ(Names({4, 0, -1}), Lines{"Cube"});
  EXPECT_TRUE(Names({5, 0, 0}).empty());
  group->SetLocalScale(Vec3(3.0f));  // the cube now sits at z = -3 with edges of 2.7
  EXPECT_EQ(Names({4, 0, -3}), Lines{"Cube"});
  // Scaled by 3, the cube spans z from -4.35 to -1.65, so -2 is inside it. A query at -1 with
  // radius 0.25 reaches no further than -1.25 and misses.
  EXPECT_EQ(Names({4, 0, -2}), Lines{"Cube"});
  EXPECT_TRUE(Names({4, 0, -1}).empty());
}

// Moves are followed only into trees known to hold colliders: a collider that joins a tree later, by
// being added deep inside it or by its object being put under it, must be followed all the same.
TEST_F(PhysicsTest, IndexFollowsCollidersThatJoinATreeLater) {
  GameObject* holder = world.CreateObject("Holder");
  GameObject* deep = world.CreateObject("Deep", world.CreateObject("Middle", holder));
  // Moved while nothing below it has a collider. The collider added afterwards must still appear
  // at x = 2, not at the origin.
  holder->SetPosition({2, 0, 0});
  EXPECT_TRUE(Names({2, 0, 0}).empty());
  deep->AddComponent<Collider>(ColliderShape::Box(Vec3(kCube)));
  EXPECT_EQ(Names({2, 0, 0}), Lines{"Deep"});
  holder->SetPosition({3, 0, 0});
  EXPECT_EQ(Names({3, 0, 0}), Lines{"Deep"});

  GameObject* slot = world.CreateObject("Slot", world.CreateObject("Other"));
  GameObject* moved = Box("Moved", {0, 1, 0});
  // Slot and its parent are at the origin, so the cube stays at {0, 1, 0} in the world. What
  // changes is whose moves it has to follow.
  moved->SetParent(slot, false);
  EXPECT_EQ(Names({0, 1, 0}), Lines{"Moved"});
  // The move is made two levels above the collider, so it has to be passed down through Slot.
  slot->parent()->SetPosition({0, 0, 5});
  EXPECT_EQ(Names({0, 1, 5}), Lines{"Moved"});
  EXPECT_TRUE(Names({0, 1, 0}).empty());
}

TEST_F(PhysicsTest, TurnedBoxesAndSpheresAreTestedByTheirShape) {
  GameObject* plank = Box("Plank", {0, 0, 0});
  plank->GetComponent<Collider>()->SetShape(ColliderShape::Box({4.0f, 0.2f, 0.2f}));
  plank->SetEulerAngles({0, 0, 45});  // a diagonal plank in the xy plane
  // The plank reaches 2 from its centre along the diagonal and this point lies 1.41 along it. The
  // point tried next is about 1.7 off the plank's axis, far more than its half width of 0.1 plus
  // the query radius.
  EXPECT_EQ(Names({1, 1, 0}), Lines{"Plank"});
  EXPECT_TRUE(Names({1.2f, -1.2f, 0}).empty());  // inside its world-aligned bounds, off the plank
  GameObject* ball = world.CreateObject("Ball");
  ball->SetPosition({5, 0, 0});
  ball->AddComponent<Collider>(ColliderShape::Sphere(0.5f));
  // The centres are 0.64 apart, under the radii's sum of 0.5 + 0.2 = 0.7. Raising y to 0.5 makes
  // it 0.707, just out of reach.
  EXPECT_EQ(Names({5.5f, 0.4f, 0}, 0.2f), Lines{"Ball"});
  EXPECT_TRUE(Names({5.5f, 0.5f, 0}, 0.2f).empty());  // inside the sphere's bounds, off the sphere
}

TEST_F(PhysicsTest, LargeCollidersAndLargeQueriesFindEverything) {
  GameObject* floor = Box("Floor", {0, -1, 0});
  floor->GetComponent<Collider>()->SetShape(ColliderShape::Box({100.0f, 0.2f, 100.0f}));
  for (int x = 0; x < 3; ++x) Box("Cube" + std::to_string(x), {float(x), 0, 0});
  // The point is 40 away from the floor's centre on two axes: a large collider must be found
  // wherever it extends, not just near its centre.
  EXPECT_EQ(Names({40, -1, 40}), Lines{"Floor"});
  EXPECT_EQ(RayTarget({30, 5, 30}, {0, -1, 0}, 10.0f), "Floor");
  // Floor and Cube1 are both 1 away from the query's centre, and Floor comes first because it was
  // made earlier.
  EXPECT_EQ(Names({0, 0, 0}, 1000.0f), (Lines{"Cube0", "Floor", "Cube1", "Cube2"}));
}

TEST_F(PhysicsTest, BadQueryArgumentsFindNothingAndSaySo) {
  // A valid query here would find this cube, so an empty answer below comes from the arguments
  // being refused.
  Box("Cube", {0, 0, 0});
  Log::Clear();
  EXPECT_TRUE(Names({0, 0, 0}, -1.0f).empty());
  EXPECT_TRUE(Names({NAN, 0, 0}).empty());
  // Each refused call logs once: one for the negative radius and one for the centre that is not a
  // number.
  EXPECT_EQ(Log::Count("overlap query ignored: bad centre or radius"), 2);
  EXPECT_EQ(RayTarget({0, 0, -3}, {0, 0, 0}, 10.0f), "none");
  EXPECT_EQ(RayTarget({0, 0, -3}, {0, 0, 1}, -1.0f), "none");
  EXPECT_EQ(Log::Count("ray cast ignored: bad origin, direction or reach"), 2);
}

// ---- Ray casts ----

TEST_F(PhysicsTest, RayPassesThroughTheColliderItStartsInAndReportsTheHit) {
  Box("Laser", {0, 0, 0});
  Box("Gold", {3, 0, 0});
  // The direction has length 2 on purpose. The distance must still be in world units: Gold's face
  // is at 3 - 0.45 = 2.55, and not half of that.
  auto hit = world.physics.Raycast({0, 0, 0}, {2, 0, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "Gold");
  EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
  EXPECT_FLOAT_EQ(hit->distance, 2.55f);
  EXPECT_NEAR(glm::length(hit->point - Vec3(2.55f, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit->normal - Vec3(-1, 0, 0)), 0.0f, 1e-5f);
  // A beam that starts on its own cube's face passes through that cube whichever way it points.
  EXPECT_EQ(RayTarget({0.45f, 0, 0}, {1, 0, 0}, 10.0f), "Gold");
  // From the rear face the ray has to cross the whole of Laser before it leaves, and must not
  // report the far side as a hit.
  EXPECT_EQ(RayTarget({-0.45f, 0, 0}, {1, 0, 0}, 10.0f), "Gold");
}

TEST_F(PhysicsTest, RayReachMaskAndWhatItPassesThrough) {
  Box("Near", {2, 0, 0})->layer = 4;
  Box("Volume", {4, 0, 0}, Collider::Trigger);
  Box("Far", {6, 0, 0});
  struct Case {
    float reach;
    uint32_t mask;
    const char* expected;
  };
  // Far's face is at 5.55, so a reach of 5.5 falls just short of it. An infinite reach is a valid
  // argument, unlike a negative one.
  const Case cases[] = {
      {1.54f, Physics::kAllLayers, "none"},  // Near's face is at 1.55
      {1.56f, Physics::kAllLayers, "Near"},
      {20.0f, Physics::kAllLayers, "Near"},
      {20.0f, 1u << 0, "Far"},  // Near's layer is masked out; the trigger is never hit
      {5.5f, 1u << 0, "none"},
      {INFINITY, 1u << 0, "Far"},
  };
  for (const Case& c : cases) EXPECT_EQ(RayTarget({0, 0, 0}, {1, 0, 0}, c.reach, c.mask), c.expected) << c.reach;
}

TEST_F(PhysicsTest, RaysFindTheNearestColliderInAnyDirection) {
  for (int x = 0; x < 10; ++x)  // enough cubes that a short ray walks the cells instead of testing them all
    for (int z = 0; z < 10; ++z) Box("Filler", {float(x), -20, float(z)});
  GameObject* floor = Box("Floor", {0, -10, 0});
  floor->GetComponent<Collider>()->SetShape(ColliderShape::Box({100.0f, 0.2f, 100.0f}));
  for (int i = 0; i < 6; ++i) Box("Block" + std::to_string(i), {float(i), 0, 0});
  Box("Top", {2, 4, 0});
  Box("Diagonal", {3, 3, 3});
  GameObject* ball = world.CreateObject("Ball");
  ball->SetPosition({-3, 0, 2});
  ball->AddComponent<Collider>(ColliderShape::Sphere(0.4f));
  struct Case {
    Vec3 origin, direction;
    const char* expected;
    float distance;
  };
  // The distances run to the near face: Block0 is 3 - 0.45 = 2.55, Ball 4 - 0.4 = 3.6 and Floor 10
  // - 0.1 = 9.9. The diagonal ray starts inside Block0, passes through it, and enters Diagonal at
  // its corner (2.55, 2.55, 2.55), hence the factor of the square root of 3.
  const Case cases[] = {
      {{-3, 0, 0}, {1, 0, 0}, "Block0", 2.55f},
      {{9, 0, 0}, {-1, 0, 0}, "Block5", 3.55f},
      {{2, -3, 0}, {0, 1, 0}, "Block2", 2.55f},
      {{2, 9, 0}, {0, -1, 0}, "Top", 4.55f},
      {{0, 0, 0}, {1, 1, 1}, "Diagonal", 3.0f * 1.7320508f - 0.45f * 1.7320508f},
      {{-3, 0, -2}, {0, 0, 1}, "Ball", 3.6f},
      {{30, 0, 30}, {0, -1, 0}, "Floor", 9.9f},
  };
  // A limited and an unlimited reach must give the same hit and the same distance.
  for (float reach : {20.0f, INFINITY})
    for (const Case& c : cases) {
      auto hit = world.physics.Raycast(c.origin, c.direction, reach);
      ASSERT_TRUE(hit) << c.expected;
      EXPECT_EQ(hit->object->name, c.expected);
      EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.expected << " reach " << reach;
    }
}

// ---- Trigger events ----

TEST_F(PhysicsTest, TriggerEventsReachBothObjectsWhenACubeMovesInAndOut) {
  Volume("Cursor", {0, 0, 0});
  GameObject* gold = Cube("Gold", {2, 0, 0});
  EXPECT_TRUE(StepLines().empty());
  gold->SetPosition({0, 0, 0});
  // Both sides hear of one overlap, the trigger's object first and then the solid's. The exit
  // below keeps the same order.
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Gold", "Gold enter Cursor"}));
  gold->SetPosition({0.3f, 0, 0});  // still inside
  EXPECT_TRUE(StepLines().empty());
  gold->SetPosition({1, 0, 0});
  EXPECT_EQ(StepLines(), (Lines{"Cursor exit Gold", "Gold exit Cursor"}));
}

TEST_F(PhysicsTest, TriggerSeesCollidersMadeOrActivatedInsideIt) {
  Volume("Cursor", {0, 0, 0});
  // The volume goes through a step while empty, so Gold appears inside a trigger that is already
  // in play and does not move.
  world.Frame();
  Cube("Gold", {0, 0, 0});
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Gold", "Gold enter Cursor"}));

  GameObject* hidden = Cube("Wood", {0, 0, 0});
  hidden->SetActive(false);
  // Wood was deactivated before a step could see it, so it causes no enter. Gold is still inside
  // and is not announced again.
  EXPECT_TRUE(StepLines().empty());
  hidden->SetActive(true);
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Wood", "Wood enter Cursor"}));

  // The reverse case: the solid is in place first and the trigger comes into play around it.
  GameObject* portalVolume = Volume("PortalVolume", {5, 0, 0});
  portalVolume->SetActive(false);
  Cube("Soil", {5, 0, 0});
  EXPECT_TRUE(StepLines().empty());
  portalVolume->SetActive(true);
  EXPECT_EQ(StepLines(), (Lines{"PortalVolume enter Soil", "Soil enter PortalVolume"}));
}

TEST_F(PhysicsTest, ACubeLeavingAsAnotherEntersGivesTheExitFirst) {
  Volume("PortalVolume", {0, 0, 0});
  GameObject* leaving = Cube("Leaving", {0, 0, 0});
  GameObject* entering = Cube("Entering", {0, 0, 1});
  // Uses up Leaving's own enter, so the list checked below holds the exchange alone.
  world.Frame();
  leaving->SetPosition({-1, 0, 0});
  entering->SetPosition({0, 0, 0});
  // The exit pair comes before the enter pair, so a volume that remembers a single occupant can
  // let go of the old one before it takes the new one.
  EXPECT_EQ(StepLines(), (Lines{"PortalVolume exit Leaving", "Leaving exit PortalVolume", "PortalVolume enter Entering",
                                "Entering enter PortalVolume"}));
}

TEST_F(PhysicsTest, PresenceIsSampledOncePerStep) {
  Volume("PortalVolume", {0, 0, 0});
  GameObject* gold = Cube("Gold", {-1, 0, 0});
  world.Frame();
  gold->SetPosition({0, 0, 0});  // through the volume and out again between two steps
  gold->SetPosition({1, 0, 0});
  EXPECT_TRUE(StepLines().empty());
  GameObject* water = Cube("Water", {0, 0, 0});
  // Settles Water's enter. The step after it finds Water inside as before and has nothing to
  // report.
  world.Frame();
  water->SetPosition({5, 0, 0});  // out and back in between two steps
  water->SetPosition({0, 0, 0});
  EXPECT_TRUE(StepLines().empty());
}

TEST_F(PhysicsTest, TriggersPairOnlyWithSolidsOfOtherObjects) {
  Volume("Cursor", {0, 0, 0});
  Volume("PortalVolume", {0, 0, 0});
  // This object has a trigger and a solid in the same place, which must not pair with each other.
  // Cursor and PortalVolume overlap too, but both are triggers.
  Volume("Portal", {3, 0, 0})->AddComponent<Collider>(ColliderShape::Box(Vec3(kCube)));
  EXPECT_TRUE(StepLines().empty());
}

TEST_F(PhysicsTest, DestroyedOrDeactivatedPartnerIsDroppedWithoutExit) {
  GameObject* cursor = Volume("Cursor", {0, 0, 0});
  GameObject* gold = Cube("Gold", {0, 0, 0});
  GameObject* wood = Cube("Wood", {0, 0, 0});
  world.Frame();
  // The handle tests false once its object is gone, which the raw pointer could not tell.
  Handle<GameObject> goldHandle(gold);
  world.Destroy(gold);
  wood->SetActive(false);
  // Both cubes were inside a moment ago, yet no exit is sent: the pairs are forgotten, not ended.
  EXPECT_TRUE(StepLines().empty());
  EXPECT_FALSE(goldHandle);
  wood->SetActive(true);  // back in play while still inside: a fresh enter
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Wood", "Wood enter Cursor"}));
  // The same rule holds from the trigger's side: switching it off is silent, and switching it on
  // again gives a fresh enter for Wood.
  cursor->SetActive(false);
  EXPECT_TRUE(StepLines().empty());
  cursor->SetActive(true);
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Wood", "Wood enter Cursor"}));
  Cube("Gold", {0, 0, 0});  // a new cube where the destroyed one stood
  // The new Gold makes a new pair, while Wood, inside all along, is not repeated.
  EXPECT_EQ(StepLines(), (Lines{"Cursor enter Gold", "Gold enter Cursor"}));
  wood->GetComponent<Collider>()->SetEnabled(false);
  // Moving out after the collider was disabled gives no exit either, as the pair was dropped with
  // the collider.
  wood->SetPosition({3, 0, 0});
  EXPECT_TRUE(StepLines().empty());
}

TEST_F(PhysicsTest, OnlyEnabledComponentsHearTriggers) {
  // Disables the logging component and not the collider, so the overlap is still detected and Gold
  // still hears of it.
  Volume("Cursor", {0, 0, 0})->GetComponent<TriggerLog>()->SetEnabled(false);
  Cube("Gold", {0, 0, 0});
  EXPECT_EQ(StepLines(), Lines{"Gold enter Cursor"});
}

namespace {
// Destroys whatever comes in and makes a new cube elsewhere, as a laser or fire would mid-event.
struct Burner : Component {
  // Changes the set of colliders while events are being delivered, so the code that delivers them
  // cannot rely on a partner still being there after a call. The ash is put far from the trigger
  // so that it starts no event of its own.
  void OnTriggerEnter(Collider& other) override {
    world().Destroy(&other.gameObject());
    GameObject* ash = world().CreateObject("Ash");
    ash->SetPosition({9, 0, 0});
    ash->AddComponent<Collider>(ColliderShape::Box(Vec3(kCube)));
  }
};
}  // namespace

TEST_F(PhysicsTest, CallbacksMayDestroyAndCreateColliders) {
  Box("Fire", {0, 0, 0}, Collider::Trigger)->AddComponent<Burner>();
  Cube("Gold", {0, 0, 0});
  Cube("Wood", {0, 0, 0});
  EXPECT_TRUE(StepLines().empty());  // Gold is gone before it hears of the enter; Wood goes with the next pair
  // Two pieces of ash at the same spot, one for each cube burnt, show that the enter for Wood was
  // delivered after Gold had been destroyed.
  EXPECT_EQ(Names({9, 0, 0}), (Lines{"Ash", "Ash"}));
  EXPECT_TRUE(Names({0, 0, 0}).empty());
  // One more frame runs after the changes, so that pairs left over from the destroyed cubes would
  // be met here.
  world.Frame();
}

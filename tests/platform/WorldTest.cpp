/*
 * Checks the engine's world on real objects: the order in which components wake, start and update,
 * when destroyed things read as null, how routines wait and end, and how objects are found and
 * placed. Small components at the top write their calls or frame numbers into lists, which the
 * tests compare after running frames. Destroying shows in handles at once, while the memory is
 * freed at the end of the frame. A frame runs its starts first, then the updates, then the late
 * updates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;

namespace {

// Writes each hook it gets as "tag:Hook". The list belongs to the test, which declares it before
// the world so that it is still there while the world and its components are destroyed.
struct Recorder : Component {
  std::vector<std::string>* events;
  std::string tagName;
  Recorder(std::vector<std::string>* e, std::string t) : events(e), tagName(std::move(t)) {}
  void Awake() override { events->push_back(tagName + ":Awake"); }
  void OnEnable() override { events->push_back(tagName + ":OnEnable"); }
  void Start() override { events->push_back(tagName + ":Start"); }
  void Update() override { events->push_back(tagName + ":Update"); }
  void LateUpdate() override { events->push_back(tagName + ":LateUpdate"); }
  void OnDisable() override { events->push_back(tagName + ":OnDisable"); }
  void OnDestroy() override { events->push_back(tagName + ":OnDestroy"); }
};

struct Waiter : Component {
  std::vector<int64_t> resumedFrames;
  Routine WaitHalfSecond() {
    co_await Seconds(0.5f);
    resumedFrames.push_back(world().time.frameCount);
  }
  // Counts before it waits, so there is one tick by the first wait and then one a frame until it
  // is stopped.
  Routine Ticker(int* counter) {
    for (;;) {
      ++*counter;
      co_await NextFrame();
    }
  }
};

// Runs a half-second step inside a routine and notes the frames it and its caller go on in.
struct Stepper : Component {
  std::vector<int64_t> stepEnded, callerWent;
  Routine HalfSecond() {
    co_await Seconds(0.5f);
    stepEnded.push_back(world().time.frameCount);
  }
  Routine Caller() {
    // The step is driven from inside the caller: Resume runs it to its next wait and returns false
    // once it has ended. The caller awaits the step's wait as its own, so when that wait is over
    // the same resumption finishes the step and goes on below the loop, with no frame between.
    for (StepRoutine step(HalfSecond()); step.Resume();) {
      auto wait = step.NextWait();
      co_await wait;
    }
    callerWent.push_back(world().time.frameCount);
  }
};

// Notes when a routine's frame is freed: its locals are destroyed with it.
struct FreedFlag {
  bool* freed;
  ~FreedFlag() { *freed = true; }
};

// Hold never ends by itself, so its frame goes only when it is stopped, while Finish runs off its
// end after one wait.
struct Holder : Component {
  Routine Hold(bool* freed, bool stopItself) {
    FreedFlag flag{freed};
    // The stop comes while this body is still running, so the frame has to outlive the call and
    // last until the wait below. The name must be the one the routine was started under.
    if (stopItself) StopRoutine("held");
    for (;;) co_await NextFrame();
  }
  Routine Finish(bool* freed) {
    FreedFlag flag{freed};
    co_await NextFrame();
  }
};

struct Quiet : Component {};  // no per-frame work of its own

// Adds a recorder to its object when it starts.
struct Spawner : Component {
  std::vector<std::string>* events;
  explicit Spawner(std::vector<std::string>* e) : events(e) {}
  void Start() override { gameObject().AddComponent<Recorder>(events, "spawned"); }
};

}  // namespace

// Awake and OnEnable run inside AddComponent, while Start waits for the next frame.
TEST(World, LifecycleOrderStartBeforeFirstUpdate) {
  std::vector<std::string> events;
  World world;
  GameObject* a = world.CreateObject("A");
  a->AddComponent<Recorder>(&events, "a");
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  world.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST(World, DestroyedObjectReadsNullAtOnceAndIsFreedAtEndOfFrame) {
  World world;
  GameObject* parent = world.CreateObject("P");
  GameObject* child = world.CreateObject("C", parent);
  Handle<GameObject> hp(parent), hc(child);
  // Only the parent is named here, yet the child's handle goes dead in the same call.
  world.Destroy(parent);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_EQ(parent->name, "P");  // memory still there this frame
  world.Frame();
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// A lifeline is made only when a handle first asks for it: handles made before and after the
// component dies, and the component itself, all read it dead.
TEST(World, ComponentDestroyedBeforeAnyHandleReadsDeadThroughLaterHandles) {
  std::vector<std::string> events;
  World world;
  GameObject* object = world.CreateObject("O");
  auto* early = object->AddComponent<Recorder>(&events, "early");
  auto* late = object->AddComponent<Recorder>(&events, "late");
  Handle<Recorder> before(early);
  world.Destroy(early);
  world.Destroy(late);
  EXPECT_FALSE(before);
  EXPECT_FALSE(early->IsAlive());
  EXPECT_FALSE(Handle<Recorder>(late));
  EXPECT_FALSE(late->IsAlive());
  // The lookup passes over dead components, although their memory can still be read here.
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Handle<GameObject>(object)) << "the object lives on";
}

// A parent destroyed this frame is freed at its end; whatever is put under it meanwhile goes with it.
TEST(World, ObjectsPutUnderADestroyedParentDieWithIt) {
  std::vector<std::string> events;
  World world;
  GameObject* parent = world.CreateObject("P");
  GameObject* moved = world.CreateObject("Moved");
  world.Destroy(parent);
  // Creating, moving and instantiating under the dead parent all still work, but each gives an
  // object that is dead at once.
  Handle<GameObject> created(world.CreateObject("Created", parent));
  moved->SetParent(parent);
  Handle<GameObject> movedHandle(moved);
  // The builder gives the copy a recorder, which would log Awake if it were ever woken.
  Template withRecorder{"Copy", "Copy", [&](GameObject& copy) { copy.AddComponent<Recorder>(&events, "copy"); }};
  Handle<GameObject> copy(world.Instantiate(withRecorder, parent));
  EXPECT_FALSE(created);
  EXPECT_FALSE(movedHandle);
  EXPECT_FALSE(copy);
  world.Frames(2);
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_TRUE(events.empty()) << "a component of a dead object never wakes";
  // The moved object was a root before, so it must have left that list too.
  EXPECT_TRUE(world.Roots().empty());
}

TEST(World, EndOfFrameDestroyKeepsObjectAliveUntilFrameEnds) {
  World world;
  Handle<GameObject> h(world.CreateObject("X"));
  // Unlike Destroy, this leaves handles valid until the frame ends.
  world.DestroyAtEndOfFrame(h.get());
  EXPECT_TRUE(h);
  world.Frame();
  EXPECT_FALSE(h);
}

TEST(World, RoutineWaitingHalfSecondResumesInFirstFrameWithHalfSecondGathered) {
  World world;
  auto* w = world.CreateObject("W")->AddComponent<Waiter>();
  w->StartRoutine(w->WaitHalfSecond(), "wait");
  // A frame is 1/60 s unless told otherwise: 29 of them gather 0.483 s, and the 30th makes the
  // half second.
  world.Frames(29);
  EXPECT_TRUE(w->resumedFrames.empty());
  world.Frame();
  EXPECT_EQ(w->resumedFrames, std::vector<int64_t>{30});
}

TEST(World, RoutineStopsByNameAndWithItsObject) {
  World world;
  GameObject* o = world.CreateObject("W");
  auto* w = o->AddComponent<Waiter>();
  int ticks = 0;
  w->StartRoutine(w->Ticker(&ticks), "tick");
  EXPECT_EQ(ticks, 1);  // body runs at once
  world.Frames(2);
  EXPECT_EQ(ticks, 3);
  w->StopRoutine("tick");
  world.Frames(2);
  EXPECT_EQ(ticks, 3);
  // Starting again ticks at once, from 3 to 4; with its object inactive the routine gets no
  // further.
  w->StartRoutine(w->Ticker(&ticks), "tick");
  o->SetActive(false);
  world.Frames(2);
  EXPECT_EQ(ticks, 4);
}

// The scheduler drops a routine that ended, however it ended, and frees its frame then, not at
// the next ending of another one.
TEST(World, AnEndedRoutineIsFreedAtTheEndOfItsFrame) {
  World world;
  auto* h = world.CreateObject("H")->AddComponent<Holder>();
  bool stoppedOutside = false, stoppedInside = false, finished = false;
  h->StartRoutine(h->Hold(&stoppedOutside, false), "held");
  world.Frame();
  h->StopRoutine("held");
  world.Frame();
  EXPECT_TRUE(stoppedOutside);
  // This one stops itself during StartRoutine, since the body runs at once up to its first wait.
  h->StartRoutine(h->Hold(&stoppedInside, true), "held");
  world.Frame();
  EXPECT_TRUE(stoppedInside);
  h->StartRoutine(h->Finish(&finished), "finish");
  world.Frames(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(world.scheduler.PendingRoutines(), 0u);
}

// Caches keyed on the activity version must see every change to what is in play.
TEST(World, ActivityVersionMovesWithEveryChangeToWhatIsInPlay) {
  World world;
  GameObject* parent = world.CreateObject("P");
  GameObject* child = world.CreateObject("C");
  Quiet* quiet = nullptr;
  // The changes run in this order and build on each other: quiet is null until the component is
  // added, and the child is under the parent before the parent is switched. Capturing by reference
  // lets the later steps see the pointer that an earlier one set.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"object made", [&] { world.CreateObject("N"); }},
      {"component added", [&] { quiet = child->AddComponent<Quiet>(); }},
      {"component disabled", [&] { quiet->SetEnabled(false); }},
      {"component enabled", [&] { quiet->SetEnabled(true); }},
      {"parent changed", [&] { child->SetParent(parent); }},
      {"switched off", [&] { parent->SetActive(false); }},
      {"switched on", [&] { parent->SetActive(true); }},
      {"component destroyed", [&] { world.Destroy(quiet); }},
      {"object destroyed", [&] { world.Destroy(child); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    const uint64_t before = world.ActivityVersion();
    change();
    EXPECT_NE(world.ActivityVersion(), before);
  }
}

// Resume returns true while the routine is at a wait and false once it is over. It does not look
// at the time: the second call goes straight past the half second, so the list gets its entry
// without a frame being run.
TEST(World, StepWithoutARoutineOrPastItsEndDoesNotResume) {
  StepRoutine empty{Routine()};
  EXPECT_FALSE(empty.Resume());
  World world;
  auto* w = world.CreateObject("W")->AddComponent<Waiter>();
  StepRoutine ended(w->WaitHalfSecond());
  EXPECT_TRUE(ended.Resume());
  EXPECT_FALSE(ended.Resume());
  EXPECT_FALSE(ended.Resume()) << "an ended step stays ended";
  EXPECT_EQ(w->resumedFrames.size(), 1u);
}

TEST(World, FindByNameAndPathAmongActiveObjects) {
  World world;
  GameObject* cubes = world.CreateObject("Cubes(Clone)");
  GameObject* group = world.CreateObject("G", cubes);
  EXPECT_EQ(world.Find("/Cubes(Clone)/"), cubes);
  EXPECT_EQ(world.Find("Cubes(Clone)/G"), group);
  // A leading slash starts at the roots, and G is a child, so nothing is found. The trailing slash
  // above makes no difference.
  EXPECT_EQ(world.Find("/G"), nullptr);
  cubes->SetActive(false);
  EXPECT_EQ(world.Find("/Cubes(Clone)/"), nullptr);
}

TEST(World, EulerRoundTrip) {
  for (Vec3 e : {Vec3(90, 0, 0), Vec3(0, 180, 90), Vec3(90, 90, 0), Vec3(0, 90, 180)}) {
    Vec3 back = QuatToEuler(EulerToQuat(e));
    Quat a = EulerToQuat(e), b = EulerToQuat(back);
    // Different angles can give the same turn, and a quaternion and its negative are the same
    // rotation, so the turns are compared, by |dot| near 1, and not the angles.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
}

// The frame skips components without per-frame work; those with it keep their creation order
// through additions and destructions.
TEST(World, UpdatesKeepCreationOrderAmongQuietComponents) {
  std::vector<std::string> events;
  World world;
  GameObject* o = world.CreateObject("O");
  o->AddComponent<Quiet>();
  o->AddComponent<Recorder>(&events, "a");
  o->AddComponent<Spawner>(&events);
  GameObject* b = world.CreateObject("B");
  b->AddComponent<Recorder>(&events, "b");
  // These frames let everything start, including the recorder the spawner adds, so only c has its
  // start left for the frame under test.
  world.Frames(3);
  events.clear();
  o->AddComponent<Quiet>();
  world.CreateObject("C")->AddComponent<Recorder>(&events, "c");
  world.Destroy(b);
  // Drops whatever adding c and destroying b wrote, which leaves just the frame's own calls.
  events.clear();
  world.Frame();
  // spawned comes before c because it was made in the first frame and c after the third; b is
  // gone.
  EXPECT_EQ(events, (std::vector<std::string>{"c:Start", "a:Update", "spawned:Update", "c:Update", "a:LateUpdate",
                                              "spawned:LateUpdate", "c:LateUpdate"}));
}

TEST(World, ComponentAddedInStartStartsInTheSamePass) {
  std::vector<std::string> events;
  World world;
  world.CreateObject("O")->AddComponent<Spawner>(&events);
  world.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update",
                                              "spawned:LateUpdate"}));
}

TEST(World, CallerGoesOnInTheFrameItsOwnStepEnds) {
  World world;
  auto* stepper = world.CreateObject("S")->AddComponent<Stepper>();
  stepper->StartRoutine(stepper->Caller(), "Step");
  world.Frames(10, 0.1f);
  stepper->StartRoutine(stepper->Caller(), "Step");  // a second caller beside a finished one
  world.Frames(3, 0.1f);
  stepper->StartRoutine(stepper->Caller(), "Step");  // and one beside a running one
  world.Frames(10, 0.1f);
  // At 0.1 s a frame the half second takes five frames. The callers start after frames 0, 10 and
  // 13, so their steps end in 5, 15 and 18, and the third start leaves the second caller's wait
  // alone although both have the same name.
  EXPECT_EQ(stepper->stepEnded, (std::vector<int64_t>{5, 15, 18}));
  EXPECT_EQ(stepper->callerWent, stepper->stepEnded);
}

// World positions are kept between asks: every change above an object, or a new parent, must show.
TEST(World, WorldPositionFollowsEveryChangeAboveIt) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* mid = world.CreateObject("mid", root);
  GameObject* leaf = world.CreateObject("leaf", mid);
  GameObject* other = world.CreateObject("other");
  other->SetLocalPosition({0.0f, -7.0f, 0.0f});
  leaf->SetLocalPosition({1.0f, 2.0f, 3.0f});
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"root moves", [&] { root->SetLocalPosition({5.0f, 0.0f, 0.0f}); }},
      {"mid turns", [&] { mid->SetLocalEulerAngles({0.0f, 90.0f, 0.0f}); }},
      {"root grows", [&] { root->SetLocalScale({2.0f, 2.0f, 2.0f}); }},
      {"leaf moves", [&] { leaf->SetLocalPosition({-1.0f, 0.5f, 0.0f}); }},
      {"leaf placed in the world", [&] { leaf->SetPosition({4.0f, 4.0f, 4.0f}); }},
      {"leaf changes parent", [&] { leaf->SetParent(other, false); }},
      {"new parent moves", [&] { other->SetLocalPosition({0.0f, 3.0f, 0.0f}); }},
  };
  for (const auto& [what, change] : changes) {
    // Asking first makes the object keep a position, so a change that failed to drop it would show
    // as a stale value below.
    leaf->position();
    change();
    // The expected value goes through the current parent, which is "other" once the leaf has
    // changed parent.
    EXPECT_EQ(leaf->position(), leaf->parent()->TransformPoint(leaf->localPosition())) << what;
  }
}

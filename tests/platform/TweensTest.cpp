/*
 * Runs a World frame by frame and checks when tweens finish, what they write and what becomes of
 * them when they are stopped, their target is destroyed or a callback starts another. Time moves
 * in fixed steps of 1/60 s, so durations turn into exact frame numbers. Mover starts a tween in a
 * chosen phase and logs its completion and each LateUpdate into one list, from which the tests
 * read both frame and order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;

namespace {

// BetweenFrames has no hook in Mover: the test calls Begin itself once the frame is over.
enum class StartIn { BetweenFrames, Update, LateUpdate };

// Starts one move in a chosen phase of the next frame and records the frame and phase it ends in.
struct Mover : Component {
  StartIn phase;
  TweenArgs args;
  std::vector<std::string>* events;
  bool started = false;
  Mover(StartIn p, TweenArgs a, std::vector<std::string>* e) : phase(p), args(std::move(a)), events(e) {}
  void Begin() {
    // The updates run each frame, but the move must be made once.
    if (started) return;
    started = true;
    // Replaces whatever callback came with the arguments. It uses this object, so the Mover must
    // still exist when the tween ends.
    args.onComplete = [this] { events->push_back("done " + std::to_string(world().time.frameCount)); };
    world().tweens.MoveTo(gameObject(), Vec3(1.0f, 0.0f, 0.0f), args);
  }
  void Update() override {
    if (phase == StartIn::Update) Begin();
  }
  void LateUpdate() override {
    if (phase == StartIn::LateUpdate) Begin();
    events->push_back("late " + std::to_string(world().time.frameCount));
  }
};

// Takes the number after the first "done ", so "done 3" gives 3. A tween that never finished gives
// -1, which no case expects.
int64_t FrameOfCompletion(const std::vector<std::string>& events) {
  for (const auto& e : events)
    if (e.rfind("done ", 0) == 0) return std::stoll(e.substr(5));
  return -1;
}

}  // namespace

TEST(Tweens, CompletionFrameFollowsCreationFrameAtFixedStep) {
  struct Case {
    float delay, time;
    int frames;  // frames after the one the tween was made in
  };
  // The frames are (delay + time) * 60 rounded up, and at least one: 0.02 s is 1.2 frames and
  // takes 2, and 0.075 + 0.5 s is 34.5 frames and takes 35. Even a tween of no length waits for
  // the next frame.
  const Case cases[] = {{0.0f, 0.02f, 2}, {0.0f, 0.5f, 30}, {0.075f, 0.5f, 35}, {0.05f, 2.6f, 159},
                        {0.0f, 0.0f, 1},  {0.0f, 1.0f / 60.0f, 1}, {0.0f, 0.075f, 5}};
  for (StartIn phase : {StartIn::BetweenFrames, StartIn::Update, StartIn::LateUpdate}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(phase) << " delay " << c.delay << " time " << c.time);
      World world;
      std::vector<std::string> events;
      GameObject* object = world.CreateObject("Cube");
      auto* mover = object->AddComponent<Mover>(phase, TweenArgs{Ease::EaseOutExpo, c.delay, c.time, {}}, &events);
      world.Frame();  // frame 1: the tween is made in the chosen phase
      // The frame counter still shows 1 here, so all three phases share the same expected frame.
      if (phase == StartIn::BetweenFrames) mover->Begin();
      // The five extra frames let a late completion show its real frame number in the failure.
      world.Frames(c.frames + 5);
      EXPECT_EQ(FrameOfCompletion(events), 1 + c.frames);
      EXPECT_EQ(object->position(), Vec3(1.0f, 0.0f, 0.0f));
    }
  }
}

TEST(Tweens, CallbackArrivesInTheTweenPhaseBeforeLateUpdates) {
  World world;
  std::vector<std::string> events;
  GameObject* object = world.CreateObject("Cube");
  object->AddComponent<Mover>(StartIn::Update, TweenArgs{Ease::Linear, 0.0f, 0.02f, {}}, &events);
  world.Frames(3);
  // The tween is made in the update of frame 1 and does not advance in that frame. Its 0.02 s then
  // need two frames, so it ends in frame 3.
  EXPECT_EQ(events, (std::vector<std::string>{"late 1", "late 2", "done 3", "late 3"}));
}

TEST(Tweens, MoveEndsExactlyOnTargetWhateverTheCurve) {
  for (Ease ease : {Ease::Linear, Ease::EaseInBounce, Ease::EaseOutExpo, Ease::EaseInOutExpo}) {
    SCOPED_TRACE(EaseName(ease));
    World world;
    GameObject* object = world.CreateObject("Cube");
    object->SetPosition({0.3f, 4.0f, -1.0f});
    const Vec3 target(1.3f, -2.7f, 0.1f);
    world.tweens.MoveTo(*object, target, {ease, 0.0f, 0.37f, {}});
    // The move takes 0.37 * 60 = 22.2 frames, so it is under way after 10 and over after 30.
    world.Frames(10);
    EXPECT_NE(object->position(), target);
    world.Frames(20);
    // Compared exactly: adding the full distance to the start could miss the target by a rounding
    // error, so the end must be the target itself.
    EXPECT_EQ(object->position(), target);
    EXPECT_EQ(world.tweens.Count(), 0u);
  }
}

TEST(Tweens, AxisMoveLeavesTheOtherAxesFree) {
  World world;
  GameObject* object = world.CreateObject("Cube");
  object->SetPosition({2.0f, 1.0f, 3.0f});
  world.tweens.MoveTo(*object, Axis::X, 3.0f, {Ease::EaseInOutExpo, 0.0f, 0.1f, {}});
  world.Frame();
  object->SetPosition({object->position().x, 5.0f, 3.0f});  // something else moves it meanwhile
  world.Frames(10);
  // The tween was made while y was 1, so writing back a whole stored position would undo the 5.
  EXPECT_EQ(object->position(), Vec3(3.0f, 5.0f, 3.0f));
}

TEST(Tweens, DelayHoldsTheValueAndTheMoveStartsFromWhereTheObjectIsThen) {
  World world;
  GameObject* object = world.CreateObject("Cube");
  world.tweens.MoveTo(*object, Vec3(0.0f, 0.0f, 10.0f), {Ease::Linear, 0.1f, 0.1f, {}});
  world.Frames(5);  // 5/60 s of the 0.1 s delay
  EXPECT_EQ(object->position(), Vec3(0.0f));
  object->SetPosition({0.0f, 0.0f, 4.0f});
  world.Frame();  // the delay is over: the move starts from z = 4
  EXPECT_NEAR(object->position().z, 4.0f, 1e-4f);
  world.Frames(3);  // half of the move
  // Halfway from 4 to 10. Had the start been taken when the tween was made, at z = 0, this would
  // be 5.
  EXPECT_NEAR(object->position().z, 7.0f, 1e-4f);
  world.Frames(3);
  EXPECT_EQ(object->position(), Vec3(0.0f, 0.0f, 10.0f));
}

TEST(Tweens, EaseCurvesEndpointsMidpointsAndNames) {
  struct Case {
    Ease ease;
    std::string_view name;
    float half;
  };
  // The middle values follow from the curves: easeOutExpo gives 1 - 2^-5 = 0.96875 at one half.
  const Case cases[] = {{Ease::Linear, "linear", 0.5f},
                        {Ease::EaseInBounce, "easeInBounce", 0.234375f},
                        {Ease::EaseOutExpo, "easeOutExpo", 0.96875f},
                        {Ease::EaseInOutExpo, "easeInOutExpo", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    // The formula of easeOutExpo alone reaches only 1 - 2^-10, about 0.999, so the end needs its
    // own case.
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    // Progress outside 0 to 1 is held at the nearer end.
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-6f);
    EXPECT_EQ(EaseName(c.ease), c.name);
    EXPECT_EQ(ParseEase(c.name), c.ease);
  }
  // The names are matched by case, and ParseEase gives no value for an unknown one. EaseNamed
  // below falls back to linear and logs it.
  EXPECT_FALSE(ParseEase("EaseOutExpo"));
  Log::Clear();
  EXPECT_EQ(EaseNamed("spring"), Ease::Linear);
  EXPECT_TRUE(Log::Contains("unknown ease curve \"spring\", playing linear"));
}

TEST(Tweens, PunchSwingsOnOneAxisAndReturnsExactlyToTheStart) {
  struct Case {
    bool scale;
    Axis axis;
    float amount;
  };
  const Case cases[] = {{false, Axis::Z, -0.2f}, {false, Axis::X, 0.2f}, {true, Axis::Y, 0.2f}, {true, Axis::Z, -0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " axis " << static_cast<int>(c.axis));
    World world;
    GameObject* parent = world.CreateObject("Cube");
    parent->SetPosition({3.0f, 0.0f, 2.0f});
    // A child of a moved parent, so that mixing up local and world positions would show.
    GameObject* spot = world.CreateObject("MoveSpot", parent);
    const Vec3 start(0.1f, 0.7f, 1.3f);
    auto read = [&] { return c.scale ? spot->localScale() : spot->localPosition(); };
    c.scale ? spot->SetLocalScale(start) : spot->SetLocalPosition(start);
    bool done = false;
    TweenArgs args{Ease::EaseInBounce, 0.05f, 0.5f, [&] { done = true; }};
    if (c.scale)
      world.tweens.PunchScale(*spot, c.axis, c.amount, args);
    else
      world.tweens.PunchPosition(*spot, c.axis, c.amount, args);
    const int a = static_cast<int>(c.axis);
    float furthest = 0.0f;
    // The limit ends the loop if the callback never comes; the punch itself needs 0.55 s, or 33
    // frames.
    while (!done && world.time.frameCount < 100) {
      world.Frame();
      for (int other = 0; other < 3; ++other) {
        if (other == a) continue;
        // Checked in every frame, since a passing disturbance of another axis would be gone by the
        // end.
        EXPECT_EQ(read()[other], start[other]);
      }
      furthest = std::max(furthest, std::abs(read()[a] - start[a]));
    }
    EXPECT_TRUE(done);
    EXPECT_GT(furthest, 0.05f);
    // The swing stays within the size of the amount, whatever its sign.
    EXPECT_LE(furthest, 0.2f);
    EXPECT_EQ(read(), start);
  }
}

TEST(Tweens, StopAllEndsEveryTweenOfThatObjectSilently) {
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  int calls = 0;
  world.tweens.MoveTo(*a, Vec3(5.0f), {Ease::Linear, 0.0f, 0.2f, [&] { ++calls; }});
  world.tweens.PunchScale(*a, Axis::X, 0.2f, {Ease::Linear, 0.0f, 0.2f, [&] { ++calls; }});
  // Adds 10 where the others add 1, so the total tells whose callbacks ran: 10 means this one
  // alone.
  world.tweens.MoveTo(*b, Vec3(5.0f), {Ease::Linear, 0.0f, 0.2f, [&] { calls += 10; }});
  world.Frames(3);
  Vec3 stoppedAt = a->position();
  world.tweens.StopAll(*a);
  EXPECT_FALSE(world.tweens.IsTweening(*a));
  EXPECT_TRUE(world.tweens.IsTweening(*b));
  world.Frames(20);
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(a->position(), stoppedAt);
  EXPECT_EQ(b->position(), Vec3(5.0f));
}

TEST(Tweens, DestroyedTargetEndsItsTweenWithoutCallback) {
  World world;
  GameObject* cube = world.CreateObject("Cube");
  GameObject* spot = world.CreateObject("MoveSpot", cube);
  int calls = 0;
  world.tweens.MoveTo(*cube, Vec3(1.0f), {Ease::Linear, 0.0f, 0.1f, [&] { ++calls; }});
  world.tweens.PunchPosition(*spot, Axis::Y, 0.2f, {Ease::Linear, 0.0f, 0.1f, [&] { ++calls; }});
  world.Frame();
  // Ends both tweens, as the child is destroyed along with its parent.
  world.Destroy(cube);
  world.Frames(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(world.tweens.Count(), 0u);
}

TEST(Tweens, CallbackMayStartTheNextTweenAndStopOthers) {
  World world;
  GameObject* cube = world.CreateObject("Cube");
  GameObject* other = world.CreateObject("Other");
  std::vector<int64_t> ends;
  Handle<GameObject> target(cube);
  // Would end after 60 frames. The test runs for 70, so a failed stop would show as -1 in the
  // list.
  world.tweens.MoveTo(*other, Vec3(9.0f), {Ease::Linear, 0.0f, 1.0f, [&] { ends.push_back(-1); }});
  world.tweens.MoveTo(*cube, Axis::X, 1.0f, {Ease::Linear, 0.0f, 0.02f, [&] {
                        ends.push_back(world.time.frameCount);
                        // Runs from inside the tween phase, so tweens are removed and added while
                        // that phase is still handling them.
                        world.tweens.StopAll(*other);
                        if (target)
                          world.tweens.MoveTo(*target, Axis::X, 2.0f, {Ease::Linear, 0.0f, 0.02f, [&] {
                                                ends.push_back(world.time.frameCount);
                                              }});
                      }});
  world.Frames(70);
  // The first move needs two frames. The second is made in frame 2, does not advance there and
  // needs two more, so it ends in frame 4.
  EXPECT_EQ(ends, (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(cube->position().x, 2.0f);
}

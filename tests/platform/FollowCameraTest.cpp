/*
 * Checks how the rig turns two axis values into a place and a look for the camera, and back again.
 * The horizontal axis is an angle around the target, and the vertical one runs from 0 at the
 * bottom orbit through 0.5 at the middle to 1 at the top. ForceCameraPosition works the axes out
 * from a place, drags shift them, and the next frame places the camera from them. The last test
 * checks that a resting rig notices a change in what its placement depends on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FollowCamera.h"
#include "platform/World.h"

using engine::FollowCamera;
using engine::Vec3;

// A rig around a target at (1, 1, 1) with the orbits of a 3-cell stage.
class FollowCameraRig : public ::testing::Test {
 protected:
  void SetUp() override {
    target = world.CreateObject("Target");
    target->SetPosition(Vec3(1.0f));
    rig = world.CreateObject("Camera")->AddComponent<FollowCamera>();
    rig->follow = target;
    // An orbit is given as its height relative to the target, then its radius.
    rig->orbits[FollowCamera::kTop] = {7.25f, 4.0f};
    rig->orbits[FollowCamera::kMiddle] = {0.0f, 10.0f};
    rig->orbits[FollowCamera::kBottom] = {-7.25f, 4.0f};
  }

  engine::World world;
  engine::GameObject* target = nullptr;
  FollowCamera* rig = nullptr;
};

TEST_F(FollowCameraRig, ForcedPlaceBecomesTheNearestPointOfTheOrbits) {
  rig->ForceCameraPosition(Vec3(1, 1, -9), engine::Quat(1, 0, 0, 0));
  // The forced place holds at once, before a frame has run. The offset from the target is (0, 0,
  // -10), which is the middle orbit's height 0 and radius 10, hence 0 degrees and 0.5.
  EXPECT_EQ(rig->gameObject().position(), Vec3(1, 1, -9));
  EXPECT_NEAR(rig->xAxis.value, 0.0f, 1e-4f);
  EXPECT_NEAR(rig->yAxis.value, 0.5f, 1e-4f);
  world.Frame();
  // On the middle orbit, straight in front of the target, looking at it.
  EXPECT_LT(glm::length(rig->gameObject().position() - Vec3(1, 1, -9)), 1e-4f);
  EXPECT_LT(glm::length(rig->gameObject().forward() - Vec3(0, 0, 1)), 1e-4f);

  // Above the target on the right: the angle is measured from -z towards +x.
  rig->ForceCameraPosition(Vec3(5, 8.25f, 1), engine::Quat(1, 0, 0, 0));
  // The offset is now (4, 7.25, 0): the top orbit's height and radius, a quarter turn round from
  // the front.
  EXPECT_NEAR(rig->xAxis.value, 90.0f, 1e-3f);
  EXPECT_NEAR(rig->yAxis.value, 1.0f, 1e-4f);
  world.Frame();
  EXPECT_LT(glm::length(rig->gameObject().position() - Vec3(5, 8.25f, 1)), 1e-3f);
  Vec3 towardsTarget = glm::normalize(target->position() - rig->gameObject().position());
  EXPECT_LT(glm::length(rig->gameObject().forward() - towardsTarget), 1e-4f);
}

TEST_F(FollowCameraRig, DragTurnsTheAxesWithinTheirSpeedAndInversion) {
  struct Case {
    float xSpeed, ySpeed;
    bool invertY;
    float dx, dy;  // pixels of drag in one frame
  };
  const Case cases[] = {
      {60.0f, 0.6f, false, 10.0f, 5.0f},
      {60.0f, 0.6f, true, 10.0f, 5.0f},
      {0.0f, 0.0f, false, 10.0f, 5.0f},
  };
  // The finger has to be down for a frame first, since a drag is the difference from its previous
  // position.
  world.input.QueueTouch(0, engine::TouchPhase::Began, {100, 100});
  world.Frame();
  glm::vec2 at{100, 100};
  for (const Case& c : cases) {
    rig->xAxis = {10.0f, c.xSpeed, false};
    rig->yAxis = {0.5f, c.ySpeed, c.invertY};
    // Touches carry absolute positions, so the point moves on from case to case while the axes are
    // reset. Each frame then sees the same drag of 10 by 5 pixels.
    at += glm::vec2(c.dx, c.dy);
    world.input.QueueTouch(0, engine::TouchPhase::Moved, at);
    world.Frame();
    const float dt = world.time.deltaTime;
    EXPECT_NEAR(rig->xAxis.value, 10.0f + c.dx * rig->inputPerPixel * c.xSpeed * dt, 1e-4f);
    // Inversion flips the sign of the vertical change only. With a speed of zero the product
    // vanishes and both axes keep their values.
    EXPECT_NEAR(rig->yAxis.value, 0.5f + (c.invertY ? -1 : 1) * c.dy * rig->inputPerPixel * c.ySpeed * dt, 1e-5f);
  }
}

TEST_F(FollowCameraRig, VerticalAxisStaysBetweenTheOuterOrbits) {
  rig->yAxis = {0.99f, 100.0f, false};
  world.input.QueueTouch(0, engine::TouchPhase::Began, {100, 100});
  world.Frame();
  world.input.QueueTouch(0, engine::TouchPhase::Moved, {100, 300});
  world.Frame();
  // Starting at 0.99, the 200-pixel drag would carry the axis past its end. It stops at exactly 1,
  // so the camera sits at the top orbit's height of 7.25 above the target.
  EXPECT_EQ(rig->yAxis.value, 1.0f);
  EXPECT_NEAR(rig->gameObject().position().y - target->position().y, 7.25f, 1e-4f);
}

namespace {

// Measures the difference component by component. A quaternion and its negation describe the same
// turn but come out 2 apart, so a match here also needs equal signs.
float Apart(engine::Quat a, engine::Quat b) {
  const engine::Quat d = a - b;
  return std::sqrt(glm::dot(d, d));
}

}  // namespace

// A rig standing still leaves the camera where it is; anything the placement is worked out from,
// changed once, has the camera placed again as a rig placing it afresh would.
TEST(FollowCameraStandingStill, IsPlacedAgainWhenAnythingItIsPlacedFromChanges) {
  // Members are initialised in the order they are declared, so the world must stay first and the
  // camera ahead of the rig added to it.
  struct Rig {
    engine::World world;
    engine::GameObject* target = world.CreateObject("Target");
    engine::GameObject* aimedAt = world.CreateObject("AimedAt");
    engine::GameObject* holder = world.CreateObject("Holder");
    engine::GameObject* camera = world.CreateObject("Camera");
    FollowCamera* rig = camera->AddComponent<FollowCamera>();
  };
  struct Case {
    const char* name;
    void (*change)(Rig&);
    bool underHolder = false;
  };
  const Case cases[] = {
      {"angle", [](Rig& r) { r.rig->xAxis.value = 30.0f; }},
      {"vertical", [](Rig& r) { r.rig->yAxis.value = 0.8f; }},
      {"orbits", [](Rig& r) { r.rig->orbits[FollowCamera::kMiddle].radius = 6.0f; }},
      {"aims", [](Rig& r) { r.rig->aims[FollowCamera::kMiddle].screenY = 0.7f; }},
      {"field of view", [](Rig& r) { r.rig->fieldOfView = 60.0f; }},
      {"followed moves", [](Rig& r) { r.target->SetPosition(Vec3(2, 1, 1)); }},
      {"aimed-at moves", [](Rig& r) { r.aimedAt->SetPosition(Vec3(1, 2, 1)); }},
      {"camera moved elsewhere", [](Rig& r) { r.camera->SetPosition(Vec3(9, 9, 9)); }},
      {"camera turned elsewhere", [](Rig& r) { r.camera->SetEulerAngles(Vec3(0, 90, 0)); }},
      {"holder of the camera moves", [](Rig& r) { r.holder->SetPosition(Vec3(0, 3, 0)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps one change from hiding the effect of the next.
    Rig r;
    r.target->SetPosition(Vec3(1.0f));
    r.aimedAt->SetPosition(Vec3(1.0f, 0.0f, 1.0f));
    r.rig->follow = r.target;
    r.rig->lookAt = r.aimedAt;
    r.rig->aims[FollowCamera::kMiddle].screenY = 0.6f;  // the field of view tilts the look
    // The parent is set before the resting frames, so the holder's later move is the single
    // change. It lifts the camera by 3 although no field of the rig was touched.
    if (c.underHolder) r.camera->SetParent(r.holder);
    // These frames let the rig place the camera and come to rest, so that the change has to wake
    // it up.
    r.world.Frames(2);
    c.change(r);
    r.world.Frame();
    // The expected pose is worked out from the rig's present values. A camera left where it was
    // would differ from it.
    EXPECT_LT(glm::length(r.camera->position() - r.rig->CameraPositionNow()), 1e-5f);
    EXPECT_LT(Apart(r.camera->rotation(), r.rig->CameraRotationNow()), 1e-5f);
  }
}

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"

using engine::GameObject;
using engine::Material;
using engine::Vec3;
using Dir = CameraPosition::Dir;

namespace {

std::shared_ptr<Material> Paint(float alpha) {
  auto m = std::make_shared<Material>();
  m->color = {0.5f, 0.6f, 0.7f, alpha};
  return m;
}

}  // namespace

// A viewer watching a followed object at the origin, with six wall holders each holding a body.
class CameraPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    followed = world.CreateObject("Followed");
    viewer = world.CreateObject("Viewer");
    cam = viewer->AddComponent<CameraPosition>();
    cam->objectFollowed = followed;
    cam->smoothSpeed = 0.0f;  // the viewer stays where a test puts it
    GameObject* wall = world.CreateObject("Wall");
    cam->Wall = wall;
    cam->BaseOutMaterial = Paint(1.0f);
    cam->BaseInMaterial = Paint(0.13f);
    for (auto [holder, out, in] : Sides()) {
      GameObject* h = world.CreateObject("Holder", wall);
      cam->*holder = h;
      world.CreateObject("Body", h)->AddComponent<engine::MeshRenderer>();
      cam->*out = Paint(1.0f);
      cam->*in = Paint(0.13f);
    }
  }

  struct Side {
    engine::Handle<GameObject> CameraPosition::*holder;
    CameraPosition::MaterialRef CameraPosition::*out;
    CameraPosition::MaterialRef CameraPosition::*in;
  };
  static std::array<Side, 6> Sides() {
    using C = CameraPosition;
    return {{{&C::FrontWall, &C::FrontOutMaterial, &C::FrontInMaterial},
             {&C::BackWall, &C::BackOutMaterial, &C::BackInMaterial},
             {&C::LeftWall, &C::LeftOutMaterial, &C::LeftInMaterial},
             {&C::RightWall, &C::RightOutMaterial, &C::RightInMaterial},
             {&C::TopWall, &C::TopOutMaterial, &C::TopInMaterial},
             {&C::BottomWall, &C::BottomOutMaterial, &C::BottomInMaterial}}};
  }

  void ViewFrom(Vec3 offset) {
    viewer->SetPosition(followed->position() + offset);
    world.Frame();
  }
  GameObject& Holder(engine::Handle<GameObject> CameraPosition::*holder) { return *(cam->*holder); }
  const std::shared_ptr<Material>& BodyOuter(engine::Handle<GameObject> CameraPosition::*holder) {
    return Holder(holder).children().front()->GetComponent<engine::MeshRenderer>()->materials.front();
  }

  engine::World world;
  GameObject* followed = nullptr;
  GameObject* viewer = nullptr;
  CameraPosition* cam = nullptr;
};

TEST_F(CameraPositionTest, SideFollowsTheHorizontalOffset) {
  struct Case {
    Vec3 offset;
    Dir side;
  };
  const Case cases[] = {
      {{1, 0, 1}, Dir::right},  {{-1, 0, 1}, Dir::left},  {{1, 0, 2}, Dir::up},   {{1, 0, -2}, Dir::down},
      {{5, 3, 0}, Dir::right},  {{-5, 3, 0}, Dir::left},  {{0, 3, 5}, Dir::up},   {{0, 3, -5}, Dir::down},
      {{-1, 0, -2}, Dir::down}, {{-1, 0, 2}, Dir::up},    {{0, 9, 0}, Dir::down},  // straight above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.z);
    CameraPosition::camDir = Dir::right;
    ViewFrom(c.offset);
    EXPECT_EQ(CameraPosition::camDir, c.side);
  }
}

TEST_F(CameraPositionTest, TheWallFacingTheViewerHidesAndTheFarOneStaysNormal) {
  ViewFrom({0, 0, -10});
  EXPECT_FALSE(Holder(&CameraPosition::FrontWall).activeSelf());
  EXPECT_TRUE(Holder(&CameraPosition::BackWall).activeSelf());
  EXPECT_EQ(BodyOuter(&CameraPosition::BackWall), cam->BaseOutMaterial);
  // Side walls at d = 0 are a grazing view too: t = 1, drawn normally.
  EXPECT_EQ(BodyOuter(&CameraPosition::LeftWall), cam->BaseOutMaterial);
  EXPECT_TRUE(Holder(&CameraPosition::TopWall).activeSelf());
}

TEST_F(CameraPositionTest, AWallAtAGrazingAngleFadesThroughItsOwnPair) {
  // d for the front wall is 0.09: t = (0.15 - 0.09) / 0.15 = 0.4.
  const float d = 0.09f;
  ViewFrom({std::sqrt(1.0f - d * d), 0, -d});
  ASSERT_TRUE(Holder(&CameraPosition::FrontWall).activeSelf());
  EXPECT_EQ(BodyOuter(&CameraPosition::FrontWall), cam->FrontOutMaterial);
  EXPECT_NEAR(cam->FrontOutMaterial->color.a, 0.4f, 1e-4f);
  EXPECT_NEAR(cam->FrontInMaterial->color.a, 0.4f * 0.13f, 1e-4f);
  EXPECT_FLOAT_EQ(cam->FrontOutMaterial->color.r, 0.5f);  // the colour stays
  EXPECT_FALSE(Holder(&CameraPosition::RightWall).activeSelf());
}

TEST_F(CameraPositionTest, TopAndBottomFollowTheViewersHeight) {
  struct Case {
    float height;
    bool topShown;
    bool bottomShown;
  };
  const Case cases[] = {{1.6f, false, true}, {0.0f, true, true}, {-1.6f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    ViewFrom({0, c.height, -10});
    EXPECT_EQ(Holder(&CameraPosition::TopWall).activeSelf(), c.topShown);
    EXPECT_EQ(Holder(&CameraPosition::BottomWall).activeSelf(), c.bottomShown);
  }
  ViewFrom({0, 1.2f, -10});  // value 0.12: t = 0.2, faded
  EXPECT_EQ(BodyOuter(&CameraPosition::TopWall), cam->TopOutMaterial);
  EXPECT_NEAR(cam->TopOutMaterial->color.a, 0.2f, 1e-4f);
}

TEST_F(CameraPositionTest, AnInactiveWallHolderLeavesTheWallsButStillSetsTheSide) {
  cam->Wall->SetActive(false);
  ViewFrom({0, 0, -10});
  EXPECT_TRUE(Holder(&CameraPosition::FrontWall).activeSelf());
  EXPECT_EQ(CameraPosition::camDir, Dir::down);
}

TEST_F(CameraPositionTest, FollowStepCoversItsShareOfTheDistance) {
  cam->smoothSpeed = 0.125f;
  cam->offset = {0, 0, 0};
  viewer->SetPosition({8, 0, 0});
  world.Frame();
  EXPECT_NEAR(viewer->position().x, 7.0f, 1e-5f);
  cam->smoothSpeed = 3.0f;  // clamped to 1: there at once
  world.Frame();
  EXPECT_NEAR(viewer->position().x, 0.0f, 1e-5f);
}

// With reduced motion the viewer does not swing after the followed object: it is there at once.
TEST_F(CameraPositionTest, WithReducedMotionTheViewerKeepsUpAtOnce) {
  GameObject* owner = world.CreateObject("DataManager");
  DataManager* data = owner->AddComponent<DataManager>();
  world.Frame();  // it reads the preferences as it starts
  data->access.reducedMotion = true;
  cam->smoothSpeed = 0.125f;
  viewer->SetPosition({8, 0, 0});
  world.Frame();
  EXPECT_NEAR(viewer->position().x, 0.0f, 1e-5f);
  world.Destroy(owner);
  world.Frame();
}

// The walls are worked out again only when what they stand on changes: a viewer holding still must
// still see a hidden wall shown by another hand hidden again, and a new pair of materials taken up.
TEST_F(CameraPositionTest, AViewerHoldingStillStillMendsTheWallsChangedElsewhere) {
  const float d = 0.09f;
  ViewFrom({std::sqrt(1.0f - d * d), 0, -d});
  ASSERT_FALSE(Holder(&CameraPosition::RightWall).activeSelf());
  Holder(&CameraPosition::RightWall).SetActive(true);
  world.Frame();
  EXPECT_FALSE(Holder(&CameraPosition::RightWall).activeSelf());
  cam->FrontOutMaterial = Paint(1.0f);
  cam->FrontInMaterial = Paint(1.0f);
  world.Frame();
  EXPECT_EQ(BodyOuter(&CameraPosition::FrontWall), cam->FrontOutMaterial);
  EXPECT_NEAR(cam->FrontInMaterial->color.a, 0.4f * 0.13f, 1e-4f);
  cam->dotValue = 0.05f;  // the front wall now counts as facing the viewer: 0.09 is past 0.05
  world.Frame();
  EXPECT_FALSE(Holder(&CameraPosition::FrontWall).activeSelf());
}

namespace {

// Adds a rig to the viewer from within the frame's updates: it starts only in the next frame.
class AddsRigDuringTheFrame : public engine::Component {
 public:
  GameObject* viewer = nullptr;
  void Update() override {
    if (viewer->GetComponent<engine::FollowCamera>()) return;
    viewer->AddComponent<engine::FollowCamera>();
  }
};

}  // namespace

// The rig's orbit placement right after the follow step overwrites it, so the step is left out then;
// whenever the rig does not place the camera after it, the step is taken as ever.
TEST(CameraPositionUnderARig, TheFollowStepGivesWayOnlyToARigPlacingTheCameraAfterIt) {
  enum class Rig { PlacingAfter, Disabled, NotStartedYet, AddedBefore, Destroyed };
  struct Case {
    const char* name;
    Rig rig;
    Vec3 drawn;
  };
  // The step covers half the way from (8, 0, 0) to the followed object at the origin; the rig places the
  // camera on its middle orbit, at (0, 2.5, -3).
  const Case cases[] = {
      {"placing after", Rig::PlacingAfter, {0.0f, 2.5f, -3.0f}},
      {"disabled", Rig::Disabled, {4.0f, 0.0f, 0.0f}},
      {"not started yet", Rig::NotStartedYet, {4.0f, 0.0f, 0.0f}},
      {"added before", Rig::AddedBefore, {0.0f, 1.25f, -1.5f}},
      {"destroyed", Rig::Destroyed, {4.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    GameObject* followed = world.CreateObject("Followed");
    GameObject* viewer = world.CreateObject("Viewer");
    auto addRig = [&] {
      auto* rig = viewer->AddComponent<engine::FollowCamera>();
      rig->follow = followed;
      return rig;
    };
    engine::FollowCamera* rig = c.rig == Rig::AddedBefore ? addRig() : nullptr;
    auto* cam = viewer->AddComponent<CameraPosition>();
    cam->objectFollowed = followed;
    cam->smoothSpeed = 0.5f;
    if (c.rig == Rig::AddedBefore) viewer->AddComponent<engine::Camera>();  // the rig is not what comes next
    if (c.rig != Rig::AddedBefore && c.rig != Rig::NotStartedYet) rig = addRig();
    world.Frame();
    if (c.rig == Rig::NotStartedYet)
      world.CreateObject("Builder")->AddComponent<AddsRigDuringTheFrame>()->viewer = viewer;
    if (rig && c.rig == Rig::Disabled) rig->SetEnabled(false);
    if (rig && c.rig == Rig::Destroyed) world.Destroy(rig);
    viewer->SetPosition({8.0f, 0.0f, 0.0f});
    world.Frame();
    EXPECT_LT(glm::length(viewer->position() - c.drawn), 1e-5f);
  }
}

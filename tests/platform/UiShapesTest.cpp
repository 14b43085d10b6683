// Widgets placed on screens of different shapes, and the 3D view fitted to a free rectangle.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/Render.h"
#include "platform/SceneFraming.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"

using namespace engine;

namespace {

// Reads the layout straight from UiRect and PlaceOnScreen without running a frame. The screen size
// is an argument, so one widget can be measured on several shapes in the same test.
class UiShapesTest : public testing::Test {
 protected:
  // Hands back the RectTransform rather than the object, so a test can go on to set its portrait
  // placement, fitting or insets.
  RectTransform& Placed(GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject& object = *world.CreateObject("Widget", &parent);
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->anchoredPosition = position;
    rect->size = size;
    return *rect;
  }

  static void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  }

  World world;
  // Made from world as the fixture is constructed, so world has to be declared before it.
  GameObject* root = world.CreateObject("Canvas");
};

TEST_F(UiShapesTest, TheShortSideHoldsTheSameUnitsEitherWayUp) {
  EXPECT_FLOAT_EQ(PixelsPerUnit({1920, 1080}), 1.0f);
  EXPECT_FLOAT_EQ(PixelsPerUnit({2560, 1080}), 1.0f);
  EXPECT_FLOAT_EQ(PixelsPerUnit({1080, 1920}), 1.0f);
  // The shorter side decides the scale: 600 pixels hold 1080 units, so a unit is about 0.56
  // pixels.
  EXPECT_FLOAT_EQ(PixelsPerUnit({800, 600}), 600.0f / 1080.0f);
  EXPECT_TRUE(IsPortrait({720, 1280}));
  EXPECT_FALSE(IsPortrait({1280, 720}));
}

TEST_F(UiShapesTest, AWidgetAnchoredToACornerKeepsItsDistanceFromItAtAnyShape) {
  // Anchor {1, 1} is the screen's maximum corner. At 1920 × 1080 the centre is at 1920 - 100 =
  // 1820 and 1080 - 70 = 1010, and only the x changes with the width.
  GameObject& pause = Placed(*root, {1, 1}, {-100, -70}, {100, 100}).gameObject();
  ExpectNear(UiRect(pause, {1920, 1080}).Center(), {1820, 1010});
  ExpectNear(UiRect(pause, {2560, 1080}).Center(), {2460, 1010});
  ExpectNear(UiRect(pause, {1440, 1080}).Center(), {1340, 1010});
  // Half the pixels to a unit: half as far from the corner, half the size.
  const ScreenRect small = UiRect(pause, {540, 960});
  ExpectNear(small.Center(), {490, 925});
  ExpectNear(small.Size(), {50, 50});
}

TEST_F(UiShapesTest, APortraitScreenTakesThePortraitPlaceAndALandscapeOneTheOther) {
  RectTransform& steps = Placed(*root, {0, 0.5f}, {140, 300}, {200, 50});
  // The portrait placement replaces the anchor as well as the position. Landscape gives y = 540 +
  // 300 = 840 from the middle of the left edge; portrait gives 1920 - 170 = 1750 from its end.
  steps.portrait = RectPlacement{{140, -170}, {200, 50}, {0, 1}, glm::vec4(0.0f)};
  ExpectNear(UiRect(steps.gameObject(), {1920, 1080}).Center(), {140, 840});
  ExpectNear(UiRect(steps.gameObject(), {1080, 1920}).Center(), {140, 1750});
}

TEST_F(UiShapesTest, AWindowTooLargeForTheScreenShrinksWithAllItHolds) {
  RectTransform& window = Placed(*root, {0.5f, 0.5f}, {0, 0}, {1300, 900});
  // Fitting only ever matters here on the portrait screen, where the 1300 units of width exceed
  // the 1080 there are. The height of 900 fits on both.
  window.fitInside = true;
  GameObject& button = Placed(window.gameObject(), {0.5f, 0.5f}, {400, -300}, {200, 80}).gameObject();
  // Fits at 16:9: unchanged.
  EXPECT_FLOAT_EQ(PlaceOnScreen(window.gameObject(), {1920, 1080}).rect.Size().x, 1300.0f);
  EXPECT_FLOAT_EQ(PlaceOnScreen(button, {1920, 1080}).pixelsPerUnit, 1.0f);
  // A 1080-unit-wide portrait screen: the window and all in it shrink alike, a margin left.
  const float k = (1080.0f - 2 * kFitMargin) / 1300.0f;
  const UiPlace shrunk = PlaceOnScreen(window.gameObject(), {1080, 1920});
  EXPECT_NEAR(shrunk.rect.Size().x, 1300.0f * k, 1e-3f);
  EXPECT_NEAR(shrunk.rect.min.x, kFitMargin, 1e-3f);
  const UiPlace inside = PlaceOnScreen(button, {1080, 1920});
  EXPECT_NEAR(inside.pixelsPerUnit, k, 1e-5f);
  // The button's offset shrinks by the same factor as its size, measured from the window's centre
  // at (540, 960), so it keeps its place within the window.
  ExpectNear(inside.rect.Center(), glm::vec2(540, 960) + glm::vec2(400, -300) * k);
  ExpectNear(inside.rect.Size(), glm::vec2(200, 80) * k);
}

TEST_F(UiShapesTest, AFillingWidgetHasItsEdgesMovedInByItsInsets) {
  RectTransform& area = Placed(*root, {0.5f, 0.5f}, {0, 0}, {10, 10});
  // Filling the parent makes the anchor, position and size given above irrelevant; the odd size of
  // 10 × 10 would show if it were still used.
  area.fillParent = true;
  // The order is minimum x, minimum y, maximum x, maximum y. At 2560 × 1080 the far edges are 2560
  // - 300 = 2260 and 1080 - 170 = 910.
  area.insets = {290, 20, 300, 170};
  // Only the insets are given, and the widget still fills its parent in portrait: its far edges
  // are 1080 - 20 = 1060 and 1920 - 370 = 1550.
  area.portrait = RectPlacement{.insets = {20, 330, 20, 370}};
  const ScreenRect wide = UiRect(area.gameObject(), {2560, 1080});
  ExpectNear(wide.min, {290, 20});
  ExpectNear(wide.max, {2260, 910});
  const ScreenRect tall = UiRect(area.gameObject(), {1080, 1920});
  ExpectNear(tall.min, {20, 330});
  ExpectNear(tall.max, {1060, 1550});
}

TEST_F(UiShapesTest, AGridTakesItsPortraitColumnsOnAPortraitScreen) {
  RectTransform& area = Placed(*root, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
  auto* grid = area.gameObject().AddComponent<GridLayout>();
  grid->columns = 6;
  grid->portraitColumns = 4;
  grid->cellSize = {100, 100};
  grid->spacing = {0, 0};
  GameObject* cells[5];
  for (GameObject*& cell : cells) cell = world.CreateObject("Cell", &area.gameObject());
  // Five in one row of six; in the portrait grid the fifth starts a second row.
  EXPECT_FLOAT_EQ(UiRect(*cells[4], {1920, 1080}).min.y, UiRect(*cells[0], {1920, 1080}).min.y);
  // With four columns, index 4 falls in row 1, column 0. That is one cell height of 100 lower,
  // with no spacing to add, and at the same x as the first cell.
  EXPECT_FLOAT_EQ(UiRect(*cells[4], {1080, 1920}).min.y, UiRect(*cells[0], {1080, 1920}).min.y - 100.0f);
  EXPECT_FLOAT_EQ(UiRect(*cells[4], {1080, 1920}).min.x, UiRect(*cells[0], {1080, 1920}).min.x);
}

// A camera ten units from a box of side 2 at the origin, looking at it along +z.
class FramedViewTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject& eye = *world.CreateObject("Camera");
    eye.SetPosition({0, 0, -10});
    eye.SetRotation(glm::quatLookAtLH(Vec3(0, 0, 1), Vec3(0, 1, 0)));
    camera = eye.AddComponent<Camera>();
    camera->fieldOfView = 40.0f;
    camera->framed = true;
    camera->framedMin = Vec3(-1.0f);
    camera->framedMax = Vec3(1.0f);
  }

  // Gives the smallest screen rectangle around the projected corners of the framed box. It starts
  // inside out, with a huge minimum and a hugely negative maximum, so the first corner sets both.
  ScreenRect Seen(glm::vec2 screen, const ScreenRect& free) const {
    const SceneView view = FramedView(*camera, screen, free);
    ScreenRect seen{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const Vec3& corner : FramedCorners(*camera)) {
      const glm::vec2 point = OnScreen(view, screen, corner).value();
      seen.min = glm::min(seen.min, point);
      seen.max = glm::max(seen.max, point);
    }
    return seen;
  }

  World world;
  Camera* camera = nullptr;
};

TEST_F(FramedViewTest, TheBoxIsCentredInTheFreeAreaAndShrunkOnlyWhereItWouldNotFit) {
  const glm::vec2 screen{1000, 1000};
  // Roomy: the field of view over the screen's height decides the size.
  const ScreenRect roomy{{100, 100}, {900, 900}};
  const ScreenRect large = Seen(screen, roomy);
  EXPECT_NEAR(large.Center().x, 500.0f, 0.5f);
  EXPECT_NEAR(large.Center().y, 500.0f, 0.5f);
  // A narrow strip off the middle: fitted to its width, centred in it.
  const ScreenRect strip{{600, 200}, {800, 900}};
  const ScreenRect narrow = Seen(screen, strip);
  EXPECT_NEAR(narrow.Center().x, 700.0f, 0.5f);
  EXPECT_NEAR(narrow.Center().y, 550.0f, 0.5f);
  // In the roomy area the box is about 305 pixels wide: its near face is 9 units away, and 1 / (9
  // × tan 20°) is about 0.31 of the height. That exceeds the strip's 200, so the width sets the
  // limit and height is left over.
  EXPECT_NEAR(narrow.Size().x, 200.0f, 0.5f);
  EXPECT_LT(narrow.Size().y, 700.0f);
  EXPECT_LT(narrow.Size().x, large.Size().x);
}

TEST_F(FramedViewTest, ComingNearerThanTheFramingDistanceEnlargesTheBox) {
  const glm::vec2 screen{1000, 600};
  const ScreenRect free{{200, 0}, {800, 600}};
  // With the distance fixed, the fit is worked out for 10 units away and not for wherever the
  // camera is, so moving closer can enlarge the box instead of being fitted away.
  camera->framedDistance = 10.0f;
  const ScreenRect rest = Seen(screen, free);
  camera->gameObject().SetPosition({0, 0, -6});
  const ScreenRect near = Seen(screen, free);
  // The near face goes from 9 units away to 5, which enlarges it about 1.8 times, well over the
  // 1.3 asked for.
  EXPECT_GT(near.Size().y, rest.Size().y * 1.3f);
  EXPECT_NEAR(near.Center().x, 500.0f, 1.0f);
}

TEST_F(FramedViewTest, AnUnframedCameraLooksThroughTheMiddleOfTheScreen) {
  camera->framed = false;
  // The free rectangle's centre is (200, 150). The origin landing at (800, 450) shows that the
  // rectangle has no effect once framed is off.
  const SceneView view = FramedView(*camera, {1600, 900}, {{0, 0}, {400, 300}});
  const glm::vec2 centre = OnScreen(view, {1600, 900}, Vec3(0.0f)).value();
  EXPECT_NEAR(centre.x, 800.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 450.0f, 1e-2f);
}

}  // namespace

/*
 * Checks the camera's turn from one side to the next in two parts: the choice of the target angle,
 * and the stepping towards it over time. Start sets the target, Step returns the new angle or
 * nothing when no turn is under way, and the turn ends by itself on the target. Callers feed each
 * returned angle into the next Step.
 */
#include <gtest/gtest.h>

#include "NamedCases.h"
#include "mechanics/SideOrbit.h"

namespace {

using named_cases::PrintTo;

struct NextSideCase {
  const char* name;
  float angle;
  int sides;
  float next;
};

class SideOrbitNextSide : public testing::TestWithParam<NextSideCase> {};

// The angle is first taken to the nearest multiple of 90, then moved by the sides and wrapped into
// 0 up to 360: 300 counts as 270, and one side on is 360, so 0.
TEST_P(SideOrbitNextSide, GoesFromTheSideTheAngleLiesOnToTheMiddleOfTheOneBeside) {
  const NextSideCase& c = GetParam();
  EXPECT_EQ(SideOrbit::NextSide(c.angle, c.sides), c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, SideOrbitNextSide,
                         testing::Values(NextSideCase{"RightFromTheMiddleOfASide", 0.0f, 1, 90.0f},
                                         NextSideCase{"LeftFromTheMiddleOfASideWraps", 0.0f, -1, 270.0f},
                                         NextSideCase{"RightFromJustLeftOfZero", 350.0f, 1, 90.0f},
                                         NextSideCase{"LeftFromJustLeftOfZero", 350.0f, -1, 270.0f},
                                         NextSideCase{"RightAcrossTheTopWraps", 300.0f, 1, 0.0f},
                                         NextSideCase{"NearADiagonalFromTheNearerSide", 44.0f, -1, 270.0f},
                                         NextSideCase{"PastADiagonalFromTheNextSide", 46.0f, 1, 180.0f},
                                         NextSideCase{"AnAngleBelowZero", -100.0f, 1, 0.0f},
                                         NextSideCase{"TwoSides", 90.0f, 2, 270.0f}),
                         named_cases::ByName());

TEST(SideOrbit, TurnsTheShortWayAndEndsOnTheMiddleExactly) {
  SideOrbit orbit;
  EXPECT_FALSE(orbit.Step(10.0f, 0.1f)) << "no turn under way";
  orbit.Start(0.0f, -1);
  float angle = 0.0f;
  // The speed is 360 degrees a second, so 0.1 s takes 36 off: 0 wraps to 324, then 288. Only 18
  // remain after that, and the last step lands on 270 instead of passing it.
  angle = *orbit.Step(angle, 0.1f);
  EXPECT_NEAR(angle, 324.0f, 1e-3f) << "down through 0, not up through 180";
  angle = *orbit.Step(angle, 0.1f);
  EXPECT_NEAR(angle, 288.0f, 1e-3f);
  EXPECT_EQ(*orbit.Step(angle, 0.1f), 270.0f);
  EXPECT_FALSE(orbit.turning());
}

TEST(SideOrbit, ASecondPressGoesOnFromWhereTheTurnWasHeading) {
  SideOrbit orbit;
  orbit.Start(0.0f, 1);
  // An eighth of a second gives 45, on the diagonal. The second press counts from 90, the side
  // being turned to, and so ends at 180.
  const float halfway = *orbit.Step(0.0f, 0.125f);
  orbit.Start(halfway, 1);
  float angle = halfway;
  for (int frame = 0; frame < 60 && orbit.turning(); ++frame) angle = *orbit.Step(angle, 1.0f / 60.0f);
  EXPECT_EQ(angle, 180.0f);
  orbit.Start(angle, 1);
  orbit.Stop();
  EXPECT_FALSE(orbit.Step(angle, 0.1f)) << "a finger on the camera stops the turn";
}

}  // namespace

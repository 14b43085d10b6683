/*
 * Checks that the enums and their name tables agree in both directions. A name's place in
 * EnumNames is the number of its value, so ToString and Parse must undo each other. Moving a table
 * entry changes what a stored number or name means, which the fixed numbers below would reveal.
 */
#include <gtest/gtest.h>

#include "data/Enums.h"

namespace {

// Every declared value survives ToString then Parse; names are distinct and non-empty.
template <NamedEnum E>
void ExpectRoundTrip() {
  const auto& names = EnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    // The index serves as the value, so the enums must count up from 0 without gaps. If two
    // entries had the same name, Parse could return the right value for only one of them and the
    // other would fail.
    auto value = static_cast<E>(i);
    EXPECT_FALSE(ToString(value).empty()) << i;
    EXPECT_EQ(Parse<E>(ToString(value)), value) << names[i];
  }
}

}  // namespace

TEST(Enums, EveryNameRoundTrips) {
  ExpectRoundTrip<CubeType>();
  ExpectRoundTrip<CubeDirection>();
  ExpectRoundTrip<EventName>();
  ExpectRoundTrip<EventType>();
  ExpectRoundTrip<RandomCubeType>();
  ExpectRoundTrip<DevelopmentMode>();
  ExpectRoundTrip<ControlKeys>();
  ExpectRoundTrip<Language>();
}

// Names feed resource paths and preference values, so the numbers behind them must not shift.
TEST(Enums, NamesSitAtTheirDeclaredValues) {
  EXPECT_EQ(EnumNames<CubeType>::names.size(), 17u);
  EXPECT_EQ(ToString(CubeType::Gold), "Gold");
  EXPECT_EQ(ToString(static_cast<CubeType>(8)), "Obastacle");
  EXPECT_EQ(ToString(static_cast<CubeType>(11)), "Portal");
  EXPECT_EQ(ToString(static_cast<CubeType>(16)), "WoodNew");
  EXPECT_EQ(ToString(static_cast<CubeDirection>(4)), "FRONT");
  EXPECT_EQ(ToString(static_cast<EventName>(5)), "GcodeEndPoint");
  EXPECT_EQ(ToString(static_cast<EventType>(1)), "Group");
  EXPECT_EQ(ToString(static_cast<RandomCubeType>(4)), "Obastacle");
  EXPECT_EQ(ToString(static_cast<DevelopmentMode>(1)), "InnerTest_cloud");
  EXPECT_EQ(ToString(static_cast<ControlKeys>(7)), "ShowStep");
  EXPECT_EQ(ToString(static_cast<Language>(0)), "en");
  EXPECT_EQ(ToString(static_cast<Language>(2)), "Schinese");
}

// Every RandomCubeType name is also a CubeType name (both are used as kind resource paths).
TEST(Enums, RandomCubeTypeNamesAreCubeTypeNames) {
  for (std::string_view name : EnumNames<RandomCubeType>::names) EXPECT_TRUE(Parse<CubeType>(name)) << name;
}

TEST(Enums, UndeclaredValuesAndUnknownNames) {
  // The 17 names cover 0 to 16, so 17 and -1 lie just outside the table and give an empty name.
  EXPECT_EQ(ToString(static_cast<CubeType>(17)), "");
  EXPECT_EQ(ToString(static_cast<CubeType>(-1)), "");
  EXPECT_FALSE(IsDeclared(static_cast<Language>(3)));
  EXPECT_FALSE(Parse<CubeType>("gold"));  // case-sensitive
  EXPECT_FALSE(Parse<CubeType>("Obstacle"));
  EXPECT_FALSE(Parse<Language>(""));
}

TEST(Enums, DirectionVectors) {
  struct Case {
    int32_t direction;
    glm::vec3 step;
  };
  // Opposite directions are neighbours: 2 steps to -x and 3 to +x. Both 6 and -1 give a zero step.
  const Case cases[] = {{0, {0, 1, 0}},  {1, {0, -1, 0}}, {2, {-1, 0, 0}}, {3, {1, 0, 0}},
                        {4, {0, 0, -1}}, {5, {0, 0, 1}},  {6, {0, 0, 0}},  {-1, {0, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(DirectionVector(static_cast<CubeDirection>(c.direction)), c.step) << c.direction;
}

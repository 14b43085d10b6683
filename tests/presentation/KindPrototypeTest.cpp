#include <gtest/gtest.h>

#include <string>

#include "data/Enums.h"
#include "platform/Resources.h"

// Every kind has its prototype under "CubeData/<name>" with the permissions play relies on.
TEST(KindPrototype, EveryKindShipsWithItsPermissions) {
  struct Permissions {
    bool canMove, canRemoved, canSpin;
  };
  // Indexed by CubeType.
  const Permissions expected[] = {
      {true, true, false},    // Gold
      {true, true, false},    // LimitGoldM
      {false, true, false},   // LimitGoldCM
      {false, false, false},  // FinishingPoint
      {true, false, false},   // Fire
      {true, true, false},    // Water
      {false, true, false},   // Wood
      {false, false, true},   // Soil
      {false, true, true},    // Obastacle
      {false, true, false},   // Blockwood
      {false, true, true},    // Grimy
      {false, false, false},  // Portal
      {false, false, false},  // LaserTrap
      {false, false, false},  // TestCube
      {false, false, false},  // FireNew
      {false, true, false},   // WaterNew
      {false, true, false},   // WoodNew
  };
  const auto& names = EnumNames<CubeType>::names;
  ASSERT_EQ(std::size(expected), names.size());
  for (size_t kind = 0; kind < names.size(); ++kind) {
    std::string name(names[kind]);
    auto data = engine::Resources::LoadData("CubeData/" + name);
    ASSERT_TRUE(data) << name;
    EXPECT_EQ(data->value("cubeType", -1), static_cast<int>(kind)) << name;
    EXPECT_EQ(data->value("canMove", !expected[kind].canMove), expected[kind].canMove) << name;
    EXPECT_EQ(data->value("canRemoved", !expected[kind].canRemoved), expected[kind].canRemoved) << name;
    EXPECT_EQ(data->value("canSpin", !expected[kind].canSpin), expected[kind].canSpin) << name;
    EXPECT_FALSE(data->value("description", std::string()).empty()) << name;
  }
}

/*
 * Checks two rules of the renderers' data: materials are shared by pointer between renderers, and
 * a line makes room for the points set on it.
 */
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "platform/World.h"

using namespace engine;

TEST(Render, SharedMaterialChangesEveryRendererUsingIt) {
  World world;
  auto* wallA = world.CreateObject("WallA")->AddComponent<MeshRenderer>();
  auto* wallB = world.CreateObject("WallB")->AddComponent<MeshRenderer>();
  auto fading = std::make_shared<Material>();
  // Both lists hold the same object, so a change made through wallA must show through wallB.
  wallA->materials = {fading};
  wallB->materials = {fading};
  wallA->material().color.a = 0.13f;
  EXPECT_EQ(wallB->material().color, glm::vec4(1.0f, 1.0f, 1.0f, 0.13f));

  wallA->materials.clear();
  EXPECT_EQ(wallA->material().color, glm::vec4(1.0f));  // a fresh material, not a crash
}

TEST(Render, LineRendererGrowsToThePointSetAndScalesItsTexture) {
  World world;
  auto* line = world.CreateObject("Laser")->AddComponent<LineRenderer>();
  // Setting index 1 on an empty line makes two points, with the skipped one at the origin.
  line->SetPosition(1, {0.0f, 0.0f, 5.0f});
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_EQ(line->points[0], Vec3(0.0f));
  line->SetPosition(0, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(line->points, (std::vector<Vec3>{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 5.0f}}));

  // A texture whose scale was never set reads as 1.
  EXPECT_EQ(line->material().TextureScale("_Noise"), glm::vec2(1.0f));
  line->SetTextureScale("_MainTex", {2.5f, 1.0f});
  EXPECT_EQ(line->material().TextureScale("_MainTex"), glm::vec2(2.5f, 1.0f));
}

/*
 * Breaks an object with a mesh into pieces, lets the world run, and checks that they spread and
 * fade while the source's shared material is untouched. An object without a mesh is the empty
 * case.
 */
#include <gtest/gtest.h>

#include "platform/MeshFracture.h"
#include "platform/Render.h"
#include "platform/World.h"

using engine::GameObject;
using engine::Vec3;

TEST(MeshFracture, PiecesFlyApartFadeAndLeaveTheSourceAlone) {
  engine::World world;
  GameObject* container = world.CreateObject("Fragments");
  GameObject* visual = world.CreateObject("Visual");
  visual->SetPosition({2, 3, 4});
  visual->SetLocalScale(Vec3(0.9f));
  auto* renderer = visual->AddComponent<engine::MeshRenderer>();
  renderer->material().color = {1, 0.5f, 0, 1};
  auto shared = renderer->materials.front();
  const engine::MeshFracture effect;

  std::vector<GameObject*> pieces = effect.Fracture(*visual, container);
  // Eight pieces at half the source's scale, 0.45 against 0.9, make two along each axis.
  ASSERT_EQ(pieces.size(), 8u);
  EXPECT_EQ(container->childCount(), 8u);
  // The source stays in the world with its renderer switched off.
  EXPECT_FALSE(renderer->enabled());
  std::vector<float> startDistance;
  for (GameObject* piece : pieces) {
    EXPECT_EQ(piece->parent(), container);
    EXPECT_EQ(piece->localScale(), Vec3(0.45f));
    startDistance.push_back(glm::length(piece->position() - visual->position()));
  }

  // Broken once: a second break finds nothing left to break.
  EXPECT_TRUE(effect.Fracture(*visual, container).empty());

  world.Frames(6);
  for (size_t i = 0; i < pieces.size(); ++i)
    EXPECT_GT(glm::length(pieces[i]->position() - visual->position()), startDistance[i]);
  // The condition is constantly false, so the world runs for the full time, a little past the
  // fade. The pieces still exist afterwards, fully transparent.
  world.RunUntil([] { return false; }, effect.fadeTime + 0.05f);
  for (GameObject* piece : pieces) EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->material().color.a, 0.0f);
  // Each piece fades its own copy; the shared material keeps its colour.
  EXPECT_EQ(shared->color, glm::vec4(1, 0.5f, 0, 1));
}

TEST(MeshFracture, ObjectWithoutMeshBreaksIntoNothing) {
  engine::World world;
  GameObject* empty = world.CreateObject("Empty");
  EXPECT_TRUE(engine::MeshFracture().Fracture(*empty, nullptr).empty());
  // The one root is the object itself: nothing was spawned, and a null container did no harm.
  EXPECT_EQ(world.Roots().size(), 1u);
}

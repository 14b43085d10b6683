/*
 * Makes copies of the particle effect templates through ParticleManager or World::Instantiate and
 * follows each copy until it removes itself. The fixture registers the templates, lets the manager
 * take them up, and clears the shared template store after each test. Handles tell when a copy is
 * gone, since they turn false once their object is destroyed. The tests step the world's frames,
 * so lifetimes are measured in engine time.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "presentation/ParticleManager.h"
#include "presentation/ParticleUtility.h"

using engine::GameObject;
using engine::Handle;
using engine::Log;

class ParticleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    // Registering comes first, so the templates exist when the manager assigns them to its fields.
    ParticleManager::RegisterEffectTemplates();
    manager = world.CreateObject("Particles")->AddComponent<ParticleManager>();
    manager->AssignEffectTemplates();
  }
  void TearDown() override { engine::Resources::ClearTemplates(); }

  // Frames until the object is gone; the seconds that took, or -1 after `limit` seconds.
  float SecondsUntilGone(Handle<GameObject> copy, float limit) {
    double start = world.time.time;
    // The -1 on a timeout is below any real duration, so callers' lower bounds fail when a copy
    // never goes away.
    return world.RunUntil([&] { return !copy; }, limit) ? static_cast<float>(world.time.time - start) : -1.0f;
  }

  engine::World world;
  ParticleManager* manager = nullptr;
};

TEST_F(ParticleManagerTest, TableHoldsTheThreeEffectsInOrder) {
  ASSERT_EQ(manager->particleDict.size(), 3u);
  EXPECT_EQ(manager->particleDict[0].first, "Explosion");
  EXPECT_EQ(manager->particleDict[1].first, "ExplosionToFire");
  EXPECT_EQ(manager->particleDict[2].first, "MagicRune");
  EXPECT_EQ(manager->Effect("Explosion"), manager->explosion);
  EXPECT_EQ(manager->Effect("ExplosionToFire"), manager->explosionToFire);
  EXPECT_EQ(manager->Effect("MagicRune"), manager->magicrunes);
  EXPECT_EQ(ParticleManager::instance.get(), manager);
  // The first manager is still alive here: the newest one takes over the shared instance.
  auto* later = world.CreateObject("Later")->AddComponent<ParticleManager>();
  EXPECT_EQ(ParticleManager::instance.get(), later);
}

TEST_F(ParticleManagerTest, EveryEffectRemovesItselfWhenItStops) {
  for (const auto& [name, field] : manager->particleDict) {
    GameObject* copy = manager->CreateParticle({1.0f, 2.0f, 3.0f}, name);
    ASSERT_TRUE(copy) << name;
    EXPECT_EQ(copy->name, name + "(Clone)");
    EXPECT_EQ(copy->position(), engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->parent(), nullptr);
    auto* effect = copy->GetComponent<engine::ParticleEffect>();
    ASSERT_TRUE(effect) << name;
    // Read now, because the copy and its effect no longer exist once the wait below is over.
    float duration = effect->duration;
    EXPECT_GT(duration, 0.0f) << name;
    float took = SecondsUntilGone(copy, 10.0f);
    EXPECT_GE(took, duration) << name;
    // The 0.05 s allows about three frames of 1/60 s for noticing the stop and removing the
    // object.
    EXPECT_LE(took, duration + 0.05f) << name;
  }
}

TEST_F(ParticleManagerTest, NoNameOrUnknownNameMakesNothing) {
  // The count shows that a refused name leaves no half-made object behind. An empty name is
  // refused silently, an unknown one with a log line.
  size_t before = world.ObjectCount();
  EXPECT_EQ(manager->CreateParticle({0, 0, 0}, ""), nullptr);
  EXPECT_TRUE(Log::Lines().empty());
  EXPECT_EQ(manager->CreateParticle({0, 0, 0}, "Fireworks"), nullptr);
  EXPECT_TRUE(Log::Contains("no particle effect \"Fireworks\""));
  EXPECT_EQ(world.ObjectCount(), before);
}

TEST_F(ParticleManagerTest, TwoCopiesOfOneFrameLiveIndependently) {
  Handle<GameObject> a = manager->CreateParticle({0, 0, 0}, "Explosion");
  Handle<GameObject> b = manager->CreateParticle({0, 0, 0}, "Explosion");
  ASSERT_TRUE(a && b);
  ASSERT_NE(a.get(), b.get());
  world.Frame();
  // Stopping early must remove only this copy, within two frames, while the other plays on to its
  // own end.
  a->GetComponent<engine::ParticleEffect>()->Stop();
  world.Frames(2);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_GT(SecondsUntilGone(b, 5.0f), 0.0f);
}

// Particles fly as the effect's seed says; a copy made where a freed one lay must not fly the same.
TEST_F(ParticleManagerTest, EachCopyFliesByTheOrderItWasMadeIn) {
  Handle<GameObject> first = manager->CreateParticle({0, 0, 0}, "Explosion");
  ASSERT_TRUE(first);
  const uint32_t firstSeed = first->GetComponent<engine::ParticleEffect>()->seed();
  world.Destroy(first.get());
  // The frame gives the world the chance to free the first copy, so the second may land at the
  // same address. The seed must still be one higher, so it cannot come from the address.
  world.Frame();
  Handle<GameObject> second = manager->CreateParticle({0, 0, 0}, "Explosion");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetComponent<engine::ParticleEffect>()->seed(), firstSeed + 1);
}

TEST_F(ParticleManagerTest, CopyUnderACubeGoesWithTheCube) {
  GameObject* cube = world.CreateObject("Cube");
  cube->SetPosition({4.0f, 0.0f, 2.0f});
  // Under a parent and with no position given, the copy appears where the cube stands, at (4, 0,
  // 2).
  Handle<GameObject> copy = world.Instantiate(*manager->Effect("ExplosionToFire"), cube);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->position(), engine::Vec3(4.0f, 0.0f, 2.0f));
  world.Frame();
  world.Destroy(cube);
  // Checked before the next frame: destroying a parent empties handles to its children at once.
  EXPECT_FALSE(copy);
  world.Frame();

  // And the cube outlives a copy under it: only the copy goes.
  Handle<GameObject> other = world.CreateObject("Other");
  Handle<GameObject> rune = world.Instantiate(*manager->Effect("MagicRune"), other.get());
  EXPECT_GT(SecondsUntilGone(rune, 5.0f), 0.0f);
  EXPECT_TRUE(other);
  // The finished rune must also leave its parent's child list, or the cube would keep a dead
  // entry.
  EXPECT_TRUE(other->children().empty());
}

// With no ParticleEffect beside it, ParticleUtility has nothing to wait for and must not take that
// as a finished effect.
TEST(ParticleUtility, ObjectWithoutEffectStays) {
  engine::World world;
  Handle<GameObject> object = world.CreateObject("Plain");
  object->AddComponent<ParticleUtility>();
  world.Frames(3);
  EXPECT_TRUE(object);
}

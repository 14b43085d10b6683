/*
 * Checks how an Animator keeps its current state, its playing time, its bool parameters and its
 * table of states. Time advances with world frames of 1/60 second and is read as a fraction of the
 * state's length. Play sets that fraction back to zero, and a table shared between animators
 * leaves each with its own playback.
 */
#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;

TEST(Animator, PlayRestartsAStateWhoseTimeRunsWithTheFrames) {
  World world;
  GameObject* cube = world.CreateObject("Cube");
  auto* animator = cube->AddComponent<Animator>();
  animator->AddState("Idle", 0.0f);
  animator->AddState("ShowUI", 0.5f);
  // The first state added becomes the current one without a Play. Its length is zero, so its time
  // reads as finished at 1 rather than dividing by zero.
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(animator->normalizedTime(), 1.0f);

  animator->Play("ShowUI");
  EXPECT_EQ(animator->currentState(), "ShowUI");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  world.Frames(15);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
  world.Frames(30);
  // After 45 frames 0.75 seconds have passed in a state of 0.5 seconds. The fraction runs on past
  // 1 instead of stopping there.
  EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-5f);

  animator->Play("ShowUI");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);

  cube->SetActive(false);
  world.Frames(10);
  // An inactive object gets no updates, so the time stays where Play put it.
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
}

TEST(Animator, UnknownStateIsLoggedAndChangesNothing) {
  World world;
  GameObject* cube = world.CreateObject("Cube");
  auto* animator = cube->AddComponent<Animator>();
  animator->AddState("TransferGold", 1.0f);
  world.Frames(6);
  Log::Clear();
  animator->Play("TransferRed");
  EXPECT_TRUE(Log::Contains("animation state \"TransferRed\" not found on Cube"));
  EXPECT_EQ(animator->currentState(), "TransferGold");
  // Six frames are 0.1 of the one-second state. The failed Play must neither switch the state nor
  // restart its time.
  EXPECT_NEAR(animator->normalizedTime(), 0.1f, 1e-5f);
}

TEST(Animator, BoolParametersAreFalseUntilSet) {
  World world;
  auto* animator = world.CreateObject("EndUiPopup")->AddComponent<Animator>();
  EXPECT_FALSE(animator->GetBool("isPopUp"));
  animator->SetBool("isPopUp", true);
  animator->SetBool("isShow", false);
  EXPECT_TRUE(animator->GetBool("isPopUp"));
  EXPECT_FALSE(animator->GetBool("isShow"));
  animator->SetBool("isPopUp", false);
  EXPECT_FALSE(animator->GetBool("isPopUp"));
}

// Copies of a template share one table; a state added to one copy is its own.
TEST(Animator, SharedStatesPlayAloneAndStayTheTemplates) {
  World world;
  auto states = std::make_shared<const Animator::StateLengths>(Animator::StateLengths{{"Idle", 0.0f}, {"ShowUI", 1.5f}});
  auto* first = world.CreateObject("A")->AddComponent<Animator>();
  auto* second = world.CreateObject("B")->AddComponent<Animator>();
  first->ShareStates(states, "Idle");
  second->ShareStates(states, "Idle");
  EXPECT_EQ(first->currentState(), "Idle");

  first->Play("ShowUI");
  world.Frames(45);
  EXPECT_NEAR(first->normalizedTime(), 0.5f, 1e-5f);
  EXPECT_EQ(second->currentState(), "Idle") << "playing is each copy's own";

  // Adding a state must give this animator a table of its own, with the shared entries carried
  // over. Writing into the shared one would show up in the second animator and in the size checked
  // below.
  first->AddState("Extra", 1.0f);
  EXPECT_TRUE(first->HasState("Extra"));
  EXPECT_TRUE(first->HasState("ShowUI"));
  EXPECT_FALSE(second->HasState("Extra"));
  EXPECT_EQ(states->size(), 2u);
  EXPECT_EQ(first->currentState(), "ShowUI");
}

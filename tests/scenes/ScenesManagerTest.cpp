#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Widgets.h"
#include "scenes/GameWorld.h"

namespace {

class ScenesManagerTest : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    world.OnSceneLoaded([this](const std::string& name) { loads.push_back(name); });
  }

  // Lands in the scene through a scene change and lets its fade run out.
  void EnterScene(const char* name) {
    scenes->ChangeScene(name);
    RunFor(2.5f);
    loads.clear();
  }

  bool FadeShown() const { return scenes->img->gameObject().activeSelf(); }
  bool LevelMapShown() const { return menu->levelmapSceneGroup->alpha == 1.0f && menu->levelmapSceneGroup_NoBloom->alpha == 1.0f; }

  std::vector<std::string> loads;
};

TEST_F(ScenesManagerTest, LaunchShowsTheMainMenuWithoutAFade) {
  EXPECT_EQ(scenes->GetSceneName(), "MainScene");
  EXPECT_FALSE(FadeShown());
  EXPECT_EQ(menu->mainSceneGroup->alpha, 1.0f);
  EXPECT_EQ(menu->levelmapSceneGroup->alpha, 0.0f);
}

// A fade of no length shows and hides the image at once and runs its end step at once, in every
// scene: here the return to the level map after the end panel.
TEST_F(ScenesManagerTest, FadeOfNoLengthRunsItsEndStepAtOnce) {
  EnterScene("EmptyScene");
  for (float time : {0.0f, -1.0f}) {
    menu->isShowVideo = true;
    menu->levelmapSceneGroup->Show(false);
    scenes->StartRoutine(scenes->FadeIn(time, true), "FadeIn");
    EXPECT_FALSE(menu->isShowVideo) << time;
    EXPECT_TRUE(LevelMapShown()) << time;
    EXPECT_TRUE(world.IsSceneLoadPending()) << time;  // the return itself reloads the backdrop
    EXPECT_TRUE(FadeShown()) << time;                  // held by the return's own fades
    RunFor(2.5f);
    EXPECT_FALSE(FadeShown()) << time;
  }
}

TEST_F(ScenesManagerTest, FadeOfNoLengthWithoutSceneChangeOnlyBlinks) {
  menu->isShowVideo = true;
  scenes->StartRoutine(scenes->FadeIn(0.0f, false), "FadeIn");
  EXPECT_FALSE(FadeShown());
  EXPECT_FALSE(scenes->IsRoutineRunning("FadeIn"));
  EXPECT_TRUE(menu->isShowVideo);
}

// The image has one owner at a time, the latest fade: the shorter, older one ends unseen and leaves
// the image to the longer one, which hides it at its own end.
TEST_F(ScenesManagerTest, SeveralFadesRunSideBySideAndTheLatestOwnsTheImage) {
  scenes->ChangeUIPanel(1.0f);
  RunFor(0.2f);
  scenes->ChangeUIPanel(2.0f);
  EXPECT_TRUE(FadeShown());
  RunFor(1.0f);
  EXPECT_TRUE(FadeShown()) << "the first fade ended without hiding the second's image";
  EXPECT_NEAR(scenes->img->colour.a, 1.0f, 0.05f);  // a second from the end of the second fade
  RunFor(0.5f);
  EXPECT_NEAR(scenes->img->colour.a, 0.5f, 0.05f);
  EXPECT_TRUE(FadeShown());
  RunFor(0.6f);
  EXPECT_FALSE(scenes->IsRoutineRunning("FadeIn"));
  EXPECT_FALSE(FadeShown());
  EXPECT_EQ(scenes->img->colour.a, 0.0f);  // the curve at the end of the time
}

// Each scene-change fade has its own end step: the first to end returns to the level map, the
// later one finds the flag cleared and only fades.
TEST_F(ScenesManagerTest, EachFadeRunsItsOwnEndStep) {
  EnterScene("EmptyScene");
  menu->isShowVideo = true;
  scenes->StartRoutine(scenes->FadeIn(0.5f, true), "FadeIn");
  scenes->StartRoutine(scenes->FadeIn(1.0f, true), "FadeIn");
  RunFor(0.6f);
  EXPECT_FALSE(menu->isShowVideo);
  EXPECT_EQ(loads, std::vector<std::string>{"EmptyScene"});
  RunFor(0.6f);
  EXPECT_EQ(loads, std::vector<std::string>{"EmptyScene"});
}

TEST_F(ScenesManagerTest, PanelFadeNeverRunsTheEndStep) {
  EnterScene("EmptyScene");
  menu->isShowVideo = true;
  scenes->ChangeUIPanel(ScenesManager::kPanelFadeSeconds);
  RunFor(2.0f);
  EXPECT_TRUE(menu->isShowVideo);
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(LevelMapShown());
}

// After the end panel the first fade in the backdrop returns to the level map; the backdrop load
// that the return performs finds the flag cleared and only fades.
TEST_F(ScenesManagerTest, EndPanelFadeReturnsToTheLevelMapOnce) {
  menu->isShowVideo = true;
  scenes->ChangeScene("EmptyScene");
  RunFor(1.9f);
  EXPECT_TRUE(menu->isShowVideo);
  RunFor(0.2f);
  EXPECT_FALSE(menu->isShowVideo);
  EXPECT_TRUE(LevelMapShown());
  EXPECT_EQ(menu->mainSceneGroup->alpha, 0.0f);
  RunFor(3.0f);
  EXPECT_EQ(loads, (std::vector<std::string>{"EmptyScene", "EmptyScene"}));
  EXPECT_TRUE(LevelMapShown());
  EXPECT_FALSE(FadeShown());
}

TEST_F(ScenesManagerTest, SceneChangeFadeEndingInTheMainSceneRunsNoEndStep) {
  menu->isShowVideo = true;
  scenes->ChangeScene("MainScene");
  RunFor(2.5f);
  EXPECT_EQ(scenes->GetSceneName(), "MainScene");
  EXPECT_TRUE(menu->isShowVideo);
  EXPECT_EQ(loads, std::vector<std::string>{"MainScene"});
  // The launch scene does not make a second persistent layer.
  EXPECT_EQ(MenuController::instance.get(), menu);
  int services = 0;
  for (engine::GameObject* root : world.Roots()) services += root->name == "DataManager" || root->name == "ScenesManager";
  EXPECT_EQ(services, 2);
}

TEST_F(ScenesManagerTest, SceneLoadKeepsThePersistentLayerAndItsRunningFades) {
  const engine::Handle<engine::GameObject> layer[] = {&scenes->gameObject(), scenes->Canvas, scenes->CanvasNoBloom,
                                                      scenes->Cam, scenes->EventSystem, &menu->gameObject()};
  const engine::Handle<engine::GameObject> backdrop = world.Find("Backdrop");
  ASSERT_TRUE(backdrop);
  menu->IngameUI->SetActive(true);
  menu->stepText->text = "7";
  scenes->ChangeUIPanel(ScenesManager::kPanelFadeSeconds);
  scenes->ChangeScene("EmptyScene");
  world.Frame();
  EXPECT_EQ(scenes->GetSceneName(), "EmptyScene");
  EXPECT_FALSE(backdrop);
  for (const auto& object : layer) EXPECT_TRUE(object);
  EXPECT_EQ(ScenesManager::instance.get(), scenes);
  EXPECT_EQ(MenuController::instance.get(), menu);
  EXPECT_TRUE(menu->IngameUI->activeSelf());
  EXPECT_EQ(menu->stepText->text, "7");
  EXPECT_TRUE(FadeShown());
  RunFor(1.6f);
  EXPECT_TRUE(scenes->IsRoutineRunning("FadeIn"));  // the scene change's, 2 s long
  EXPECT_TRUE(FadeShown());                       // the latest fade's, which the panel fade leaves alone
  RunFor(0.5f);
  EXPECT_FALSE(scenes->IsRoutineRunning("FadeIn"));
  EXPECT_FALSE(FadeShown());
}

TEST_F(ScenesManagerTest, ForegroundRootShowsAndHides) {
  scenes->SetForeUI(false);
  EXPECT_FALSE(scenes->CanvasNoBloom->activeSelf());
  scenes->SetForeUI(true);
  EXPECT_TRUE(scenes->CanvasNoBloom->activeSelf());
}

}  // namespace

/*
 * Loads scenes and runs the fade that covers each load or panel change. Every fade is a routine
 * that counts down frame by frame, drawing only while it holds the newest number in fadeOwner_. A
 * scene fade finishes with a step chosen by whichever scene is current by then.
 */
#include "ui/ScenesManager.h"

#include "data/DataManager.h"
#include "mechanics/PlayState.h"
#include "platform/World.h"
#include "ui/MenuController.h"

engine::Handle<ScenesManager> ScenesManager::instance;

void ScenesManager::Awake() {
  instance = this;
  for (const auto& keep : {engine::Handle<engine::GameObject>(&gameObject()), Canvas, CanvasNoBloom, Cam, EventSystem})
    if (keep) keep->persistent = true;
}

std::string ScenesManager::GetSceneName() const { return world().CurrentScene(); }

void ScenesManager::ChangeScene(std::string_view sceneName) {
  world().LoadScene(sceneName);
  StartRoutine(FadeIn(kSceneFadeSeconds, true), "FadeIn");
}

void ScenesManager::ChangeUIPanel(float time) { StartRoutine(FadeIn(time, false), "FadeIn"); }

engine::Routine ScenesManager::FadeIn(float time, bool isChangeScene) {
  // A later fade can start during any wait below, so ownership is checked again each frame.
  const uint64_t fade = ++fadeOwner_;
  auto owns = [this, fade] { return fade == fadeOwner_; };
  // A shortened fade runs through the whole curve, faster.
  const float share = DataManager::CurrentAccess().FadeShare();
  // With time 2 and share 0.5, t runs from 1 to 0 while t / share still runs from 2 to 0. A share
  // of 0 skips the loop, and with it the division.
  float t = time * share;
  ShowFadeImage(true);
  while (t > 0.0f) {
    t -= world().time.deltaTime;
    if (img && owns()) img->colour = engine::Colour(0.0f, 0.0f, 0.0f, curve.Evaluate(t / share));
    co_await engine::NextFrame();
  }
  if (isChangeScene) SceneChangeEndStep();
  if (owns()) ShowFadeImage(false);
}

void ScenesManager::SceneChangeEndStep() {
  const std::string scene = GetSceneName();
  if (scene == "PlayScene") {
    if (PlayState::instance) PlayState::instance->sceneLoaded.Invoke();
  } else if (scene == "EmptyScene") {
    MenuController* menu = MenuController::instance.get();
    if (menu && menu->isShowVideo) {
      // Cleared so that another fade ending here does not return to the level map again.
      menu->isShowVideo = false;
      menu->ReturnToLevelmapPanel();
    }
  }
}

void ScenesManager::SetForeUI(bool isOpen) {
  if (CanvasNoBloom) CanvasNoBloom->SetActive(isOpen);
}

void ScenesManager::ShowFadeImage(bool shown) {
  if (img) img->gameObject().SetActive(shown);
}

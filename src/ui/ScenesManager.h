#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Curve.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

// Switches between the game's scenes and covers every switch, and every change of menu panel,
// with a fade to and from black. Keeps the UI layer alive across scene loads, so a load replaces
// only the 3D world behind the menus. The latest one created is the instance.
class ScenesManager : public engine::Component {
 public:
  static engine::Handle<ScenesManager> instance;

  engine::Handle<engine::GameObject> Canvas;
  engine::Handle<engine::GameObject> CanvasNoBloom;
  engine::Handle<engine::GameObject> EventSystem;
  engine::Handle<engine::GameObject> Cam;
  engine::Curve curve;  // remaining fade seconds -> opacity of the fade image
  engine::Handle<engine::Image> img;

  static constexpr float kSceneFadeSeconds = 2.0f;
  static constexpr float kPanelFadeSeconds = 1.5f;

  void Awake() override;

  std::string GetSceneName() const;
  void ChangeScene(std::string_view sceneName);
  void ChangeUIPanel(float time);
  // Fades do not exclude each other: every call makes a new one, each with its own end step. The
  // image belongs to the latest: an older one runs on to its end step but leaves the image alone.
  engine::Routine FadeIn(float time, bool isChangeScene);
  void SetForeUI(bool isOpen);

 private:
  void ShowFadeImage(bool shown);
  void SceneChangeEndStep();

  uint64_t fadeOwner_ = 0;  // counts the fades started; the latest owns the image
};

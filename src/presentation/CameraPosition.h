#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Input.h"
#include "platform/Object.h"

namespace engine {
class FollowCamera;
struct Material;
}

// The viewing object's component: tells the player control which side of the stage the viewer is
// on, hides the walls between the viewer and the stage and fades those seen at a grazing angle,
// then eases the viewer toward the followed object.
//
// On the play scene's camera it shares the object with the follow-camera rig. Its follow step runs
// in the late updates before the rig's (it is added to the camera first), so the rig's orbit
// placement is what is drawn, and the step is left out while the rig places the camera; the side
// and the walls are worked out in the updates from the position the rig gave the camera for the
// frame last drawn.
class CameraPosition : public engine::Component {
 public:
  using MaterialRef = std::shared_ptr<engine::Material>;

  // The side of the stage the viewer is on: right +x, left -x, up +z, down -z.
  enum class Dir : int32_t { right = 0, left = 1, up = 2, down = 3 };
  static inline Dir camDir = Dir::right;
  // The step one of play's direction keys (by its default letter, W, S, A, D, Q or E) makes as the
  // viewer on `side` sees it: W and S up and down, the others across; none for another key.
  static std::optional<glm::ivec3> KeyStep(engine::KeyCode letter, Dir side);
  static inline engine::Vec3 camStaticPostion{0.0f};

  static constexpr float OutAlpha = 1.0f;
  static constexpr float InAlpha = 0.13f;

  engine::Handle<engine::GameObject> objectFollowed;
  engine::Handle<engine::GameObject> Wall;  // common holder of the six
  engine::Handle<engine::GameObject> FrontWall;
  engine::Handle<engine::GameObject> BackWall;
  engine::Handle<engine::GameObject> LeftWall;
  engine::Handle<engine::GameObject> RightWall;
  engine::Handle<engine::GameObject> TopWall;
  engine::Handle<engine::GameObject> BottomWall;

  MaterialRef BaseOutMaterial, BaseInMaterial;
  MaterialRef FrontOutMaterial, FrontInMaterial;
  MaterialRef BackOutMaterial, BackInMaterial;
  MaterialRef LeftOutMaterial, LeftInMaterial;
  MaterialRef RightOutMaterial, RightInMaterial;
  MaterialRef TopOutMaterial, TopInMaterial;
  MaterialRef BottomOutMaterial, BottomInMaterial;

  engine::Vec3 camPosition{0.0f};
  glm::vec2 vec{0.0f};
  glm::vec2 vectorFront{0.0f, -1.0f};
  glm::vec2 vectorBack{0.0f, 1.0f};
  glm::vec2 vectorLeft{-1.0f, 0.0f};
  glm::vec2 vectorRight{1.0f, 0.0f};
  float dotValue = 0.15f;
  float smoothSpeed = 0.125f;
  engine::Vec3 offset{0.0f};
  float slope = 0.0f;

  void Update() override;
  // The follow step.
  void LateUpdate() override;

  void CameraPosReset();
  void VectorCalculate();
  void WallCalculate();
  void WallFadeIO(engine::GameObject* Obj, float value, const MaterialRef& materialOut,
                  const MaterialRef& materialIn);

 private:
  // The pair a wall body was last given: while the body and the choice stay, its renderers hold it.
  struct ShownPair {
    engine::Handle<engine::GameObject> body;
    const engine::Material* out = nullptr;
    const engine::Material* in = nullptr;
  };

  // What the walls are worked out from. While it stands (the viewer mostly holds still), working them
  // out again would change nothing: no wall is switched, faded or repainted but here.
  struct WallInputs {
    glm::vec2 direction{0.0f};
    float height = 0.0f;
    float dotValue = 0.0f;
    uint64_t activity = ~uint64_t{0};  // the world's
    std::array<const engine::GameObject*, 6> holders{};
    std::array<const engine::Material*, 14> materials{};
    bool operator==(const WallInputs&) const = default;
  };

  bool RigPlacesNext();
  engine::FollowCamera* NextRig() const;
  WallInputs WallInputsNow() const;
  void SideWall(const engine::Handle<engine::GameObject>& holder, float alignment, const MaterialRef& out,
                const MaterialRef& in);
  static Dir SideOf(glm::vec2 direction, float& slope);

  engine::Handle<engine::FollowCamera> nextRig_;  // the rig right after this component, once found
  uint64_t rigSoughtAt_ = ~uint64_t{0};           // the world's activity when it was last looked for
  std::vector<ShownPair> shown_;
  WallInputs wallsFrom_;  // the last worked out, with the activity they left
};

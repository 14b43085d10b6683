#pragma once
#include <array>
#include <limits>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/Object.h"

namespace engine {

// One ring of the rig around the followed object: its height above the object and its radius.
struct CameraOrbit {
  float height = 0.0f;
  float radius = 1.0f;
  bool operator==(const CameraOrbit&) const = default;
};

// How the rig aims while on an orbit: the vertical screen position (0 bottom, 1 top) at which the
// aimed-at object appears.
struct CameraAim {
  float screenY = 0.5f;
  bool operator==(const CameraAim&) const = default;
};

// An input axis of the rig: its value moves by input × maxSpeed per second.
struct CameraAxis {
  float value = 0.0f;
  float maxSpeed = 0.0f;
  bool invertInput = false;
};

// A follow-camera rig: places its own object (the camera) on a surface spanned by three orbits
// around the followed object and aims it at that object. The horizontal axis is the angle around the
// object in degrees (0 looks from -z towards +z); the vertical axis runs from the bottom orbit (0)
// through the middle one (0.5) to the top one (1). Both are driven by the movement of the first touch,
// or of the pointer when nothing touches the screen; a maximum speed of 0 holds an axis still.
class FollowCamera final : public Component {
 public:
  static constexpr int kTop = 0;
  static constexpr int kMiddle = 1;
  static constexpr int kBottom = 2;

  Handle<GameObject> follow;  // orbit centre
  Handle<GameObject> lookAt;  // aimed at; the orbit centre when none
  std::array<CameraOrbit, 3> orbits{{{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}}};
  std::array<CameraAim, 3> aims{};
  CameraAxis xAxis{0.0f, 300.0f, false};
  CameraAxis yAxis{0.5f, 2.0f, false};
  float fieldOfView = 40.0f;   // vertical, degrees
  float inputPerPixel = 0.1f;  // axis input per pixel of movement

  void LateUpdate() override;
  // Started and active: its late update runs this frame.
  bool PlacesThisFrame() const { return started() && IsActiveAndEnabled(); }

  // Places the camera at once and takes over the axis values that come closest to that place.
  void ForceCameraPosition(Vec3 position, Quat rotation);

  // The camera's offset from the orbit centre for the given axis values.
  Vec3 OrbitOffset(float angleDegrees, float vertical) const;
  // The camera's pose for the current axis values; what LateUpdate applies.
  Vec3 CameraPositionNow() const;
  Quat CameraRotationNow() const;

 private:
  // What a placement is worked out from.
  struct PlacementInputs {
    float angle = std::numeric_limits<float>::quiet_NaN();  // never equal: the first frame places
    float vertical = 0.0f;
    std::array<CameraOrbit, 3> orbits{};
    std::array<CameraAim, 3> aims{};
    float fieldOfView = 0.0f;
    Vec3 centre{0.0f};
    Vec3 aim{0.0f};
    bool operator==(const PlacementInputs&) const = default;
  };
  // The last placement: what it was worked out from and the pose the camera took.
  struct Placement {
    PlacementInputs from;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  void ApplyInput(float deltaTime);
  glm::vec2 InputMovement();
  PlacementInputs InputsNow() const;
  bool HoldsPlacement(const PlacementInputs& from) const;
  Vec3 Centre() const;
  Vec3 AimPoint() const;
  // Aimed from that place; none when it is on the aimed-at point.
  std::optional<Quat> LookFrom(Vec3 position, const PlacementInputs& from) const;

  std::optional<glm::vec2> lastPointer_;
  Placement placed_;
};

}  // namespace engine

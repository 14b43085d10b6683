#pragma once
#include <optional>

// Turns the camera round the stage one side at a time, as a drag that ends on the next side would:
// from the side the camera looks from to the middle of the side beside it, over a short time.
// Angles are the rig's horizontal axis, in degrees; a side's middle is a multiple of 90.
class SideOrbit {
 public:
  static constexpr float kDegreesPerSecond = 360.0f;

  // The middle of the side `sides` sides on from the one `angle` lies on (the nearest middle), in
  // 0 to 360.
  static float NextSide(float angle, int sides);

  // A turn by `sides` sides from `angle`; a turn under way goes on from where it was heading.
  void Start(float angle, int sides);
  void Stop() { target_.reset(); }
  bool turning() const { return target_.has_value(); }
  // The angle `seconds` further into the turn, the short way round; none when no turn is under way.
  // The turn ends on its side's middle exactly.
  std::optional<float> Step(float angle, float seconds);

 private:
  std::optional<float> target_;
};

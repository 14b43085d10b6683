#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/Object.h"

namespace engine {
class LineRenderer;
class ParticleEffect;
}  // namespace engine

// A laser trap's beam, on the trap's LaserBeam object. Every frame it casts a ray along the trap's
// direction (the object's local up axis, which CubeSpin turns that way) and destroys the cube it hits,
// unless that cube stops beams.
class LaserDetector : public engine::Component {
 public:
  engine::Handle<engine::GameObject> HitEffect;  // placed where the beam ends
  float HitOffset = 0.0f;                        // lift of the hit effect off the hit surface
  float MaxLength = 0.0f;                        // the beam's reach
  engine::Handle<engine::LineRenderer> Laser;
  uint32_t layerMask = 0;  // the layers the beam can hit
  float MainTextureLength = 1.0f;
  float NoiseTextureLength = 1.0f;
  glm::vec4 Length{1.0f};  // texture scales: main (x, y), noise (z, w)
  bool LaserSaver = false;   // the beam has been switched on once
  bool UpdateSaver = false;  // the beam is off for good
  std::vector<engine::Handle<engine::ParticleEffect>> Effects;
  std::vector<engine::Handle<engine::ParticleEffect>> Hit;

  void Start() override;
  void Update() override;
  // Switches the beam off for good.
  void DisablePrepare();

 private:
  void SetLength(float beamLength);
};

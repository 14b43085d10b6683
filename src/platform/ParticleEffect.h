#pragma once
#include <cstdint>

#include "platform/Object.h"

namespace engine {

// A particle effect as render data: it plays for `duration` seconds of engine time and then
// stops by itself. The look belongs to the renderer; this side only keeps the clock.
// Final: the utility riding on every copy looks it up each frame, and a final class is found by its
// type alone.
class ParticleEffect final : public Component {
 public:
  float duration = 1.0f;
  bool playOnAwake = true;

  void Awake() override;
  void Update() override;

  void Play();  // from the beginning
  void Stop();
  bool IsStopped() const { return !playing_; }
  float elapsed() const { return elapsed_; }
  // Where the effect's particles fly is drawn from this: effects are numbered as they are made, so the
  // same play gives the same picture in every run.
  uint32_t seed() const { return seed_; }

 private:
  static uint32_t NextSeed();

  uint32_t seed_ = NextSeed();
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine

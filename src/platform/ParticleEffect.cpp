#include "platform/ParticleEffect.h"

#include "platform/World.h"

namespace engine {
namespace {
// Frame times are floats; an effect whose length is a whole number of frames ends in its last one.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

uint32_t ParticleEffect::NextSeed() {
  static uint32_t made = 0;
  return ++made;
}

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

void ParticleEffect::Update() {
  if (!playing_) return;
  elapsed_ += world().time.deltaTime;
  if (elapsed_ + kTimeEpsilon >= duration) Stop();
}

void ParticleEffect::Play() {
  elapsed_ = 0.0f;
  playing_ = true;
}

void ParticleEffect::Stop() { playing_ = false; }

}  // namespace engine

/*
 * Checks the effect each frame and defers removal to the frame's end.
 */
#include "presentation/ParticleUtility.h"

#include "platform/ParticleEffect.h"
#include "platform/World.h"

void ParticleUtility::Update() {
  auto* effect = gameObject().GetComponent<engine::ParticleEffect>();
  if (effect && effect->IsStopped()) world().DestroyAtEndOfFrame(&gameObject());
}

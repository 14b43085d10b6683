/*
 * Casts a beam each frame and takes the cube it hits off the board. Start gathers the line
 * renderer and two sets of particle effects; Update then casts the ray, places the hit effect,
 * stretches the line to the end point and hands the collider to Strike. Strike reports whether the
 * beam got through, which decides if the line may be switched on. DisablePrepare sets UpdateSaver,
 * after which Update stops before casting.
 */
#include "events/LaserDetector.h"

#include <optional>

#include <glm/geometric.hpp>

#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/PlayState.h"
#include "platform/Collider.h"
#include "platform/ParticleEffect.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"

namespace {

std::vector<engine::Handle<engine::ParticleEffect>> EffectsUnder(const engine::GameObject* root) {
  std::vector<engine::Handle<engine::ParticleEffect>> effects;
  if (!root) return effects;
  for (engine::ParticleEffect* effect : root->GetComponentsInChildren<engine::ParticleEffect>(true))
    effects.emplace_back(effect);
  return effects;
}

bool StopsBeams(CubeType kind) {
  return kind == CubeType::Soil || kind == CubeType::Portal || kind == CubeType::LaserTrap;
}

// The beam takes a hit cube off the board (a water cube through its own water event); false when the
// cube stops beams.
bool Strike(engine::Collider& volume) {
  engine::GameObject& target = volume.gameObject();
  Cube* cube = target.tag == "Cube" ? target.GetComponent<Cube>() : nullptr;
  if (!cube) return true;
  // Kept in a local, because the branches below still need the kind after the cube has been handed
  // to its water event or to Destroy.
  const CubeType kind = cube->cubeType;
  if (StopsBeams(kind)) return false;
  // Comes before the removal because it finds the grid cell from the cube's position.
  cube->DestroyArrayData();
  cube->DestroyAllMesh();
  if (kind == CubeType::WaterNew) {
    if (EventManager::instance) EventManager::instance->OnMoveUseCubeEvent(*cube);
  } else {
    target.world().Destroy(&target);
    if (AudioManager::instance) AudioManager::instance->CubeSoundEffectPlayOneShot("laserBeam");
  }
  PlayState* state = PlayState::instance.get();
  if (!state) return true;
  state->batchCheckDue.Invoke();
  if (kind == CubeType::Gold || kind == CubeType::LimitGoldM)
    state->PlayerCanMove = true;
  else if (kind == CubeType::WoodNew)
    state->CheckNullCubeList();
  return true;
}

}  // namespace

void LaserDetector::Start() {
  Laser = gameObject().GetComponent<engine::LineRenderer>();
  Effects = EffectsUnder(&gameObject());
  Hit = EffectsUnder(HitEffect.get());
}

void LaserDetector::Update() {
  if (Laser) {
    Laser->SetTextureScale("_MainTex", {Length.x, Length.y});
    Laser->SetTextureScale("_Noise", {Length.z, Length.w});
  }
  // Once UpdateSaver is set no ray is cast, so no further cube is struck.
  if (!Laser || UpdateSaver) return;

  const glm::vec3 start = gameObject().position();
  const glm::vec3 forward = gameObject().up();
  glm::vec3 end;
  std::optional<engine::RaycastHit> hit = world().physics.Raycast(start, forward, MaxLength, layerMask);
  if (hit) {
    end = hit->point;
    if (HitEffect) {
      HitEffect->SetPosition(hit->point + hit->normal * HitOffset);
      HitEffect->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    for (auto& effect : Effects)
      if (effect && effect->IsStopped()) effect->Play();
  } else {
    end = start + forward * MaxLength;
    if (HitEffect) HitEffect->SetPosition(end);
    for (auto& effect : Hit)
      if (effect && !effect->IsStopped()) effect->Stop();
  }
  // The new scales reach the material at the top of the next Update, one frame after the line's
  // end points.
  SetLength(glm::distance(start, end));
  Laser->SetPosition(0, start);
  Laser->SetPosition(1, end);
  // A cube that stops beams ends the update here, so the line is not switched on during that
  // frame.
  if (hit && !Strike(*hit->collider)) return;

  if (!Laser->enabled() && !LaserSaver) {
    LaserSaver = true;
    Laser->SetEnabled(true);
  }
}

void LaserDetector::DisablePrepare() {
  if (Laser) Laser->SetEnabled(false);
  UpdateSaver = true;
  for (auto& effect : Effects)
    if (effect && !effect->IsStopped()) effect->Stop();
}

// Scales the texture repeat with the beam so the pattern isn't stretched: with MainTextureLength
// 1, a beam of 3 units gives Length.x 3.
void LaserDetector::SetLength(float beamLength) {
  Length.x = MainTextureLength * beamLength;
  Length.z = NoiseTextureLength * beamLength;
}

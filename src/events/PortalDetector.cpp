#include "events/PortalDetector.h"

#include "mechanics/Cube.h"
#include "platform/Collider.h"
#include "platform/World.h"

namespace {

// Within the volume, short of the cubes in the cells beside it.
constexpr float kVolumeReach = 0.4f;

bool IsCubeVolume(engine::Collider& volume) { return volume.gameObject().tag == "Cube"; }

// A finishing point in front of the exit blocks it only while a cube rests on it.
bool Blocks(const engine::GameObject& object) {
  const Cube* cube = object.GetComponent<Cube>();
  return !(cube && cube->cubeType == CubeType::FinishingPoint && !cube->isEvent);
}

}  // namespace

// The board is built, and its cubes placed, a frame before this starts: a cube standing in the
// volume from the start gave its enter already, and counts as in it. Of several, the one whose
// enter came last: the newest.
void PortalDetector::Start() {
  collideObject.reset();
  const engine::Collider* newest = nullptr;
  for (engine::Collider* solid : world().physics.OverlapSphere(gameObject().position(), kVolumeReach))
    if (IsCubeVolume(*solid) && (!newest || solid->creationOrder() > newest->creationOrder())) newest = solid;
  if (newest) collideObject = &newest->gameObject();
}

void PortalDetector::Update() {
  if (!cube) return;
  engine::GameObject* inside = collideObject.get();
  cube->isEvent = inside && Blocks(*inside);
}

void PortalDetector::OnTriggerEnter(engine::Collider& other) {
  if (IsCubeVolume(other)) collideObject = &other.gameObject();
}

// Whichever cube leaves, the volume counts as empty until the next one enters.
void PortalDetector::OnTriggerExit(engine::Collider& other) {
  if (IsCubeVolume(other)) collideObject.reset();
}

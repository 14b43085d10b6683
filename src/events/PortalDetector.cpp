#include "events/PortalDetector.h"

#include "mechanics/Cube.h"
#include "platform/Collider.h"

namespace {

bool IsCubeVolume(engine::Collider& volume) { return volume.gameObject().tag == "Cube"; }

// A finishing point in front of the exit blocks it only while a cube rests on it.
bool Blocks(const engine::GameObject& object) {
  const Cube* cube = object.GetComponent<Cube>();
  return !(cube && cube->cubeType == CubeType::FinishingPoint && !cube->isEvent);
}

}  // namespace

void PortalDetector::Start() { collideObject.reset(); }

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

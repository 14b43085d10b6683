#include "platform/Physics.h"

namespace engine {
void Physics::OnTransformChanged(GameObject&) {}
void Physics::OnActivityChanged(GameObject&) {}
void Physics::Register(Collider&) {}
void Physics::Unregister(Collider&) {}
void Physics::Step() {}
}  // namespace engine

/*
 * Keeps a collider's local shape and role, and places the shape in the world from its object's
 * transform on request. Waking registers it with the physics and destruction unregisters it;
 * changes of shape, role or enabled state in between reach the physics only while the collider
 * holds an index slot.
 */
#include "platform/Collider.h"

#include <cmath>

#include "platform/World.h"

namespace engine {
namespace {

uint64_t NextCreationOrder() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

Vec3 WorldShape::Extent() const {
  if (kind == ColliderShape::Kind::Sphere) return Vec3(radius);
  Vec3 extent{0.0f};
  // Each turned axis adds its absolute reach: a unit box turned 45 degrees about y reaches 0.354 +
  // 0.354 = 0.707 along x.
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(axes[axis]) * halfSize[axis];
  return extent;
}

Collider::Collider(ColliderShape shape, Role role) : shape_(shape), role_(role), creationOrder_(NextCreationOrder()) {}

void Collider::SetShape(const ColliderShape& shape) {
  shape_ = shape;
  Changed();
}

void Collider::SetRole(Role role) {
  if (role_ == role) return;
  role_ = role;
  Changed();
}

uint32_t Collider::LayerBit() const {
  int layer = gameObject().layer;
  // The range test guards the shift, which is undefined for a negative count or one above 31.
  return 1u << (layer >= 0 && layer < 32 ? layer : 0);
}

WorldShape Collider::worldShape() const {
  const GameObject& object = gameObject();
  Vec3 scale{1.0f};
  for (const GameObject* o = &object; o; o = o->parent()) scale *= glm::abs(o->localScale());
  WorldShape placed;
  placed.kind = shape_.kind;
  // Most shapes sit on their object's origin, whose world position the object keeps.
  placed.center = shape_.center == Vec3(0.0f) ? object.position() : object.TransformPoint(shape_.center);
  placed.axes = glm::mat3_cast(object.rotation());
  placed.halfSize = glm::abs(shape_.size) * scale * 0.5f;
  placed.radius = std::fabs(shape_.radius) * std::fmax(scale.x, std::fmax(scale.y, scale.z));
  return placed;
}

void Collider::Awake() { world().physics.Register(*this); }

void Collider::OnEnable() { Changed(); }

void Collider::OnDisable() { Changed(); }

void Collider::OnDestroy() { world().physics.Unregister(*this); }

void Collider::Changed() {
  if (entry_ >= 0) world().physics.MarkChanged(*this);
}

}  // namespace engine

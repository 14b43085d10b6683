#pragma once
#include <cstdint>

#include "platform/Object.h"

namespace engine {

// A collider's shape in its object's local space; the object's world rotation and scale apply.
struct ColliderShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // edge lengths of a box
  float radius = 0.5f;  // of a sphere; scaled by the largest axis of the object's scale

  static ColliderShape Box(Vec3 size, Vec3 center = Vec3(0.0f)) { return {Kind::Box, center, size, 0.5f}; }
  static ColliderShape Sphere(float radius, Vec3 center = Vec3(0.0f)) {
    return {Kind::Sphere, center, Vec3(1.0f), radius};
  }
};

// A shape placed in the world: a box turned by `axes`, or a sphere.
struct WorldShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // columns: the box's unit axes in world space
  Vec3 halfSize{0.5f};   // box
  float radius = 0.5f;   // sphere

  // Half the edges of the world-aligned box that encloses the shape.
  Vec3 Extent() const;

  bool operator==(const WorldShape&) const = default;
};

// A solid collider is what the queries (overlap, ray) find; a trigger finds nothing and is found by
// nothing: it only reports solid colliders coming in and going out (Physics::Step).
// The collider's layer is its object's `layer` (0-31), read at each query, so changing the object's
// layer takes effect at once. A layer outside 0-31 counts as layer 0.
// Colliders join the physics when they wake (Awake): a copy's colliders when the whole copy is built,
// those of an inactive object when it first becomes active.
class Collider final : public Component {
 public:
  enum Role { Solid, Trigger };

  explicit Collider(ColliderShape shape = {}, Role role = Solid);
  Collider* AsCollider() override { return this; }

  const ColliderShape& shape() const { return shape_; }
  void SetShape(const ColliderShape& shape);
  bool isTrigger() const { return role_ == Trigger; }
  void SetRole(Role role);

  uint32_t LayerBit() const;
  // Counts up over every collider made in the process: ties in query results go to the older one.
  uint64_t creationOrder() const { return creationOrder_; }
  WorldShape worldShape() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  void Changed();

  ColliderShape shape_;
  Role role_;
  uint64_t creationOrder_;
  int32_t entry_ = -1;  // slot in the physics index while registered
};

}  // namespace engine

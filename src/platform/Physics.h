#pragma once
#include <vector>

namespace engine {

class GameObject;
class Collider;

// Stub: the physics system (colliders indexed by cell, queries, trigger events).
class Physics {
 public:
  void OnTransformChanged(GameObject& object);
  void OnActivityChanged(GameObject& object);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Step();  // trigger enter and leave, once per frame
};

}  // namespace engine

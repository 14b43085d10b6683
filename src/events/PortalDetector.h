#pragma once
#include "platform/Object.h"

class Cube;

// A portal's exit watcher, on the trigger volume one cell in front of the portal: keeps the portal's
// isEvent (its exit is occupied) fresh every frame.
class PortalDetector : public engine::Component {
 public:
  engine::Handle<Cube> cube;                         // the portal, set by the template
  engine::Handle<engine::GameObject> collideObject;  // the cube object now in the volume

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

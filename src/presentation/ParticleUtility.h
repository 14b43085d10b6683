#pragma once
#include "platform/Object.h"

// Rides on every particle-effect copy and removes the copy, children included, once its effect
// has stopped; so nobody has to track the copies.
class ParticleUtility : public engine::Component {
 public:
  void Update() override;
};

#pragma once
#include "platform/Object.h"

// Announces the build's platform in the log when the scene starts.
class Platform : public engine::Component {
 public:
  void Start() override;
};

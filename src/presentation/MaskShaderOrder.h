#pragma once
#include "platform/Object.h"

// For objects with a masking material: draws it just after ordinary transparent geometry.
class MaskShaderOrder : public engine::Component {
 public:
  static constexpr int kRenderQueue = 3002;

  void Start() override;
};

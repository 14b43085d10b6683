#pragma once
#include <cstdint>

namespace engine {

// Frame time, total time and frame count. Headless runs and tests advance it by a fixed step;
// the window advances it by the measured frame time.
struct Time {
  static constexpr float kDefaultStep = 1.0f / 60.0f;

  float deltaTime = 0.0f;
  double time = 0.0;  // kept in double so that long runs compare waits exactly
  int64_t frameCount = 0;
  float timeScale = 1.0f;
};

}  // namespace engine

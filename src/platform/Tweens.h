#pragma once

namespace engine {

class GameObject;

// Stub: position and scale tweens with ease curves and completion callbacks.
class Tweens {
 public:
  void Run(float deltaTime);
  void StopAll(const GameObject& object);
};

}  // namespace engine

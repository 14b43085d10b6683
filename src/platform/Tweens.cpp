#include "platform/Tweens.h"

namespace engine {
void Tweens::Run(float) {}
void Tweens::StopAll(const GameObject&) {}
}  // namespace engine

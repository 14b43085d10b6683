#include "platform/Input.h"

namespace engine {
void Input::BeginFrame() {}
}  // namespace engine

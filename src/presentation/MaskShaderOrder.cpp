/*
 * Sets the material's render queue once at start, if a mesh renderer exists.
 */
#include "presentation/MaskShaderOrder.h"

#include "platform/Render.h"

void MaskShaderOrder::Start() {
  if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>())
    renderer->material().renderQueue = kRenderQueue;
}

#include "platform/Render.h"

namespace engine {

glm::vec2 Material::TextureScale(std::string_view slot) const {
  auto it = textureScales.find(slot);
  return it == textureScales.end() ? glm::vec2(1.0f) : it->second;
}

void Material::SetTextureScale(std::string_view slot, glm::vec2 scale) {
  textureScales[std::string(slot)] = scale;
}

Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  if (!materials.front()) materials.front() = std::make_shared<Material>();
  return *materials.front();
}

Material& LineRenderer::material() {
  if (!sharedMaterial) sharedMaterial = std::make_shared<Material>();
  return *sharedMaterial;
}

void LineRenderer::SetPosition(size_t index, Vec3 point) {
  if (points.size() <= index) points.resize(index + 1, Vec3(0.0f));
  points[index] = point;
}

}  // namespace engine

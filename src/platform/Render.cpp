/*
 * Holds the small amount of logic behind the drawable components: materials are created when first
 * asked for, and the screen look is worked out from an object's position. Current takes the
 * blended look from Placing, then applies the global glow switch on top.
 */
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
  // An emptied list gains a null entry here, which the next line fills just as it does a first
  // entry that was set to null.
  if (materials.empty()) materials.emplace_back();
  if (!materials.front()) materials.front() = std::make_shared<Material>();
  return *materials.front();
}

namespace {
ScreenLook Mix(const ScreenLook& a, const ScreenLook& b, float t) {
  auto mix = [t](auto x, auto y) { return x + (y - x) * t; };
  return {mix(a.bloomIntensity, b.bloomIntensity), mix(a.bloomThreshold, b.bloomThreshold), mix(a.exposure, b.exposure),
          mix(a.saturation, b.saturation), mix(a.vignette, b.vignette), mix(a.tint, b.tint)};
}
}  // namespace

ScreenLook ScreenEffects::Current() const {
  ScreenLook look = Placing();
  if (!glowShown) look.bloomIntensity = 0.0f;
  return look;
}

ScreenLook ScreenEffects::Placing() const {
  if (looks.empty()) return {};
  const float x = gameObject().localPosition().x;
  if (x <= looks.front().x) return looks.front().look;
  for (size_t i = 1; i < looks.size(); ++i)
    if (x <= looks[i].x) {
      // For example, with looks at 0 and 10 and the object at 4, the share is 0.4, so intensities
      // of 1 and 2 blend to 1.4.
      const float span = looks[i].x - looks[i - 1].x;
      return Mix(looks[i - 1].look, looks[i].look, span > 0.0f ? (x - looks[i - 1].x) / span : 1.0f);
    }
  return looks.back().look;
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

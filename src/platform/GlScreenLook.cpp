/*
 * Turns a finished scene texture into the final picture on the screen, with glow, exposure, tint,
 * saturation and darkened corners. When glow is on, the bright parts go into a quarter-size target
 * and are blurred sideways and then downwards, the two small targets taking turns as source and
 * destination. The last step adds the result to the scene and grades the colours. The source must
 * be as large as the screen, since that step reads it pixel for pixel.
 */
#include "platform/GlScreenLook.h"

namespace engine {
namespace {

// What lies above the threshold fades in rather than switching on: with a threshold of 0.8, a
// brightness of 0.9 keeps half its colour. The floor of 0.05 avoids dividing by zero at a
// threshold of 1.
const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform float uThreshold;
uniform vec2 uSourceTexel;
out vec4 fragColour;
vec3 Bright(vec2 uv) {
  vec4 source = texture(uSource, uv);
  vec3 c = source.rgb * clamp(source.a, 0.0, 1.0);
  float brightness = max(c.r, max(c.g, c.b));
  float k = clamp((brightness - uThreshold) / max(1.0 - uThreshold, 0.05), 0.0, 1.0);
  return c * k;
}
void main() {
  // Four filtered reads cover the 4 x 4 source pixels of this one: every pixel counts, so thin
  // strokes glow evenly instead of flickering in and out as blocks.
  vec2 d = uSourceTexel;
  vec3 sum = Bright(vUv + vec2(-d.x, -d.y)) + Bright(vUv + vec2(d.x, -d.y)) + Bright(vUv + vec2(-d.x, d.y)) +
             Bright(vUv + vec2(d.x, d.y));
  fragColour = vec4(sum * 0.25, 1.0);
})";

// The weights add up to about 1 (0.1639 + 2 x 0.4181), so blurring does not change the overall
// brightness. An offset of 1.439 falls between texels 1 and 2, and the linear filter blends both
// in one read.
const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColour;
void main() {
  vec3 sum = texture(uSource, vUv).rgb * 0.1639;
  sum += (texture(uSource, vUv + uStep * 1.439).rgb + texture(uSource, vUv - uStep * 1.439).rgb) * 0.2698;
  sum += (texture(uSource, vUv + uStep * 3.356).rgb + texture(uSource, vUv - uStep * 3.356).rgb) * 0.1219;
  sum += (texture(uSource, vUv + uStep * 5.261).rgb + texture(uSource, vUv - uStep * 5.261).rgb) * 0.0264;
  fragColour = vec4(sum, 1.0);
})";

// Saturation 0 gives grey, 1 leaves the colour alone and more strengthens it. The vignette starts
// 0.2 from the centre and takes nearly its full strength in the corners, about 0.71 away.
const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uExposure;
uniform float uSaturation;
uniform float uVignette;
uniform vec3 uTint;
out vec4 fragColour;
void main() {
  // The scene is as large as the screen: read pixel for pixel, with no filtering to pay for.
  vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb + texture(uBloom, vUv).rgb * uBloomIntensity;
  c *= uExposure * uTint;
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(luma), c, uSaturation);
  vec2 d = vUv - 0.5;
  c *= 1.0 - uVignette * smoothstep(0.2, 0.75, length(d));
  fragColour = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

}  // namespace

GlScreenLook::GlScreenLook(std::string& error)
    : bright_(GlScreenRect::VertexSource(), kBrightFragment, error),
      blur_(GlScreenRect::VertexSource(), kBlurFragment, error),
      composite_(GlScreenRect::VertexSource(), kCompositeFragment, error) {}

// Draws into whatever target is bound, so the caller binds that first and sets the program's other
// uniforms.
void GlScreenLook::Pass(GlProgram& program, GLuint texture) {
  program.Use();
  program.Set("uSource", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  rect_.Draw();
}

void GlScreenLook::Apply(const GlTarget& source, const ScreenLook& look, glm::ivec2 size) {
  // These passes replace each pixel outright, so neither depth nor blending may interfere.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  const bool glow = look.bloomIntensity > 0.0f;
  if (glow) {
    // A software renderer pays for every pixel: the glow is worked out at a quarter of the size.
    blurA_.Resize(size / 4, false);
    // Both targets must match in size, as the blur step is taken from blurA_ and used for both
    // directions. A 1920 x 1080 screen gives 480 x 270.
    blurB_.Resize(size / 4, false);
    blurB_.Bind();
    bright_.Use();
    bright_.Set("uThreshold", look.bloomThreshold);
    // The step is in pixels of the full-size source, not of the small target being drawn.
    bright_.Set("uSourceTexel", 1.0f / glm::vec2(source.size()));
    Pass(bright_, source.texture());
    // One round of a gaussian as wide as two of a 9-tap one, 13 taps read in pairs by the filter a
    // texel apart: a wider step would leave gaps between the taps that show as stripes, and each
    // further pass costs the software renderer a flush.
    const glm::vec2 texel = 1.0f / glm::vec2(blurA_.size());
    blur_.Use();
    // Reads blurB_ into blurA_, then back again below, so the glow ends in blurB_. A texture must
    // not be read while it is being drawn to.
    blurA_.Bind();
    blur_.Set("uStep", glm::vec2(texel.x, 0.0f));
    Pass(blur_, blurB_.texture());
    blurB_.Bind();
    blur_.Set("uStep", glm::vec2(0.0f, texel.y));
    Pass(blur_, blurA_.texture());
  }
  // Framebuffer 0 is the window's own; the viewport has to grow back from the quarter size.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  composite_.Use();
  composite_.Set("uBloom", 1);
  // With glow off, an intensity of 0 cancels the bloom term, and the scene's texture stands in on
  // unit 1 so the sampler still has something valid to read.
  composite_.Set("uBloomIntensity", glow ? look.bloomIntensity : 0.0f);
  composite_.Set("uExposure", look.exposure);
  composite_.Set("uSaturation", look.saturation);
  composite_.Set("uVignette", look.vignette);
  composite_.Set("uTint", look.tint);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glow ? blurB_.texture() : source.texture());
  composite_.Set("uScene", 0);
  // Unit 0 is made active last, so later texture bindings that do not choose a unit land there.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.texture());
  rect_.Draw();
}

}  // namespace engine

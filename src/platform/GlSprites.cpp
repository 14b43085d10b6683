/*
 * Draws two kinds of geometry with a shader program each: one fixed unit square, placed by a
 * matrix, and effect triangles that come anew with each call. The constructor records the
 * attribute layout of both in vertex arrays, so a draw only binds its array, sets uniforms and
 * issues the call. Blending and depth testing are left as the caller set them.
 */
#include "platform/GlSprites.h"

#include <cstddef>

namespace engine {
namespace {

// The corner's y runs up and v runs down, hence the 1 - y. uUvRect is an origin and a size: {0.25,
// 0, 0.5, 1} shows u from 0.25 to 0.75 at full height.
const char* kTexturedVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uTransform;
uniform vec4 uUvRect;
out vec2 vUv;
void main() {
  vUv = uUvRect.xy + vec2(aCorner.x, 1.0 - aCorner.y) * uUvRect.zw;
  gl_Position = uTransform * vec4(aCorner, 0.0, 1.0);
})";

const char* kTexturedFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColour;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * uColour; })";

const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
})";

// Style 2 is the plain vertex colour. Style 0 fades from the centre: halfway out a is 0.5, giving
// 1.5 times the colour at a quarter of the alpha. Other values draw the beam, whitest along its
// middle, with bands swinging between 0.5 and 1.
const char* kEffectFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform int uStyle;
uniform float uTime;
out vec4 fragColour;
void main() {
  if (uStyle == 2) {
    fragColour = vColour;
  } else if (uStyle == 0) {
    float d = length(vUv - 0.5) * 2.0;
    float a = clamp(1.0 - d, 0.0, 1.0);
    fragColour = vec4(vColour.rgb * (1.0 + a), vColour.a * a * a);
  } else {
    float across = abs(vUv.y - 0.5) * 2.0;
    float core = exp(-across * across * 6.0);
    float bands = 0.75 + 0.25 * sin(vUv.x * 12.0 - uTime * 14.0);
    fragColour = vec4(mix(vColour.rgb, vec3(1.0), core * 0.6) * (1.0 + core) * bands, vColour.a * core);
  }
})";

}  // namespace

GlSprites::GlSprites(std::string& error)
    : textured_(kTexturedVertex, kTexturedFragment, error), effects_(kEffectVertex, kEffectFragment, error) {
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The pointer call captures the buffer bound at that moment, so the buffer must be bound first.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  glGenVertexArrays(1, &effectVao_);
  glBindVertexArray(effectVao_);
  glGenBuffers(1, &effectBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
  const GLsizei stride = sizeof(EffectVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, colour)));
  glBindVertexArray(0);
}

GlSprites::~GlSprites() {
  glDeleteBuffers(1, &quadBuffer_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &effectBuffer_);
  glDeleteVertexArrays(1, &effectVao_);
}

void GlSprites::DrawTextured(GLuint texture, const glm::mat4& transform, glm::vec4 colour, glm::vec4 uvRect) {
  textured_.Use();
  textured_.Set("uTransform", transform);
  textured_.Set("uColour", colour);
  textured_.Set("uUvRect", uvRect);
  textured_.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlSprites::DrawEffects(const std::vector<EffectVertex>& triangles, const glm::mat4& viewProj, int style,
                            float time) {
  if (triangles.empty()) return;
  effects_.Use();
  effects_.Set("uViewProj", viewProj);
  effects_.Set("uStyle", style);
  effects_.Set("uTime", time);
  glBindVertexArray(effectVao_);
  // A vertex array does not bring back the GL_ARRAY_BUFFER binding, so the upload needs its own
  // bind.
  glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
  // Replaces the whole storage, so its size follows the triangles of this call and nothing of the
  // last one remains.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(EffectVertex)), triangles.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
}

}  // namespace engine

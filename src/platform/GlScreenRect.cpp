/*
 * Fills the target from six vertices that the shader picks by gl_VertexID; the vertex array stays
 * empty, but a core profile draws nothing without one bound.
 */
#include "platform/GlScreenRect.h"

namespace engine {

const char* GlScreenRect::VertexSource() {
  return R"(
out vec2 vUv;
void main() {
  const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vUv = corners[gl_VertexID];
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
})";
}

GlScreenRect::GlScreenRect() { glGenVertexArrays(1, &vao_); }

GlScreenRect::~GlScreenRect() { glDeleteVertexArrays(1, &vao_); }

void GlScreenRect::Draw() const {
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace engine

#pragma once
#include <vector>

#include "platform/GlApi.h"
#include <glm/glm.hpp>

#include "platform/GlProgram.h"

namespace engine {

// Textured, tinted quads (widgets, pictures, labels in the scene) and coloured effect quads
// (particles, beams), each placed by a matrix or given as corners.
class GlSprites {
 public:
  explicit GlSprites(std::string& error);
  GlSprites(const GlSprites&) = delete;
  GlSprites& operator=(const GlSprites&) = delete;
  ~GlSprites();

  bool ok() const { return textured_.ok() && effects_.ok(); }

  // The unit square (0..1, 0..1; v = 0 at the top of the texture) through `transform`.
  void DrawTextured(GLuint texture, const glm::mat4& transform, glm::vec4 colour, glm::vec4 uvRect = {0, 0, 1, 1});

  struct EffectVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
  };
  // Triangles of effect vertices: style 0 soft dots, 1 a beam with moving bands.
  void DrawEffects(const std::vector<EffectVertex>& triangles, const glm::mat4& viewProj, int style, float time);

 private:
  GlProgram textured_;
  GlProgram effects_;
  GLuint quadVao_ = 0;
  GLuint quadBuffer_ = 0;
  GLuint effectVao_ = 0;
  GLuint effectBuffer_ = 0;
};

}  // namespace engine

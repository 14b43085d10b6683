#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlProgram.h"
#include "platform/GlUi.h"

namespace engine {

// The UI behind the 3D scene over the camera's colour, kept as a picture of its own: most frames
// it is as it was, and copying a picture costs a software renderer far less than drawing it again.
// It is drawn again when its quads, the colour or the size change.
class GlBackdrop {
 public:
  void Update(GlUi& ui, glm::vec3 colour, glm::ivec2 size);
  // The picture copied into `scene` (of the same size) with its depth cleared, and `scene` bound.
  void Start(const GlTarget& scene) const;

 private:
  GlTarget picture_;
  std::vector<GlUi::Quad> quads_;
  glm::vec3 colour_{0.0f};
  bool drawn_ = false;
};

}  // namespace engine

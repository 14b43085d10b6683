#pragma once
#include <glm/glm.hpp>

#include "platform/GlProgram.h"
#include "platform/GlScreenRect.h"
#include "platform/Render.h"

namespace engine {

// Puts a drawn picture on the screen with a look: the glow of its bright parts (a blurred bright
// pass at a quarter of the size), exposure, saturation, tint and vignette.
class GlScreenLook {
 public:
  explicit GlScreenLook(std::string& error);

  bool ok() const { return bright_.ok() && blur_.ok() && composite_.ok(); }
  // From `source` to the window's framebuffer of `size` pixels.
  void Apply(const GlTarget& source, const ScreenLook& look, glm::ivec2 size);

 private:
  void Pass(GlProgram& program, GLuint texture);

  GlProgram bright_;
  GlProgram blur_;
  GlProgram composite_;
  GlTarget blurA_;
  GlTarget blurB_;
  GlScreenRect rect_;
};

}  // namespace engine

#pragma once
#include "platform/GlApi.h"

namespace engine {

// The whole target as two triangles, which the software renderer fills as one rectangle, with
// `vUv` running from 0 to 1 across it: for passes that read one picture into another.
class GlScreenRect {
 public:
  static const char* VertexSource();

  GlScreenRect();
  GlScreenRect(const GlScreenRect&) = delete;
  GlScreenRect& operator=(const GlScreenRect&) = delete;
  ~GlScreenRect();

  // With the program and textures already bound.
  void Draw() const;

 private:
  GLuint vao_ = 0;
};

}  // namespace engine

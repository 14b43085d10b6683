#include "platform/GlBackdrop.h"

namespace engine {

void GlBackdrop::Update(GlUi& ui, glm::vec3 colour, glm::ivec2 size) {
  const std::vector<GlUi::Quad>& quads = ui.Quads(GlUi::Layer::Backdrop);
  const bool remade = picture_.Resize(size, false);
  if (drawn_ && !remade && colour == colour_ && quads == quads_) return;
  picture_.Bind();
  glClearColor(colour.r, colour.g, colour.b, 0.0f);  // alpha marks what glows: nothing yet
  glClear(GL_COLOR_BUFFER_BIT);
  ui.Draw(GlUi::Layer::Backdrop);
  quads_ = quads;
  colour_ = colour;
  drawn_ = true;
}

void GlBackdrop::Start(const GlTarget& scene) const {
  // Copied, not drawn: of the same size and format, the software renderer moves the picture's
  // memory over instead of running a shader for every pixel.
  picture_.Bind();
  glBindTexture(GL_TEXTURE_2D, scene.texture());
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scene.size().x, scene.size().y);
  scene.Bind();
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine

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
  const glm::ivec2 size = picture_.size();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.framebuffer());
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  scene.Bind();
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine

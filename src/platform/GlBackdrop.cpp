#include "platform/GlBackdrop.h"

namespace engine {
namespace {

const char* kLayFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColour;
void main() { fragColour = texture(uPicture, vUv); })";

}  // namespace

GlBackdrop::GlBackdrop(std::string& error) : lay_(GlScreenRect::VertexSource(), kLayFragment, error) {}

void GlBackdrop::Update(GlUi& ui, glm::vec3 colour, glm::ivec2 size) {
  const std::vector<GlUi::Quad>& quads = ui.Quads(GlUi::Layer::Backdrop);
  const bool remade = picture_.Resize(size, false);
  if (remade) {
    // Laid pixel for pixel: nothing to filter.
    glBindTexture(GL_TEXTURE_2D, picture_.texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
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
  scene.Bind();
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  lay_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture_.texture());
  rect_.Draw();
}

}  // namespace engine

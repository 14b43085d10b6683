#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlSprites.h"
#include "platform/GlTextures.h"
#include "platform/UiLayout.h"

namespace engine {

class World;
class Text;

// The widgets of the UI roots: pictures (or their plain stand-ins), texts with inline icons,
// buttons, toggles and sliders that carry no picture of their own.
class GlUi {
 public:
  GlUi(GlSprites& sprites, GlImages& images, GlText& text) : sprites_(sprites), images_(images), text_(text) {}

  enum class Layer { Backdrop, Bloom, Foreground };
  // The nodes of one layer, into the bound target of `size` pixels.
  void Draw(const World& world, const std::vector<UiNode>& nodes, Layer layer, glm::ivec2 size);

 private:
  void DrawNode(const UiNode& node, const GameObject* hovered);
  void Picture(const UiRect& rect, std::string_view sprite, glm::vec4 colour, glm::vec4 fallback, float fill = 1.0f);
  void Quad(const UiRect& rect, GLuint texture, glm::vec4 colour, glm::vec4 uv = {0, 0, 1, 1});
  void DrawText(const Text& text, const UiNode& node);

  GlSprites& sprites_;
  GlImages& images_;
  GlText& text_;
  glm::mat4 projection_{1.0f};
  float scale_ = 1.0f;
};

}  // namespace engine

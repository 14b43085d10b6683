#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlSprites.h"
#include "platform/GlTextures.h"
#include "platform/UiLayout.h"

namespace engine {

class World;
class GameObject;
class Text;

// The widgets of the UI roots: pictures (or their plain stand-ins), texts with inline icons,
// buttons, toggles and sliders that carry no picture of their own.
class GlUi {
 public:
  GlUi(GlSprites& sprites, GlImages& images, GlText& text) : sprites_(sprites), images_(images), text_(text) {}

  // Backdrop roots (sorting order below 0) lie behind the 3D scene; bloom roots under the screen
  // look; the others over it. The texts of bloom roots are drawn again over their own glow
  // (BloomText), so the glow lies around their glyphs and never washes them out, and dark text
  // punches no dim hole into the glow of the panel beneath it.
  enum class Layer { Backdrop, Bloom, BloomText, Foreground };

  // A textured, tinted unit square placed on the screen: what the widgets are drawn with.
  struct Quad {
    GLuint texture;
    glm::mat4 transform;
    glm::vec4 colour;
    glm::vec4 uv;
    bool operator==(const Quad&) const = default;
  };

  // The widgets on the screen this frame, as quads in drawing order.
  void Collect(const World& world, glm::ivec2 size);
  const std::vector<Quad>& Quads(Layer layer) const { return quads_[static_cast<size_t>(layer)]; }
  // Those of one layer, into the bound target. The backdrop leaves the target's alpha as it was.
  void Draw(Layer layer);

 private:
  struct Node {
    const GameObject* object;
    ScreenRect rect;  // pixels
    float pixelsPerUnit;
    float alpha;
    bool interactable;
    Layer layer;
  };
  void Visit(const GameObject& object, float alpha, bool interactable, Layer layer);
  void DrawNode(const Node& node);
  void Picture(const ScreenRect& rect, std::string_view sprite, glm::vec4 colour, glm::vec4 fallback, float fill = 1.0f);
  void Covering(const ScreenRect& rect, const GlTexture& texture, glm::vec4 colour);
  void Sliced(const ScreenRect& rect, const GlTexture& texture, glm::vec4 edges, glm::vec4 colour);
  void AddQuad(const ScreenRect& rect, GLuint texture, glm::vec4 colour, glm::vec4 uv = {0, 0, 1, 1});
  void DrawText(const Text& text, const Node& node);
  void DrawTextIn(Layer layer, const Text& text, const Node& node);

  GlSprites& sprites_;
  GlImages& images_;
  GlText& text_;
  std::vector<Node> nodes_;
  std::array<std::vector<Quad>, 4> quads_;
  Layer collecting_ = Layer::Backdrop;
  glm::vec2 screen_{1.0f};
  glm::mat4 projection_{1.0f};
  float scale_ = 1.0f;  // pixels of a unit of the widget drawn
};

}  // namespace engine

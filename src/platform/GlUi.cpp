/*
 * Turns the world's widgets into lists of textured quads, one list for each layer, and draws a
 * layer on request. Collect walks the UI trees into a flat list of nodes with their rectangles and
 * inherited alpha, then DrawNode breaks each node into pictures and text that end up in AddQuad.
 * Draw only replays a list, so Collect must run first and again whenever the widgets or the window
 * change. Screen coordinates are pixels with y upwards, while texture coordinates run down from
 * the top.
 */
#include "platform/GlUi.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Localization.h"
#include "platform/RichText.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

// A picture that is named but missing is drawn as a quiet plain shape.
const glm::vec4 kMissingTint{0.3f, 0.33f, 0.4f, 1.0f};
// Plain colours for controls whose sprites have no texture.
const glm::vec4 kButtonFallback{0.18f, 0.24f, 0.36f, 0.9f};
const glm::vec4 kTrackFallback{0.2f, 0.2f, 0.25f, 0.9f};
const glm::vec4 kKnobFallback{0.95f, 0.85f, 0.45f, 1.0f};

glm::vec4 Faded(glm::vec4 colour, float alpha) { return {colour.r, colour.g, colour.b, colour.a * alpha}; }

bool ChineseLanguage() {
  const std::string& language = Localization::Language();
  return language.find("Chinese") != std::string::npos || language.find("chinese") != std::string::npos;
}

// The frames that stretch by nine slices, with their edges (left, top, right, bottom) in pixels of
// the picture.
const glm::vec4* SliceEdges(std::string_view sprite) {
  // The edges are in the picture's own pixels, whatever size it is shown at, so they must be
  // changed along with the artwork. The table is static, which keeps the returned pointers valid.
  static const std::pair<std::string_view, glm::vec4> kSliced[] = {
      {"Sprites/UI/Button", {40, 40, 40, 40}}, {"Sprites/UI/ButtonHover", {40, 40, 40, 40}},
      {"Sprites/UI/Panel", {52, 52, 52, 52}},  {"Sprites/UI/PopUp", {48, 92, 48, 48}},
      {"Sprites/UI/SliderTrack", {12, 12, 12, 12}}, {"Sprites/UI/SpeechBubble", {48, 100, 120, 64}},
      {"Sprites/UI/FocusRing", {40, 40, 40, 40}},
  };
  for (const auto& [name, edges] : kSliced)
    if (name == sprite) return &edges;
  return nullptr;
}

// Objects with none of these get no node of their own, but Visit still goes through their
// children.
bool HasWidget(const GameObject& object) {
  return object.GetComponent<Image>() || object.GetComponent<Text>() || object.GetComponent<Button>() ||
         object.GetComponent<Toggle>() || object.GetComponent<Slider>();
}

// One laid-out line of text. The atoms point into the vector that DrawText holds, and widths runs
// parallel to them.
struct Line {
  std::vector<const TextAtom*> atoms;
  std::vector<float> widths;
  float width = 0.0f;
};

}  // namespace

void GlUi::Collect(const World& world, glm::ivec2 size) {
  nodes_.clear();
  screen_ = glm::vec2(size);
  projection_ = glm::ortho(0.0f, screen_.x, 0.0f, screen_.y);
  // The smaller ratio wins, so the whole canvas fits in a window of another shape.
  scale_ = std::min(screen_.x / kCanvasSize.x, screen_.y / kCanvasSize.y);
  for (const GameObject* root : UiRootsInOrder(world)) {
    if (!root->activeSelf() || !IsUiRoot(*root)) continue;
    const Canvas* canvas = root->GetComponent<Canvas>();
    // A negative sorting order decides first, whatever the bloom flag says. A root without a
    // canvas counts as blooming.
    const Layer layer = canvas && canvas->sortingOrder < 0 ? Layer::Backdrop
                        : !canvas || canvas->bloom         ? Layer::Bloom
                                                           : Layer::Foreground;
    Visit(*root, 1.0f, true, layer);
  }
  // Emptied before the nodes are drawn, because AddQuad appends.
  for (std::vector<Quad>& quads : quads_) quads.clear();
  for (const Node& node : nodes_) {
    // Tells AddQuad which list to fill.
    collecting_ = node.layer;
    DrawNode(node);
  }
}

// Nodes are added parent first, so children are drawn over their parents. Nested groups multiply
// their alpha, 0.5 inside 0.5 giving 0.25, and one group that is not interactable switches off
// everything below it.
void GlUi::Visit(const GameObject& object, float alpha, bool interactable, Layer layer) {
  if (const PanelGroup* group = object.GetComponent<PanelGroup>()) {
    alpha *= group->alpha;
    interactable = interactable && group->interactable;
  }
  // Nothing below can become visible again, so the whole branch is left out.
  if (alpha <= 0.0f) return;
  if (HasWidget(object)) nodes_.push_back({&object, UiRect(object, screen_), alpha, interactable, layer});
  for (const GameObject* child : object.children())
    if (child->activeSelf()) Visit(*child, alpha, interactable, layer);
}

void GlUi::Draw(Layer layer) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's alpha gathers coverage: a quad of 0.5 over an
  // empty target leaves 0.5, where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The backdrop leaves the target's alpha at 0, so it does not glow.
  if (layer == Layer::Backdrop) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  for (const Quad& quad : Quads(layer)) sprites_.DrawTextured(quad.texture, quad.transform, quad.colour, quad.uv);
  // The mask also governs later passes and clears, so alpha writing is switched back on.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlUi::DrawNode(const Node& node) {
  const GameObject& object = *node.object;
  const float dim = node.interactable ? 1.0f : 0.55f;
  const Image* image = object.GetComponent<Image>();
  if (image && image->enabled()) {
    const glm::vec4 colour = Faded(image->colour, node.alpha);
    // A negative x scale mirrors the picture, so one arrow serves both ways.
    ScreenRect rect = node.rect;
    if (object.localScale().x < 0.0f) std::swap(rect.min.x, rect.max.x);
    // An image without a sprite is a plain rectangle in its own colour; only a named sprite that
    // is missing gets the darker tint.
    Picture(rect, image->sprite, colour, image->sprite.empty() ? colour : colour * kMissingTint, image->fillAmount);
  }
  // An Image on the same object, even a disabled one, takes the place of the button's own look.
  if (const Button* button = object.GetComponent<Button>(); button && !image) {
    const bool hover = button->pointerInside && button->interactable && node.interactable;
    Picture(node.rect, hover ? "Sprites/UI/ButtonHover" : "Sprites/UI/Button",
            Faded(glm::vec4(1.0f), node.alpha * (button->interactable ? 1.0f : dim)),
            Faded(hover ? kButtonFallback * 1.3f : kButtonFallback, node.alpha * dim));
  }
  if (const Toggle* toggle = object.GetComponent<Toggle>(); toggle && !image) {
    const float side = node.rect.Size().y;
    // The box is a square as high as the widget, at its left end.
    const ScreenRect box{node.rect.min, node.rect.min + glm::vec2(side)};
    Picture(box, toggle->isOn() ? "Sprites/UI/ToggleOn" : "Sprites/UI/ToggleOff", Faded(glm::vec4(1.0f), node.alpha * dim),
            Faded(toggle->isOn() ? kKnobFallback : kTrackFallback, node.alpha * dim));
  }
  if (const Slider* slider = object.GetComponent<Slider>()) {
    const float span = slider->maxValue - slider->minValue;
    // A range of 0 to 10 with a value of 2.5 gives 0.25. An empty range puts the knob at the left
    // end instead of dividing by zero.
    const float t = span != 0.0f ? (slider->value() - slider->minValue) / span : 0.0f;
    const glm::vec2 centre = node.rect.Center();
    const float h = node.rect.Size().y;
    // The track takes the middle third of the height.
    Picture({{node.rect.min.x, centre.y - h / 6}, {node.rect.max.x, centre.y + h / 6}}, "Sprites/UI/SliderTrack",
            Faded(glm::vec4(1.0f), node.alpha * dim), Faded(kTrackFallback, node.alpha * dim));
    const glm::vec2 knob{node.rect.min.x + t * node.rect.Size().x, centre.y};
    // The knob is centred on the value, so at either end half of it reaches past the rectangle.
    Picture({knob - h / 2, knob + h / 2}, "Sprites/UI/SliderKnob", Faded(glm::vec4(1.0f), node.alpha * dim),
            Faded(kKnobFallback, node.alpha * dim));
  }
  if (const Text* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty())
    DrawText(*text, node);
}

// Draws a sprite, or a plain rectangle in the fallback colour when it has no texture. Sprites
// listed in SliceEdges are stretched by slices and ignore the fill.
void GlUi::Picture(const ScreenRect& rect, std::string_view sprite, glm::vec4 colour, glm::vec4 fallback, float fill) {
  const GlTexture* texture = images_.Get(sprite);
  if (const glm::vec4* edges = texture ? SliceEdges(sprite) : nullptr) return Sliced(rect, *texture, *edges, colour);
  fill = std::clamp(fill, 0.0f, 1.0f);
  ScreenRect cut = rect;
  // The fill cuts the picture off instead of squeezing it: 0.25 of a 200-pixel rectangle is 50
  // pixels wide and shows the first quarter of the texture.
  cut.max.x = rect.min.x + rect.Size().x * fill;
  if (texture)
    AddQuad(cut, texture->id, colour, {0, 0, fill, 1});
  else
    AddQuad(cut, images_.White().id, fallback);
}

// Nine slices: the corners keep their size, the edges stretch along, the middle both ways.
void GlUi::Sliced(const ScreenRect& rect, const GlTexture& texture, glm::vec4 edges, glm::vec4 colour) {
  const glm::vec2 picture(texture.size);
  const glm::vec2 size = rect.Size();
  // Left, top, right, bottom on the screen, shrunk together when the rectangle is too small for them.
  glm::vec4 screen = edges * scale_;
  // With edges of 40 at a scale of 0.5, left and right need 40 pixels together; in a rectangle 30
  // wide they shrink by 0.75 to 15 each, leaving the middle column no width. The small floor keeps
  // zero edges from dividing by zero.
  const float shrink = std::min({1.0f, size.x / std::max(screen.x + screen.z, 1e-3f), size.y / std::max(screen.y + screen.w, 1e-3f)});
  screen *= shrink;
  const float xs[4] = {rect.min.x, rect.min.x + screen.x, rect.max.x - screen.z, rect.max.x};
  const float ys[4] = {rect.max.y, rect.max.y - screen.y, rect.min.y + screen.w, rect.min.y};  // top down
  // The texture is cut at the unscaled edges: 40 pixels of a picture 160 wide give 0, 0.25, 0.75
  // and 1.
  const float us[4] = {0.0f, edges.x / picture.x, 1.0f - edges.z / picture.x, 1.0f};
  const float vs[4] = {0.0f, edges.y / picture.y, 1.0f - edges.w / picture.y, 1.0f};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // The ys run downwards, so the lower side of a part is the next entry.
      const ScreenRect part{{xs[column], ys[row + 1]}, {xs[column + 1], ys[row]}};
      if (part.Size().x <= 0.0f || part.Size().y <= 0.0f) continue;
      AddQuad(part, texture.id, colour, {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]});
    }
}

void GlUi::AddQuad(const ScreenRect& rect, GLuint texture, glm::vec4 colour, glm::vec4 uv) {
  if (colour.a <= 0.0f) return;
  const glm::vec2 min = rect.min, size = rect.Size();
  // Scaling applies first, then the move, then the projection, which takes the unit square to the
  // rectangle and on to clip space.
  glm::mat4 placed = glm::translate(projection_, glm::vec3(min, 0.0f));
  placed = glm::scale(placed, glm::vec3(size, 1.0f));
  quads_[static_cast<size_t>(collecting_)].push_back({texture, placed, colour, uv});
}

// Lays the text out in lines of atoms, then places them as quads, centred vertically in the node's
// rectangle.
void GlUi::DrawText(const Text& text, const Node& node) {
  const int pixels = std::max(4, static_cast<int>(std::lround(text.fontSize * scale_)));
  const bool chinese = ChineseLanguage();
  // What FirstCharacters leaves out takes no part in the line breaking or the alignment below.
  const std::vector<TextAtom> atoms = FirstCharacters(SplitRichText(text.text, text.richText), text.maxVisibleCharacters);
  const float maxWidth = std::max(1.0f, node.rect.Size().x);
  auto widthOf = [&](const TextAtom& atom) {
    // A picture within the text is a square as wide as the font size.
    if (atom.kind == TextAtom::Kind::Picture) return static_cast<float>(pixels);
    return static_cast<float>(text_.Measure(atom.text, pixels, chinese || HasCjk(atom.text)).x);
  };
  std::vector<Line> lines(1);
  for (const TextAtom& atom : atoms) {
    if (atom.kind == TextAtom::Kind::Break) {
      lines.emplace_back();
      continue;
    }
    const float w = widthOf(atom);
    // Widths of 60, 30 and 20 in a line of 100 put the third atom on a new line. An atom wider
    // than the rectangle still gets a line, since an empty one is never broken.
    if (!lines.back().atoms.empty() && lines.back().width + w > maxWidth) lines.emplace_back();
    lines.back().atoms.push_back(&atom);
    lines.back().widths.push_back(w);
    lines.back().width += w;
  }
  // One height serves all lines, including empty ones made by consecutive breaks.
  const float lineHeight = static_cast<float>(text_.LineHeight(pixels, chinese));
  const glm::vec2 rectMin = node.rect.min, rectSize = node.rect.Size();
  // Two lines of 20 in a rectangle from 0 to 100 start at 70 and end at 30. Text too tall for the
  // rectangle sticks out equally above and below.
  float top = rectMin.y + rectSize.y * 0.5f + lineHeight * static_cast<float>(lines.size()) * 0.5f;
  for (const Line& line : lines) {
    float x = rectMin.x;
    if (text.alignment == TextAlignment::Centre) x += (rectSize.x - line.width) * 0.5f;
    if (text.alignment == TextAlignment::Right) x += rectSize.x - line.width;
    const float bottom = top - lineHeight;
    for (size_t i = 0; i < line.atoms.size(); ++i) {
      const TextAtom& atom = *line.atoms[i];
      const glm::vec4 colour = Faded(atom.colour.value_or(text.colour), node.alpha);
      if (atom.kind == TextAtom::Kind::Picture) {
        const float side = static_cast<float>(pixels);
        const float y = bottom + (lineHeight - side) * 0.5f;
        // Should the picture be missing, a square in the text's colour takes its place.
        Picture({{x, y}, {x + side, y + side}}, atom.text, Faded(glm::vec4(1.0f), node.alpha), colour);
      } else if (const GlTexture* piece = text_.Get(atom.text, pixels, chinese || HasCjk(atom.text))) {
        const glm::vec2 size(piece->size);
        // Pieces hang from the top of the line at their own size, so they are not stretched.
        AddQuad({{x, top - size.y}, {x + size.x, top}}, piece->id, colour);
      }
      if (text.underline || atom.underline) {
        const float thickness = std::max(1.0f, static_cast<float>(pixels) / 14.0f);
        AddQuad({{x, bottom}, {x + line.widths[i], bottom + thickness}}, images_.White().id, colour);
      }
      // Moves on by the width used for line breaking, even when nothing was drawn, so the line
      // ends where its alignment assumed.
      x += line.widths[i];
    }
    top = bottom;
  }
}

}  // namespace engine

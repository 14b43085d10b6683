/*
 * Draws one frame by running the scene, UI and screen look parts in a fixed order over one shared
 * target, then lets that frame be read back. The UI is collected first because the backdrop is
 * updated from it. ReadFrame relies on the size kept by the last Draw.
 */
#include <algorithm>

#include "platform/GlApi.h"
#include "platform/GlBackdrop.h"
#include "platform/GlScene.h"
#include "platform/GlScreenLook.h"
#include "platform/GlSprites.h"
#include "platform/GlTextures.h"
#include "platform/GlUi.h"
#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace engine {
namespace {

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(std::string& error)
      : sprites_(error), scene_(sprites_, text_, error), ui_(sprites_, images_, text_), look_(error) {}

  bool ok() const { return sprites_.ok() && scene_.ok() && look_.ok(); }

  void Draw(const World& world, glm::ivec2 size) override {
    size_ = size;
    ui_.Collect(world, size);
    backdrop_.Update(ui_, GlScene::BackgroundColour(world), size);
    target_.Resize(size, true);
    backdrop_.Start(target_);
    scene_.DrawOpaque(world, size);
    // Handed to the software renderer's workers now, the opaque scene is filled in while the rest
    // of the frame is set up, instead of after it.
    glFlush();
    scene_.DrawSeeThrough();
    // This layer goes in before the look is applied and so is treated with the scene; the two
    // layers drawn after Apply keep their own colours.
    ui_.Draw(GlUi::Layer::Bloom);
    look_.Apply(target_, CurrentLook(world), size);
    ui_.Draw(GlUi::Layer::BloomText);
    ui_.Draw(GlUi::Layer::Foreground);
    text_.EndFrame();
  }

  Picture ReadFrame() override {
    Picture picture{size_.x, size_.y, std::vector<uint8_t>(static_cast<size_t>(size_.x) * size_.y * 4)};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    // Bottom row first from GL: turned over in place, without a second frame's worth of memory.
    const size_t stride = static_cast<size_t>(size_.x) * 4;
    // With five rows, 0 swaps with 4 and 1 with 3, while the middle row stays where it is.
    for (int top = 0, bottom = size_.y - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(picture.rgba.begin() + top * stride, picture.rgba.begin() + (top + 1) * stride,
                       picture.rgba.begin() + bottom * stride);
    // Every fourth byte is alpha; it is forced to opaque so that whatever blending left there does
    // not show in the picture.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    return picture;
  }

 private:
  static ScreenLook CurrentLook(const World& world) {
    const ScreenEffects* effects = world.FindComponent<ScreenEffects>();
    // The default look has no bloom or vignette and neutral exposure, saturation and tint.
    return effects && effects->enabled() ? effects->Current() : ScreenLook{};
  }

  // Members are built in this order, whatever the constructor's list says, so the images, text and
  // sprites must stay above the scene and UI that are handed them.
  GlImages images_;
  GlText text_;
  GlSprites sprites_;
  GlScene scene_;
  GlUi ui_;
  GlScreenLook look_;
  GlBackdrop backdrop_;
  GlTarget target_;
  glm::ivec2 size_{1};
};

}  // namespace

std::unique_ptr<Renderer> MakeGlRenderer(std::string& error) {
  auto renderer = std::make_unique<GlRenderer>(error);
  // The constructor has already been given `error` to fill; the partly working renderer is
  // destroyed on return.
  if (!renderer->ok()) return nullptr;
  return renderer;
}

}  // namespace engine

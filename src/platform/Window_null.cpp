#include "platform/Input.h"
#include "platform/Window.h"

namespace engine {
namespace {

// Headless runs: a screen of a fixed size that never receives an event.
class NullWindow final : public Window {
 public:
  explicit NullWindow(glm::ivec2 size) : size_(size) {}

  bool PumpEvents(Input& input) override {
    input.SetScreenSize(size_.x, size_.y);
    return true;
  }
  void Present() override {}
  glm::ivec2 DrawableSize() const override { return size_; }
  glm::ivec2 Size() const override { return size_; }
  bool IsFullscreen() const override { return false; }
  void SetFullscreen(bool) override {}
  void SetVSync(bool) override {}
  bool ScreenshotRequested() override { return false; }

 private:
  glm::ivec2 size_;
};

}  // namespace

std::unique_ptr<Window> OpenNullWindow(glm::ivec2 size) { return std::make_unique<NullWindow>(size); }

}  // namespace engine

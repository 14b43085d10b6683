#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "platform/DirectionRepeat.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/WebKeys.h"
#include "platform/Window.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// A stick or trigger farther out than this holds its direction, and lets go only once back
// inside the release, as on the desktop.
constexpr double kStickPress = 16000.0 / 32767.0;
constexpr double kStickRelease = 8000.0 / 32767.0;

int AxisSide(double value, int held) {
  if (value > kStickPress || (held > 0 && value > kStickRelease)) return 1;
  if (value < -kStickPress || (held < 0 && value < -kStickRelease)) return -1;
  return 0;
}

// The buttons of the browser's standard controller layout.
struct PadLayout {
  int index;
  PadButton button;
  bool steps;  // steps and repeats while held, as the d-pad and the shoulders do
};
constexpr std::array kPadButtons{
    PadLayout{0, PadButton::A, false},           PadLayout{1, PadButton::B, false},
    PadLayout{2, PadButton::X, false},           PadLayout{3, PadButton::Y, false},
    PadLayout{4, PadButton::LeftShoulder, true}, PadLayout{5, PadButton::RightShoulder, true},
    PadLayout{8, PadButton::Back, false},        PadLayout{9, PadButton::Start, false},
    PadLayout{12, PadButton::DpadUp, true},      PadLayout{13, PadButton::DpadDown, true},
    PadLayout{14, PadButton::DpadLeft, true},    PadLayout{15, PadButton::DpadRight, true},
};

// The canvas fills the page; the page's events come between frames and wait here for the next.
class WebWindow final : public Window {
 public:
  WebWindow() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
    emscripten_set_mousedown_callback(kCanvas, this, false, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, false, OnWheel);
    emscripten_set_touchstart_callback(kCanvas, this, false, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, false, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, false, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, false, OnTouch);
    FitCanvas();
  }

  bool PumpEvents(Input& input) override {
    FitCanvas();
    const glm::ivec2 drawable = DrawableSize();
    input.SetScreenSize(drawable.x, drawable.y);
    for (auto& event : std::exchange(events_, {})) event(input);
    const double now = emscripten_get_now() / 1000.0;
    SamplePads(now, input);
    directions_.Update(now, input);
    return true;
  }

  // The browser shows the canvas once the animation frame returns.
  void Present() override {}

  glm::ivec2 DrawableSize() const override { return drawable_; }
  glm::ivec2 Size() const override { return points_; }

  bool IsFullscreen() const override {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
  }

  // The browser grants full screen only inside the handler of a key or a click: the request waits
  // for the next one.
  void SetFullscreen(bool fullscreen) override {
    if (fullscreen == IsFullscreen()) return;
    if (fullscreen)
      emscripten_request_fullscreen(kCanvas, true);
    else
      emscripten_exit_fullscreen();
  }

  void SetVSync(bool) override {}
  bool ScreenshotRequested() override { return false; }

 private:
  // The canvas keeps one pixel of its drawing surface to each pixel of the screen, whatever the
  // page's size and the screen's pixel ratio.
  void FitCanvas() {
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    points_ = glm::max(glm::ivec2(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))), glm::ivec2(1));
    const glm::ivec2 pixels = glm::max(glm::ivec2(static_cast<int>(std::lround(width * ratio)),
                                                  static_cast<int>(std::lround(height * ratio))),
                                       glm::ivec2(1));
    if (pixels != drawable_) {
      emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
      drawable_ = pixels;
    }
  }

  // Page points (origin top left) to drawing pixels (origin bottom left).
  glm::vec2 ToPixels(double x, double y) const {
    const glm::vec2 ratio = glm::vec2(drawable_) / glm::vec2(points_);
    return {static_cast<float>(x) * ratio.x, static_cast<float>(drawable_.y) - static_cast<float>(y) * ratio.y};
  }

  void Queue(std::function<void(Input&)> event) { events_.push_back(std::move(event)); }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    const KeyCode key = KeyCodeOfDomKey(event->key, static_cast<DomKeyLocation>(event->location));
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Printable keys type their character too, unless they are part of a shortcut.
    const std::string text = event->key;
    const bool types = down && !event->ctrlKey && !event->metaKey && !text.empty() &&
                       (text.size() == 1 ? text[0] >= ' ' : static_cast<unsigned char>(text[0]) >= 0x80);
    if (key != KeyCode::None && !(down && event->repeat))
      self->Queue([key, down](Input& input) { down ? input.QueueKeyDown(key) : input.QueueKeyUp(key); });
    if (types) self->Queue([text](Input& input) { input.QueueText(text); });
    if (down && key == KeyCode::F11) self->SetFullscreen(!self->IsFullscreen());
    // The page keeps its own shortcuts (reload, the developer tools); the game takes the rest.
    return key != KeyCode::None && key != KeyCode::F5 && key != KeyCode::F12 && !event->ctrlKey && !event->metaKey;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    const glm::vec2 at = self->ToPixels(event->clientX, event->clientY);
    self->Queue([at](Input& input) { input.QueuePointerPosition(at); });
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    // The page numbers the middle button 1 and the right one 2; the engine the other way round.
    const int button = event->button == 1 ? 2 : event->button == 2 ? 1 : event->button;
    if (button < 0 || button >= kMouseButtons) return false;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    self->Queue([button, down](Input& input) { input.QueuePointerButton(button, down); });
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  }

  // A notch of the wheel scrolls a hundred pixels or three lines; positive away from the player.
  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* user) {
    double notches = -event->deltaY;
    if (event->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
    if (event->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
    const auto scroll = static_cast<float>(notches);
    static_cast<WebWindow*>(user)->Queue([scroll](Input& input) { input.QueueScroll(scroll); });
    return true;
  }

  // Fingers get small ids in the order they come down, as the touch handling expects; a second
  // finger makes a pinch there.
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                  : TouchPhase::Canceled;
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      if (!touch.isChanged) continue;
      auto it = self->fingers_.find(touch.identifier);
      if (it == self->fingers_.end()) {
        if (phase != TouchPhase::Began) continue;
        it = self->fingers_.emplace(touch.identifier, self->FreeFingerId()).first;
      }
      const int finger = it->second;
      const glm::vec2 at = self->ToPixels(touch.clientX, touch.clientY);
      self->Queue([finger, phase, at](Input& input) { input.QueueTouch(finger, phase, at); });
      if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) self->fingers_.erase(it);
    }
    return true;  // no mouse events made up from the fingers
  }

  int FreeFingerId() const {
    for (int id = 0;; ++id) {
      bool used = false;
      for (const auto& [key, taken] : fingers_) used = used || taken == id;
      if (!used) return id;
    }
  }

  // The Gamepad API is read, not told: each frame the buttons are compared with the frame before.
  void SamplePads(double now, Input& input) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int pad = 0; pad < count; ++pad) {
      EmscriptenGamepadEvent state{};
      if (emscripten_get_gamepad_status(pad, &state) != EMSCRIPTEN_RESULT_SUCCESS) continue;
      PadState& was = pads_[pad];
      if (!state.connected || std::string(state.mapping) != "standard") {
        if (was.connected) directions_.ReleaseDevice(pad, input);
        was = {};
        continue;
      }
      if (!was.connected) Log::Info(std::string("game controller: ") + state.id);
      was.connected = true;
      for (const PadLayout& layout : kPadButtons) {
        const bool down = layout.index < state.numButtons && state.digitalButton[layout.index];
        bool& held = was.buttons[static_cast<size_t>(layout.index)];
        if (down == held) continue;
        held = down;
        const DirectionRepeat::Holder holder{pad, layout.index};
        if (!layout.steps)
          input.QueuePadButton(layout.button, down);
        else if (down)
          directions_.Hold(holder, layout.button, now, input);
        else
          directions_.Release(holder, input);
      }
      const auto axis = [&](int index) { return index < state.numAxes ? state.axis[index] : 0.0; };
      const auto trigger = [&](int index) { return index < state.numButtons ? state.analogButton[index] : 0.0; };
      LeftStick(pad, 0, axis(0), PadButton::LeftStickLeft, PadButton::LeftStickRight, now, input);
      LeftStick(pad, 1, axis(1), PadButton::LeftStickUp, PadButton::LeftStickDown, now, input);
      Held(was.axes[0], axis(2), PadButton::RightStickLeft, PadButton::RightStickRight, input);
      Held(was.axes[1], axis(3), PadButton::RightStickUp, PadButton::RightStickDown, input);
      Held(was.axes[2], trigger(6), PadButton::LeftTrigger, PadButton::LeftTrigger, input);
      Held(was.axes[3], trigger(7), PadButton::RightTrigger, PadButton::RightTrigger, input);
    }
  }

  // The left stick steps as the d-pad does.
  void LeftStick(int pad, int axis, double value, PadButton negative, PadButton positive, double now, Input& input) {
    const DirectionRepeat::Holder holder{pad, 100 + axis};
    const std::optional<PadButton> held = directions_.Held(holder);
    const int side = AxisSide(value, held == positive ? 1 : held == negative ? -1 : 0);
    if (side == 0)
      directions_.Release(holder, input);
    else
      directions_.Hold(holder, side > 0 ? positive : negative, now, input);
  }

  // The right stick's directions and the triggers are held as buttons while they are pushed.
  static void Held(int& held, double value, PadButton negative, PadButton positive, Input& input) {
    const int side = AxisSide(value, held);
    if (side == held) return;
    if (held != 0) input.QueuePadButton(held > 0 ? positive : negative, false);
    if (side != 0) input.QueuePadButton(side > 0 ? positive : negative, true);
    held = side;
  }

  struct PadState {
    bool connected = false;
    std::array<bool, 17> buttons{};
    std::array<int, 4> axes{};  // the side each held axis is pushed to
  };

  glm::ivec2 points_{1};
  glm::ivec2 drawable_{0};
  std::vector<std::function<void(Input&)>> events_;
  std::map<long, int> fingers_;
  std::map<int, PadState> pads_;
  DirectionRepeat directions_;
};

}  // namespace

std::unique_ptr<Window> OpenPlatformWindow(const WindowSettings&, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  // The scene has its depth buffer in the renderer's own target, as on the desktop.
  attributes.depth = false;
  attributes.stencil = false;
  attributes.antialias = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    error = "WebGL 2 is not available";
    return nullptr;
  }
  // The context stays current for the page's life: the renderer draws on it from then on.
  emscripten_webgl_make_context_current(context);
  return std::make_unique<WebWindow>();
}

}  // namespace engine

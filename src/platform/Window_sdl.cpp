#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Window.h"

namespace engine {
namespace {

// Keys whose SDL code is not the engine's own (printable keys share their character code).
const std::unordered_map<SDL_Keycode, KeyCode>& SpecialKeys() {
  static const std::unordered_map<SDL_Keycode, KeyCode> keys{
      {SDLK_UP, KeyCode::UpArrow},         {SDLK_DOWN, KeyCode::DownArrow},     {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},   {SDLK_INSERT, KeyCode::Insert},      {SDLK_HOME, KeyCode::Home},
      {SDLK_END, KeyCode::End},            {SDLK_PAGEUP, KeyCode::PageUp},      {SDLK_PAGEDOWN, KeyCode::PageDown},
      {SDLK_F1, KeyCode::F1},              {SDLK_F2, KeyCode::F2},              {SDLK_F3, KeyCode::F3},
      {SDLK_F4, KeyCode::F4},              {SDLK_F5, KeyCode::F5},              {SDLK_F6, KeyCode::F6},
      {SDLK_F7, KeyCode::F7},              {SDLK_F8, KeyCode::F8},              {SDLK_F9, KeyCode::F9},
      {SDLK_F10, KeyCode::F10},            {SDLK_F11, KeyCode::F11},            {SDLK_F12, KeyCode::F12},
      {SDLK_KP_0, KeyCode::Keypad0},       {SDLK_KP_1, KeyCode::Keypad1},       {SDLK_KP_2, KeyCode::Keypad2},
      {SDLK_KP_3, KeyCode::Keypad3},       {SDLK_KP_4, KeyCode::Keypad4},       {SDLK_KP_5, KeyCode::Keypad5},
      {SDLK_KP_6, KeyCode::Keypad6},       {SDLK_KP_7, KeyCode::Keypad7},       {SDLK_KP_8, KeyCode::Keypad8},
      {SDLK_KP_9, KeyCode::Keypad9},       {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
      {SDLK_KP_DIVIDE, KeyCode::KeypadDivide}, {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
      {SDLK_KP_MINUS, KeyCode::KeypadMinus},   {SDLK_KP_PLUS, KeyCode::KeypadPlus},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter},   {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
      {SDLK_NUMLOCKCLEAR, KeyCode::Numlock},   {SDLK_CAPSLOCK, KeyCode::CapsLock},
      {SDLK_SCROLLLOCK, KeyCode::ScrollLock},  {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_LSHIFT, KeyCode::LeftShift},       {SDLK_RCTRL, KeyCode::RightControl},
      {SDLK_LCTRL, KeyCode::LeftControl},      {SDLK_RALT, KeyCode::RightAlt},
      {SDLK_LALT, KeyCode::LeftAlt},           {SDLK_LGUI, KeyCode::LeftWindows},
      {SDLK_RGUI, KeyCode::RightWindows},      {SDLK_MODE, KeyCode::AltGr},
      {SDLK_HELP, KeyCode::Help},              {SDLK_PRINTSCREEN, KeyCode::Print},
      {SDLK_SYSREQ, KeyCode::SysReq},          {SDLK_PAUSE, KeyCode::Pause},
      {SDLK_MENU, KeyCode::Menu},
  };
  return keys;
}

KeyCode ToKeyCode(SDL_Keycode key) {
  if (key > 0 && key < 128) return static_cast<KeyCode>(key);
  auto it = SpecialKeys().find(key);
  return it == SpecialKeys().end() ? KeyCode::None : it->second;
}

// A game controller plays with the default keys: the d-pad and the left stick step or push, the
// shoulders move across, A selects, Y shows the steps, B and Start pause.
KeyCode ControllerKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::W;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::S;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::A;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::D;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::Q;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::LeftAlt;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::Escape;
    default: return KeyCode::None;
  }
}

int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return button - 1;
  }
}

constexpr Sint16 kStickDeadZone = 16000;

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
    SDL_StartTextInput();
  }
  ~SdlWindow() override {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }

  bool PumpEvents(Input& input) override {
    const glm::ivec2 drawable = DrawableSize();
    input.SetScreenSize(drawable.x, drawable.y);
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) open = Handle(event, input) && open;
    return open;
  }

  void Present() override { SDL_GL_SwapWindow(window_); }

  glm::ivec2 DrawableSize() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  glm::ivec2 Size() const override {
    if (IsFullscreen()) return windowedSize_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
  }

  bool IsFullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  void SetFullscreen(bool fullscreen) override {
    if (fullscreen == IsFullscreen()) return;
    if (fullscreen) windowedSize_ = Size();
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void SetVSync(bool on) override { SDL_GL_SetSwapInterval(on ? 1 : 0); }

  bool ScreenshotRequested() override {
    const bool requested = screenshot_;
    screenshot_ = false;
    return requested;
  }

 private:
  bool Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
      case SDL_QUIT: return false;
      case SDL_KEYDOWN: KeyDown(event.key, input); break;
      case SDL_KEYUP: QueueKey(input, ToKeyCode(event.key.keysym.sym), false); break;
      case SDL_TEXTINPUT: input.QueueText(event.text.text); break;
      case SDL_MOUSEMOTION: input.QueuePointerPosition(ToPixels(event.motion.x, event.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        input.QueuePointerPosition(ToPixels(event.button.x, event.button.y));
        if (int button = MouseButton(event.button.button); button >= 0 && button < kMouseButtons)
          input.QueuePointerButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: input.QueueScroll(event.wheel.preciseY); break;
      case SDL_FINGERDOWN: Finger(event.tfinger, TouchPhase::Began, input); break;
      case SDL_FINGERMOTION: Finger(event.tfinger, TouchPhase::Moved, input); break;
      case SDL_FINGERUP: Finger(event.tfinger, TouchPhase::Ended, input); break;
      case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        QueueKey(input, ControllerKey(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION: Stick(event.caxis, input); break;
      default: break;
    }
    return true;
  }

  static void QueueKey(Input& input, KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    if (down)
      input.QueueKeyDown(key);
    else
      input.QueueKeyUp(key);
  }

  void KeyDown(const SDL_KeyboardEvent& key, Input& input) {
    if (key.repeat) return;
    if (key.keysym.sym == SDLK_F11) SetFullscreen(!IsFullscreen());
    if (key.keysym.sym == SDLK_F12) screenshot_ = true;
    QueueKey(input, ToKeyCode(key.keysym.sym), true);
  }

  // Window points (origin top left) to drawable pixels (origin bottom left).
  glm::vec2 ToPixels(int x, int y) const {
    const glm::ivec2 points = WindowPoints();
    const glm::vec2 pixels = DrawableSize();
    const glm::vec2 ratio = pixels / glm::vec2(points);
    return {static_cast<float>(x) * ratio.x, pixels.y - static_cast<float>(y) * ratio.y};
  }

  glm::ivec2 WindowPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  // Fingers get small ids in the order they come down, as the touch handling expects.
  void Finger(const SDL_TouchFingerEvent& finger, TouchPhase phase, Input& input) {
    const glm::vec2 pixels = DrawableSize();
    const glm::vec2 at{finger.x * pixels.x, (1.0f - finger.y) * pixels.y};
    const auto key = std::make_pair(finger.touchId, finger.fingerId);
    auto it = fingers_.find(key);
    if (it == fingers_.end()) {
      if (phase != TouchPhase::Began) return;
      it = fingers_.emplace(key, FreeFingerId()).first;
    }
    input.QueueTouch(it->second, phase, at);
    if (phase == TouchPhase::Ended) fingers_.erase(it);
  }

  int FreeFingerId() const {
    for (int id = 0;; ++id) {
      bool used = false;
      for (const auto& [key, taken] : fingers_) used = used || taken == id;
      if (!used) return id;
    }
  }

  void Stick(const SDL_ControllerAxisEvent& axis, Input& input) {
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    const bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    const int direction = axis.value > kStickDeadZone ? 1 : axis.value < -kStickDeadZone ? -1 : 0;
    int& held = horizontal ? stickX_ : stickY_;
    if (direction == held) return;
    const KeyCode negative = horizontal ? KeyCode::A : KeyCode::W;
    const KeyCode positive = horizontal ? KeyCode::D : KeyCode::S;
    if (held != 0) QueueKey(input, held < 0 ? negative : positive, false);
    if (direction != 0) QueueKey(input, direction < 0 ? negative : positive, true);
    held = direction;
  }

  void OpenController(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
      controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
      const char* name = SDL_GameControllerName(controller);
      Log::Info(std::string("game controller: ") + (name ? name : "unnamed"));
    }
  }

  void CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  glm::ivec2 windowedSize_{1280, 720};
  bool screenshot_ = false;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  int stickX_ = 0;
  int stickY_ = 0;
};

void SetIcon(SDL_Window* window, const std::string& file) {
  if (file.empty()) return;
  if (SDL_Surface* icon = IMG_Load(file.c_str())) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}

bool RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D scene has a depth buffer in the renderer's own target; the window only receives the
  // finished picture and the UI over it, so a depth buffer of its own would be 3.7 MB unused.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  return true;
}

}  // namespace

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

std::unique_ptr<Window> OpenSdlWindow(const WindowSettings& settings, std::string& error) {
  if (!DisplayAvailable()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Only the display the environment names: SDL would otherwise fall back to an offscreen driver
  // and run a game nobody can see.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  }
  // A mouse drag orbits the camera as a finger does; a finger is not also a mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  RequestCoreContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.size.x, settings.size.y, flags);
  if (!window) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context || epoxy_gl_version() < 33) {
    error = context ? "OpenGL 3.3 is not available" : SDL_GetError();
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SetIcon(window, settings.iconFile);
  return std::make_unique<SdlWindow>(window, context);
}

}  // namespace engine

/*
 * Opens the desktop window through SDL with an OpenGL 3.3 core context and turns its events into
 * engine input. OpenPlatformWindow goes through OpenSdlWindow, which starts SDL, builds the window
 * and context in a fixed order and hands both to an SdlWindow that owns them from then on. Each
 * frame PumpEvents passes the queued events to SdlInput and acts on the window requests that come
 * back.
 */
#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <glm/common.hpp>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SdlInput.h"
#include "platform/Window.h"

namespace engine {
namespace {

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
    SDL_StartTextInput();
  }
  // Undone in reverse of the opening: controllers close while their subsystem still runs, the
  // context goes before its window, and SDL's subsystems stop last.
  ~SdlWindow() override {
    sdlInput_.CloseControllers();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }

  bool PumpEvents(Input& input) override {
    // Measured once before the loop, so all events of this pump share one area even if a
    // full-screen toggle among them changes the window.
    const glm::ivec2 drawable = DrawableSize();
    input.SetScreenSize(drawable.x, drawable.y);
    const WindowArea area{WindowPoints(), drawable};
    const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    // Carry stands left of the && below so that it runs for every event: after a close request
    // open stays false, yet the rest of the queue is still handled.
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) open = Carry(sdlInput_.Handle(event, area, now, input)) && open;
    sdlInput_.Update(now, input);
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

  // SDL's desktop flag includes the plain full-screen bit, so either kind of full screen counts.
  bool IsFullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  void SetFullscreen(bool fullscreen) override {
    if (fullscreen == IsFullscreen()) return;
    // Must come before the switch: once full screen, Size() only returns windowedSize_ itself.
    if (fullscreen) windowedSize_ = Size();
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void SetVSync(bool on) override { SDL_GL_SetSwapInterval(on ? 1 : 0); }

  // Reading clears the request, so several made between two calls give one screenshot.
  bool ScreenshotRequested() override {
    const bool requested = screenshot_;
    screenshot_ = false;
    return requested;
  }

 private:
  // False once the window is to close.
  bool Carry(WindowRequest request) {
    switch (request) {
      case WindowRequest::Close: return false;
      case WindowRequest::ToggleFullscreen: SetFullscreen(!IsFullscreen()); break;
      case WindowRequest::Screenshot: screenshot_ = true; break;
      case WindowRequest::None: break;
    }
    return true;
  }

  // Unlike Size(), this is the live size in full screen too, to match the drawable size beside it
  // in WindowArea; at least 1 each way.
  glm::ivec2 WindowPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  glm::ivec2 windowedSize_{1280, 720};
  bool screenshot_ = false;
  SdlInput sdlInput_;
};

// An empty name or an unreadable image leaves the icon as it was. SDL copies the surface, so it
// can be freed at once.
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

// The desktop's usable area leaves out panels and docks; a display that does not say keeps the size.
glm::ivec2 WithinUsableDesktop(glm::ivec2 size) {
  // Each side is cut on its own, so the shape may change: 1280x720 on a usable 1366x700 becomes
  // 1280x700.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
  return glm::min(size, glm::ivec2(usable.w, usable.h));
}

}  // namespace

// A variable that is set but empty counts as not set.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// On failure returns null with the reason in error, after undoing whatever had been opened.
std::unique_ptr<Window> OpenSdlWindow(const WindowSettings& settings, std::string& error) {
  if (!DisplayAvailable()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Only the display the environment names: SDL would otherwise fall back to an offscreen driver
  // and run a game nobody can see.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    // Wayland is tried first with X11 to fall back on; a driver named in SDL_VIDEODRIVER is left
    // to decide.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  }
  // A mouse drag orbits the camera as a finger does; a finger is not also a mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keeps the desktop's compositor running; by default SDL asks X11 window managers to bypass it.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // The attributes shape the window's pixel format as well as the context, so they are set before
  // either is created.
  RequestCoreContext();
  const glm::ivec2 size = settings.fitUsableDesktop ? WithinUsableDesktop(settings.size) : settings.size;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.x, size.y, flags);
  if (!window) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // Creating the context also made it current, which epoxy needs to read the version; it reports
  // 3.3 as 33.
  if (!context || epoxy_gl_version() < 33) {
    // Taken before the clean-up, whose SDL calls could replace the message.
    error = context ? "OpenGL 3.3 is not available" : SDL_GetError();
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SetIcon(window, settings.iconFile);
  return std::make_unique<SdlWindow>(window, context);
}

// Window_web.cpp defines this same function, so a program links one of the two.
std::unique_ptr<Window> OpenPlatformWindow(const WindowSettings& settings, std::string& error) {
  return OpenSdlWindow(settings, error);
}

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Input;

struct WindowSettings {
  std::string title = "Cubeshift";
  glm::ivec2 size{1280, 720};  // in screen points
  bool fullscreen = false;
  bool resizable = true;
  std::string iconFile;  // a picture file; empty for none
  // The size is brought within the usable area of the desktop the window opens on: a size kept
  // from an earlier run may come from a larger screen, or from a damaged file.
  bool fitUsableDesktop = false;
};

// The game's window with its drawing context, and the events it receives: keys, typed text, mouse,
// touches, wheel and game controllers, handed to the engine's input once a frame.
// The SDL backend (Window_sdl.cpp) opens a real window with an OpenGL 3.3 core context and reads its
// events through SdlInput; the browser's (Window_web.cpp) draws on the page's canvas with WebGL 2
// and reads the page's keyboard, pointer, touch and Gamepad API events; the null backend (Window_null.cpp) is the headless stand-in that
// receives nothing.
class Window {
 public:
  virtual ~Window() = default;

  // Hands this frame's events to `input` (and the drawable size as its screen size); false once
  // the player closed the window.
  virtual bool PumpEvents(Input& input) = 0;
  virtual void Present() = 0;

  virtual glm::ivec2 DrawableSize() const = 0;  // pixels of the drawing surface
  virtual glm::ivec2 Size() const = 0;          // screen points, as the window's size is stored
  virtual bool IsFullscreen() const = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual void SetVSync(bool on) = 0;

  // Keys taken by the window itself this frame: F11 (fullscreen) and F12 (screenshot).
  virtual bool ScreenshotRequested() = 0;
};

// The reason in `error` when no window can be opened (no display, no OpenGL 3.3).
std::unique_ptr<Window> OpenSdlWindow(const WindowSettings& settings, std::string& error);
// The platform's own window: SDL's on the desktop, the page's canvas in the browser (where the
// settings' size and icon are the page's to choose). None, with the reason, when it cannot open.
std::unique_ptr<Window> OpenPlatformWindow(const WindowSettings& settings, std::string& error);
std::unique_ptr<Window> OpenNullWindow(glm::ivec2 size);

// True when the environment names a display a window could open on.
bool DisplayAvailable();

}  // namespace engine

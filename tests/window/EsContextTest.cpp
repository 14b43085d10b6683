#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "InAWindow.h"
#include "SampleScene.h"
#include "VirtualDisplay.h"
#include "platform/GlApi.h"
#include "platform/Renderer.h"

using namespace engine;

namespace {

// The sample scene drawn on a context of its own, desktop OpenGL 3.3 or OpenGL ES 3.0 (what a
// browser's WebGL 2 is); empty, with the reason in `error`, when it could not be.
Picture DrawnOn(bool es, std::string& error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  Picture picture;
  if (!context) {
    error = std::string(es ? "no ES 3.0 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
  } else if (GlContextIsEs() != es) {
    error = "the context is not of the kind asked for";
  } else if (std::unique_ptr<Renderer> renderer = MakeGlRenderer(error)) {
    World world;
    BuildSampleScene(world);
    for (int frame = 0; frame < 2; ++frame) {
      world.Frame();
      renderer->Draw(world, {320, 180});
    }
    picture = renderer->ReadFrame();
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  return picture;
}

// What differs between the two pictures, or nothing.
std::string EsAgainstDesktop() {
  std::string error;
  const Picture desktop = DrawnOn(false, error);
  const Picture es = DrawnOn(true, error);
  if (!error.empty()) return error;
  if (es.rgba.size() != desktop.rgba.size() || es.rgba.empty()) return "the pictures differ in size";
  std::set<uint32_t> colours;
  size_t off = 0;
  for (size_t i = 0; i < es.rgba.size(); i += 4) {
    int largest = 0;
    for (size_t k = 0; k < 3; ++k) largest = std::max(largest, std::abs(es.rgba[i + k] - desktop.rgba[i + k]));
    off += largest > 16;
    colours.insert(static_cast<uint32_t>(es.rgba[i] << 16 | es.rgba[i + 1] << 8 | es.rgba[i + 2]));
  }
  if (colours.size() < 500) return "the ES picture is nearly flat: " + std::to_string(colours.size()) + " colours";
  // Half a percent: the edges of glyphs and faces, rounded otherwise.
  if (off * 200 > es.rgba.size() / 4) return std::to_string(off) + " pixels differ from the desktop's";
  return {};
}

// The renderer keeps to what OpenGL ES 3.0 has, so the browser draws what the desktop draws: its
// shaders build on an ES context, and the picture is the desktop's but for rounding at edges.
TEST(EsContext, TheRendererDrawsOnOpenGlEsWhatItDrawsOnDesktopOpenGl) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), {64, 64}, EsAgainstDesktop), "");
}

}  // namespace

// Draws the harness scene once into the page's canvas with the game's renderer on WebGL 2, then
// sets the page's title to say how it went (for a headless browser to wait on).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "SampleScene.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

namespace {

engine::World* world = nullptr;
std::unique_ptr<engine::Renderer> renderer;
int frames = 0;

void Frame() {
  world->Frame();
  renderer->Draw(*world, {1280, 720});
  if (++frames == 3) {
    emscripten_cancel_main_loop();
    emscripten_run_script("document.title = 'drawn'");
  }
}

}  // namespace

int main() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.depth = true;
  attributes.preserveDrawingBuffer = true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    emscripten_run_script("document.title = 'no WebGL 2'");
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  engine::Resources::SetRoot("/assets");
  std::string error;
  renderer = engine::MakeGlRenderer(error);
  if (!renderer) {
    std::printf("renderer: %s\n", error.c_str());
    emscripten_run_script("document.title = 'no renderer'");
    return 1;
  }
  world = new engine::World;
  BuildSampleScene(*world);
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}

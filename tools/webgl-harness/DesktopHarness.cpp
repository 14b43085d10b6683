// The harness scene on the desktop renderer, saved as a PNG, to set beside the browser's.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "SampleScene.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

// Runs the scene for three frames in a hidden window, then writes the frame read back to the path
// in the sole argument; a wrong argument count exits 2, a reported failure 1.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SDL_Init(SDL_INIT_VIDEO);
  // SDL applies these attributes when it creates the window and context, so they must come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("harness", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) { std::printf("%s\n", SDL_GetError()); return 1; }
  std::string error;
  auto renderer = engine::MakeGlRenderer(error);
  if (!renderer) { std::printf("%s\n", error.c_str()); return 1; }
  engine::World world;
  BuildSampleScene(world);
  // Three frames, matching the count at which WebHarness.cpp stops its loop.
  for (int i = 0; i < 3; ++i) {
    world.Frame();
    renderer->Draw(world, {1280, 720});
  }
  if (!engine::SavePng(renderer->ReadFrame(), argv[1], error)) { std::printf("%s\n", error.c_str()); return 1; }
  return 0;
}

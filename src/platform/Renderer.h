#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class World;

// A drawn frame: RGBA bytes, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string& error);
// A PNG (or any picture file the backend reads); none with the reason in `error`.
std::optional<Picture> LoadPicture(const std::filesystem::path& file, std::string& error);

// Draws a world into the window's drawing context: the 3D scene seen by its camera, the UI roots
// over it, the screen look (bloom and colour) over the scene and the bloom roots.
// The OpenGL backend (Renderer_gl.cpp) needs the context current when it is made and used.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(const World& world, glm::ivec2 drawableSize) = 0;
  virtual Picture ReadFrame() = 0;  // what the last Draw left on the screen
};

// None, with the reason in `error`, when the shaders cannot be built.
std::unique_ptr<Renderer> MakeGlRenderer(std::string& error);

}  // namespace engine

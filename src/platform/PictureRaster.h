#pragma once
#include <filesystem>
#include <string_view>

struct SDL_Surface;

namespace engine {

// The softened twins of the backgrounds ("…_blur") hold nothing finer than their wide gradients:
// they are rasterised this wide, a quarter of the canvas they are drawn for, and lose nothing once
// stretched, at a sixteenth of the memory.
constexpr int kSoftPictureWidth = 320;

bool IsSoftPicture(std::string_view path, const std::filesystem::path& file);

// The picture `file` of resource `path` as a new surface (the caller frees it); null when it cannot
// be read.
SDL_Surface* RasterisePicture(std::string_view path, const std::filesystem::path& file);

}  // namespace engine

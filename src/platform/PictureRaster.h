#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Renderer.h"

struct SDL_Surface;

namespace engine {

// The softened twins of the backgrounds ("…_blur") hold nothing finer than their wide gradients:
// they are rasterised this wide, a quarter of the canvas they are drawn for, and lose nothing once
// stretched, at a sixteenth of the memory.
constexpr int kSoftPictureWidth = 320;

// No side of a picture drawn from an SVG is rasterised longer than this, whatever size the file
// states (16000² would cost 1 GB): a larger one is scaled down to fit, its shape kept. A PNG that
// states a larger size is refused undecoded.
constexpr int kLargestPicture = 4096;

bool IsSoftPicture(std::string_view path, const std::filesystem::path& file);

// The picture `file` of resource `path` as a new surface (the caller frees it); null when it cannot
// be read. `problem` says why it is null, or what is wrong with one drawn all the same (an SVG cut
// short draws as blank as it is).
SDL_Surface* RasterisePicture(std::string_view path, const std::filesystem::path& file, std::string& problem);

// Every SVG under the folder `root` as the game draws it, by resource path (relative to `root`,
// without ".svg"), in path order. Those that cannot be drawn are left out and listed in
// `problems`, one line each, as are those drawn all the same with something wrong.
std::vector<std::pair<std::string, Picture>> RasteriseEveryPicture(const std::filesystem::path& root,
                                                                   std::vector<std::string>& problems);

}  // namespace engine

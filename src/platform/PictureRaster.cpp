/*
 * Loads a picture file into a new SDL surface, sending SVG files whose resource path ends in
 * "_blur" through a fixed-width rasteriser.
 */
#include "platform/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool IsSoftPicture(std::string_view path, const std::filesystem::path& file) {
  return path.ends_with("_blur") && file.extension() == ".svg";
}

SDL_Surface* RasterisePicture(std::string_view path, const std::filesystem::path& file) {
  if (!IsSoftPicture(path, file)) return IMG_Load(file.c_str());
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  if (!source) return nullptr;
  // Height 0 lets SDL_image derive it from the width, keeping the proportions.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, kSoftPictureWidth, 0);
  SDL_RWclose(source);
  return surface;
}

}  // namespace engine

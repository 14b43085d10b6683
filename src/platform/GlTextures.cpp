#include "platform/GlTextures.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/Log.h"
#include "platform/PictureRaster.h"
#include "platform/Resources.h"

namespace engine {
namespace {

constexpr int kPieceLifetimeFrames = 300;

std::string FirstExisting(std::initializer_list<const char*> files) {
  std::error_code ec;
  for (const char* file : files)
    if (std::filesystem::is_regular_file(file, ec)) return file;
  return {};
}

void Delete(GlTexture& texture) {
  if (texture.id) glDeleteTextures(1, &texture.id);
  texture.id = 0;
}

}  // namespace

GlTexture UploadSurface(SDL_Surface* surface) {
  GlTexture texture;
  // Pictures mostly come as RGBA bytes already: only the others are copied into that order.
  const bool ready = surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface);
  SDL_Surface* rgba = ready ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return texture;
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture.size = {rgba->w, rgba->h};
  if (rgba != surface) SDL_FreeSurface(rgba);
  return texture;
}

GlImages::GlImages() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  const unsigned char pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_.id);
  glBindTexture(GL_TEXTURE_2D, white_.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  white_.size = {1, 1};
}

GlImages::~GlImages() {
  for (auto& [path, texture] : loaded_) Delete(texture);
  Delete(white_);
}

const GlTexture* GlImages::Get(std::string_view path) {
  if (path.empty()) return nullptr;
  auto it = loaded_.find(path);
  if (it == loaded_.end()) {
    GlTexture texture;
    std::optional<std::filesystem::path> file;
    if (auto image = Resources::LoadImage(path)) file = image->path;
    if (!file) file = Resources::Locate(path, {".svg"});
    std::string problem = "no such file";
    SDL_Surface* surface = file ? RasterisePicture(path, *file, problem) : nullptr;
    if (surface) {
      texture = UploadSurface(surface);
      SDL_FreeSurface(surface);
    }
    // Once for each picture: the result is kept, good or bad.
    if (!surface)
      Log::Warning("no picture \"" + std::string(path) + "\" (" + problem + "): drawn plain");
    else if (!problem.empty())
      Log::Warning("the picture \"" + std::string(path) + "\": " + problem);
    it = loaded_.emplace(std::string(path), texture).first;
  }
  return it->second.id ? &it->second : nullptr;
}

GlText::GlText()
    : GlText(FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}),
             FirstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"})) {}

GlText::GlText(std::string latinFont, std::string cjkFont) : latin_(std::move(latinFont)), cjk_(std::move(cjkFont)) {
  if (TTF_Init() != 0 || (latin_.empty() && cjk_.empty())) {
    Log::Warning("no fonts (fonts-dejavu-core and fonts-wqy-microhei): texts are not drawn");
    latin_.clear();
    cjk_.clear();
  }
  if (latin_.empty()) latin_ = cjk_;
  if (cjk_.empty()) cjk_ = latin_;
}

GlText::~GlText() {
  for (auto& [key, piece] : pieces_) Delete(piece.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* GlText::Font(int pixels, bool cjk) {
  pixels = std::clamp(pixels, 4, 400);
  auto key = std::make_pair(pixels, cjk);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& file = cjk ? cjk_ : latin_;
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
  if (!font && !file.empty() && unreadableFonts_.insert(file).second)
    Log::Warning("cannot read the font " + file + " (" + TTF_GetError() + "): texts in it are not drawn");
  fonts_[key] = font;
  return font;
}

const GlTexture* GlText::Get(const std::string& utf8, int pixels, bool cjk) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(utf8, pixels, cjk);
  auto it = pieces_.find(key);
  if (it == pieces_.end()) {
    Piece piece;
    if (TTF_Font* font = Font(pixels, cjk))
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
        piece.texture = UploadSurface(surface);
        SDL_FreeSurface(surface);
      }
    it = pieces_.emplace(std::move(key), piece).first;
  }
  it->second.lastUse = frame_;
  return it->second.texture.id ? &it->second.texture : nullptr;
}

glm::ivec2 GlText::Measure(const std::string& utf8, int pixels, bool cjk) {
  TTF_Font* font = Font(pixels, cjk);
  int w = 0, h = 0;
  if (font && !utf8.empty()) TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
  return {w, h};
}

int GlText::LineHeight(int pixels, bool cjk) {
  TTF_Font* font = Font(pixels, cjk);
  return font ? TTF_FontLineSkip(font) : pixels;
}

void GlText::EndFrame() {
  ++frame_;
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    if (frame_ - it->second.lastUse > kPieceLifetimeFrames) {
      Delete(it->second.texture);
      it = pieces_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

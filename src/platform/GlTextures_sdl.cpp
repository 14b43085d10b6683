// The desktop's pictures and text: SVGs rasterised by SDL_image as they are first drawn, text set
// by SDL_ttf, picture files read and written by SDL_image.
#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/GlTextures.h"
#include "platform/PictureRaster.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

namespace engine {
namespace {

// The surface as a texture; the surface stays the caller's.
GlTexture UploadSurface(SDL_Surface* surface) {
  // Pictures mostly come as RGBA bytes already: only the others are copied into that order.
  const bool ready = surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface);
  // On a little-endian machine this format lies in memory as R, G, B, A, the order UploadRgba
  // hands to GL. The conversion makes a second surface.
  SDL_Surface* rgba = ready ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return {};
  // The pitch counts bytes and may include padding at the end of a row. A surface 100 pixels wide
  // with a pitch of 416 has rows 104 pixels apart.
  const GlTexture texture =
      UploadRgba(static_cast<const unsigned char*>(rgba->pixels), {rgba->w, rgba->h}, rgba->pitch / 4);
  // Only the converted copy is freed here; GL has taken its own copy of the pixels by now.
  if (rgba != surface) SDL_FreeSurface(rgba);
  return texture;
}

class SdlPictureSource final : public GlPictureSource {
 public:
  SdlPictureSource() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

  GlTexture Load(std::string_view path, std::string& problem) override {
    std::optional<std::filesystem::path> file;
    if (auto image = Resources::LoadImage(path)) file = image->path;
    // A drawing in SVG is looked for only when LoadImage finds nothing for the path.
    if (!file) file = Resources::Locate(path, {".svg"});
    // Set beforehand, so that this reason stands when there is no file to rasterise.
    problem = "no such file";
    SDL_Surface* surface = file ? RasterisePicture(path, *file, problem) : nullptr;
    if (!surface) return {};
    const GlTexture texture = UploadSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
  }
};

// Owns the TTF_Font it is given and closes it, which has to happen before the library's TTF_Quit.
// GlText keeps that order by clearing its fonts first.
class TtfFont final : public GlFont {
 public:
  explicit TtfFont(TTF_Font* font) : font_(font) {}
  ~TtfFont() override { TTF_CloseFont(font_); }

  glm::ivec2 Measure(const std::string& utf8) override {
    // The sizes start at zero, so a measurement that fails before setting them counts as no room.
    int w = 0, h = 0;
    TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
    return {w, h};
  }

  int LineHeight() override { return TTF_FontLineSkip(font_); }

  GlTexture Render(const std::string& utf8) override {
    // The blended mode puts the smooth glyph edges in the alpha channel. White leaves the hue to
    // the tint, since the sprite shader multiplies the two.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    const GlTexture texture = UploadSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
  }

 private:
  TTF_Font* font_;
};

// Holds SDL_ttf open for as long as it lives; the fonts from Open must be gone before it is.
class TtfLibrary final : public GlFontLibrary {
 public:
  TtfLibrary() : ok_(TTF_Init() == 0) {}
  ~TtfLibrary() override { TTF_Quit(); }

  bool ok() const override { return ok_; }

  std::unique_ptr<GlFont> Open(const std::string& file, int pixels, std::string& error) override {
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
    if (!font) {
      error = TTF_GetError();
      return nullptr;
    }
    return std::make_unique<TtfFont>(font);
  }

 private:
  bool ok_;
};

}  // namespace

std::unique_ptr<GlPictureSource> MakeGlPictureSource() { return std::make_unique<SdlPictureSource>(); }

std::unique_ptr<GlFontLibrary> MakeGlFontLibrary() { return std::make_unique<TtfLibrary>(); }

bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string& error) {
  // The surface borrows the picture's pixels, so rows are exactly width * 4 bytes apart and
  // freeing it leaves them alone. The cast is only for SDL's signature, as saving just reads them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgba.data()), picture.width,
                                                            picture.height, 32, picture.width * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!saved) error = IMG_GetError();
  SDL_FreeSurface(surface);
  return saved;
}

std::optional<Picture> LoadPicture(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  // Whatever the file held, the result is four bytes a pixel. A failed load skips the conversion,
  // and both failures end in the one check below.
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!rgba) {
    error = IMG_GetError();
    return std::nullopt;
  }
  Picture picture{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
  // Copied row by row because the surface may pad its rows, while a Picture has none between them.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rgba->w * 4,
                picture.rgba.data() + static_cast<size_t>(y) * rgba->w * 4);
  SDL_FreeSurface(rgba);
  return picture;
}

}  // namespace engine

// The browser's pictures and text, where neither SDL_image nor SDL_ttf is to be had: the pictures
// come from the atlas the desktop build rasterised ahead of time, read with stb_image; text is set
// by stb_truetype through FontRaster, which measures as the desktop's text does.
#include <fstream>
#include <map>
#include <sstream>

#include "platform/FontRaster.h"
#include "platform/GlTextures.h"
#include "platform/PictureAtlas.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

std::filesystem::path AtlasFolder() { return Resources::Root() / std::string(kPictureAtlasFolder); }

class AtlasPictureSource final : public GlPictureSource {
 public:
  AtlasPictureSource() {
    std::ifstream in(AtlasFolder() / std::string(kPictureAtlasIndex), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
      unread_ = "no picture atlas in " + AtlasFolder().string();
    else if (auto index = ReadPictureAtlasIndex(text.str(), unread_))
      index_ = std::move(*index);
  }

  GlTexture Load(std::string_view path, std::string& problem) override {
    if (!unread_.empty()) {
      problem = unread_;
      return {};
    }
    const auto it = index_.pictures.find(path);
    if (it == index_.pictures.end()) {
      problem = "not in the picture atlas";
      return {};
    }
    const AtlasPlace& place = it->second;
    const Picture* page = Page(place.page, problem);
    if (!page) return {};
    const size_t first = (static_cast<size_t>(place.at.y) * page->width + place.at.x) * 4;
    return UploadRgba(page->rgba.data() + first, place.size, page->width);
  }

 private:
  // The pictures are drawn a page at a time (a screen's pictures lie together), so only the last
  // page read is kept decoded.
  const Picture* Page(size_t page, std::string& problem) {
    if (decodedPage_ == page && decoded_) return &*decoded_;
    const PictureAtlasIndex::Page& listed = index_.pages[page];
    decoded_ = LoadPicture(AtlasFolder() / listed.file, problem);
    decodedPage_ = page;
    if (decoded_ && glm::ivec2(decoded_->width, decoded_->height) != listed.size) {
      problem = listed.file + " is not the size the picture atlas index gives";
      decoded_.reset();
    }
    return decoded_ ? &*decoded_ : nullptr;
  }

  PictureAtlasIndex index_;
  std::string unread_;  // why there is no index, when there is none
  std::optional<Picture> decoded_;
  size_t decodedPage_ = 0;
};

class StbFont final : public GlFont {
 public:
  StbFont(FontRaster& raster, int pixels) : raster_(raster), pixels_(pixels) {}

  glm::ivec2 Measure(const std::string& utf8) override { return raster_.Measure(utf8, pixels_); }
  int LineHeight() override { return raster_.LineHeight(pixels_); }
  GlTexture Render(const std::string& utf8) override {
    const Picture picture = raster_.Render(utf8, pixels_);
    if (picture.width <= 0 || picture.height <= 0) return {};
    return UploadRgba(picture.rgba.data(), {picture.width, picture.height});
  }

 private:
  FontRaster& raster_;
  int pixels_;
};

// Each font file is read once and serves every size.
class StbLibrary final : public GlFontLibrary {
 public:
  bool ok() const override { return true; }

  std::unique_ptr<GlFont> Open(const std::string& file, int pixels, std::string& error) override {
    auto it = rasters_.find(file);
    if (it == rasters_.end()) it = rasters_.emplace(file, FontRaster::Open(file, errors_[file])).first;
    if (!it->second) {
      error = errors_[file];
      return nullptr;
    }
    return std::make_unique<StbFont>(*it->second, pixels);
  }

 private:
  std::map<std::string, std::unique_ptr<FontRaster>> rasters_;
  std::map<std::string, std::string> errors_;
};

}  // namespace

std::unique_ptr<GlPictureSource> MakeGlPictureSource() { return std::make_unique<AtlasPictureSource>(); }

std::unique_ptr<GlFontLibrary> MakeGlFontLibrary() { return std::make_unique<StbLibrary>(); }

bool SavePng(const Picture& picture, const std::filesystem::path& file, std::string& error) {
  if (stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) return true;
  error = "cannot write " + file.string();
  return false;
}

std::optional<Picture> LoadPicture(const std::filesystem::path& file, std::string& error) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = file.string() + ": " + stbi_failure_reason();
    return std::nullopt;
  }
  Picture picture{width, height, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
  stbi_image_free(pixels);
  return picture;
}

}  // namespace engine

/*
 * Turns pixels, picture paths and strings into GL textures and keeps them for reuse. GlImages
 * holds its pictures until it is destroyed, while GlText keeps rendered pieces by text, size and
 * font choice and drops them by age. The loading and the setting of text are left to backend
 * objects. The caches own the textures they hand out, and EndFrame moves the clock by which the
 * pieces age.
 */
#include "platform/GlTextures.h"

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

namespace engine {
namespace {

constexpr int kPieceLifetimeFrames = 300;

std::string FirstExisting(std::initializer_list<const char*> files) {
  std::error_code ec;
  for (const char* file : files)
    if (std::filesystem::is_regular_file(file, ec)) return file;
  return {};
}

}  // namespace

// The caller owns the result. To cut a 64-pixel-wide picture out of a page 1024 wide, pass the
// address of its first pixel and a rowLength of 1024.
GlTexture UploadRgba(const unsigned char* rgba, glm::ivec2 size, int rowLength) {
  GlTexture texture;
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The row length is state of the whole context and would skew later uploads if it stayed set.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The default minifying filter wants mipmaps; with none made, the texture would be incomplete
  // without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture.size = size;
  return texture;
}

void DeleteTexture(GlTexture& texture) {
  if (texture.id) glDeleteTextures(1, &texture.id);
  texture.id = 0;
}

GlImages::GlImages() : source_(MakeGlPictureSource()) {
  const unsigned char pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_.id);
  glBindTexture(GL_TEXTURE_2D, white_.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  white_.size = {1, 1};
}

GlImages::~GlImages() {
  for (auto& [path, texture] : loaded_) DeleteTexture(texture);
  DeleteTexture(white_);
}

const GlTexture* GlImages::Get(std::string_view path) {
  if (path.empty()) return nullptr;
  auto it = loaded_.find(path);
  if (it == loaded_.end()) {
    std::string problem;
    const GlTexture texture = source_->Load(path, problem);
    // Once for each picture: the result is kept, good or bad.
    if (!texture.id)
      Log::Warning("no picture \"" + std::string(path) + "\" (" + problem + "): drawn plain");
    else if (!problem.empty())
      Log::Warning("the picture \"" + std::string(path) + "\": " + problem);
    it = loaded_.emplace(std::string(path), texture).first;
  }
  // Map entries do not move when others are added, so the pointer holds until the GlImages goes.
  return it->second.id ? &it->second : nullptr;
}

GlText::GlText()
    : GlText(FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}),
             FirstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"})) {}

GlText::GlText(std::string latinFont, std::string cjkFont)
    : library_(MakeGlFontLibrary()), latin_(std::move(latinFont)), cjk_(std::move(cjkFont)) {
  if (!library_->ok() || (latin_.empty() && cjk_.empty())) {
    Log::Warning("no fonts (fonts-dejavu-core and fonts-wqy-microhei): texts are not drawn");
    latin_.clear();
    cjk_.clear();
  }
  // One font stands in for the other; when both are empty they stay so, and Font() gives null.
  if (latin_.empty()) latin_ = cjk_;
  if (cjk_.empty()) cjk_ = latin_;
}

GlText::~GlText() {
  for (auto& [key, piece] : pieces_) DeleteTexture(piece.texture);
  fonts_.clear();  // before the library that opened them
}

GlFont* GlText::Font(int pixels, bool cjk) {
  // Sizes outside the range share the font at its limit: 2 and 4 both use the one opened at 4.
  pixels = std::clamp(pixels, 4, 400);
  auto key = std::make_pair(pixels, cjk);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  const std::string& file = cjk ? cjk_ : latin_;
  std::string error;
  std::unique_ptr<GlFont> font = file.empty() ? nullptr : library_->Open(file, pixels, error);
  if (!font && !file.empty() && unreadableFonts_.insert(file).second)
    Log::Warning("cannot read the font " + file + " (" + error + "): texts in it are not drawn");
  // A failed open is stored as null too, so the file is not tried again at this size.
  return (fonts_[key] = std::move(font)).get();
}

const GlTexture* GlText::Get(const std::string& utf8, int pixels, bool cjk) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(utf8, pixels, cjk);
  auto it = pieces_.find(key);
  if (it == pieces_.end()) {
    Piece piece;
    if (GlFont* font = Font(pixels, cjk)) piece.texture = font->Render(utf8);
    it = pieces_.emplace(std::move(key), piece).first;
  }
  // Pieces without a texture are stamped as well, so a text that cannot be drawn is not rendered
  // again each frame.
  it->second.lastUse = frame_;
  return it->second.texture.id ? &it->second.texture : nullptr;
}

glm::ivec2 GlText::Measure(const std::string& utf8, int pixels, bool cjk) {
  GlFont* font = Font(pixels, cjk);
  return font && !utf8.empty() ? font->Measure(utf8) : glm::ivec2(0);
}

int GlText::LineHeight(int pixels, bool cjk) {
  GlFont* font = Font(pixels, cjk);
  return font ? font->LineHeight() : pixels;
}

void GlText::EndFrame() {
  ++frame_;
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    // A piece last used in frame 10 goes when the counter reaches 311.
    if (frame_ - it->second.lastUse > kPieceLifetimeFrames) {
      DeleteTexture(it->second.texture);
      it = pieces_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

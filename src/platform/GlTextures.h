#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include <glm/vec2.hpp>

#include "platform/GlApi.h"

namespace engine {

struct GlTexture {
  GLuint id = 0;
  glm::ivec2 size{0};
};

// RGBA bytes, rows from the top `rowLength` pixels apart (the width when 0), as a texture
// filtered linearly and clamped at its edges.
GlTexture UploadRgba(const unsigned char* rgba, glm::ivec2 size, int rowLength = 0);
void DeleteTexture(GlTexture& texture);

// Where pictures come from: each backend (GlTextures_sdl.cpp, GlTextures_stb.cpp) makes its own.
class GlPictureSource {
 public:
  virtual ~GlPictureSource() = default;
  // The picture of a resource path as a texture; none (id 0) when it cannot be had. `problem`
  // says why it is none, or what is wrong with one given all the same.
  virtual GlTexture Load(std::string_view path, std::string& problem) = 0;
};
std::unique_ptr<GlPictureSource> MakeGlPictureSource();

// Pictures by resource path, read on first use. A missing picture is none (and logged once), so
// the caller draws its plain stand-in.
class GlImages {
 public:
  GlImages();
  GlImages(const GlImages&) = delete;
  GlImages& operator=(const GlImages&) = delete;
  ~GlImages();

  const GlTexture* Get(std::string_view path);
  const GlTexture& White() const { return white_; }

 private:
  std::unique_ptr<GlPictureSource> source_;
  std::map<std::string, GlTexture, std::less<>> loaded_;
  GlTexture white_;
};

// One font file set at one size by the text backend.
class GlFont {
 public:
  virtual ~GlFont() = default;
  virtual glm::ivec2 Measure(const std::string& utf8) = 0;
  virtual int LineHeight() = 0;
  // White, tinted when drawn; none (id 0) when nothing can be drawn.
  virtual GlTexture Render(const std::string& utf8) = 0;
};

// The text backend: it opens font files at the sizes asked for.
class GlFontLibrary {
 public:
  virtual ~GlFontLibrary() = default;
  virtual bool ok() const = 0;
  // None, with the reason in `error`, when the file cannot be read as a font.
  virtual std::unique_ptr<GlFont> Open(const std::string& file, int pixels, std::string& error) = 0;
};
std::unique_ptr<GlFontLibrary> MakeGlFontLibrary();

// Text set in white (tinted when drawn) with the Latin font or, for the Chinese languages and for
// any text holding CJK characters, the CJK font. Each piece is kept while it is drawn and let go
// after a few seconds unused.
class GlText {
 public:
  GlText();  // the system's fonts
  // Font files, either of which may be empty (the other serves for both).
  GlText(std::string latinFont, std::string cjkFont);
  GlText(const GlText&) = delete;
  GlText& operator=(const GlText&) = delete;
  ~GlText();

  // Null when there is no font or nothing to show.
  const GlTexture* Get(const std::string& utf8, int pixels, bool cjk);
  glm::ivec2 Measure(const std::string& utf8, int pixels, bool cjk);
  int LineHeight(int pixels, bool cjk);
  void EndFrame();

 private:
  GlFont* Font(int pixels, bool cjk);

  struct Piece {
    GlTexture texture;
    int lastUse = 0;
  };
  std::unique_ptr<GlFontLibrary> library_;
  std::string latin_;
  std::string cjk_;
  std::map<std::pair<int, bool>, std::unique_ptr<GlFont>> fonts_;
  std::set<std::string> unreadableFonts_;  // each is logged once, not once a size
  std::map<std::tuple<std::string, int, bool>, Piece> pieces_;
  int frame_ = 0;
};

}  // namespace engine

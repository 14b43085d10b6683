#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

struct GlTexture {
  GLuint id = 0;
  glm::ivec2 size{0};
};

// Pictures by resource path, read through SDL_image on first use. A missing picture is none (and
// logged once), so the caller draws its plain stand-in.
class GlImages {
 public:
  GlImages();
  GlImages(const GlImages&) = delete;
  GlImages& operator=(const GlImages&) = delete;
  ~GlImages();

  const GlTexture* Get(std::string_view path);
  const GlTexture& White() const { return white_; }

 private:
  std::map<std::string, GlTexture, std::less<>> loaded_;
  GlTexture white_;
};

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
  TTF_Font* Font(int pixels, bool cjk);

  struct Piece {
    GlTexture texture;
    int lastUse = 0;
  };
  std::string latin_;
  std::string cjk_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::set<std::string> unreadableFonts_;  // each is logged once, not once a size
  std::map<std::tuple<std::string, int, bool>, Piece> pieces_;
  int frame_ = 0;
};

// The surface as a texture (converted to RGBA bytes); the surface stays the caller's.
GlTexture UploadSurface(SDL_Surface* surface);

}  // namespace engine

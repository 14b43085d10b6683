#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Renderer.h"
#include "platform/ShelfPacker.h"

namespace engine {

// A TrueType font (the first face of a collection) read with stb_truetype and set the way the
// desktop sets its texts, so a text takes the same room in both: at `pixels` the em is that many
// pixels high, each glyph advances by whole pixels with no kerning, and a text is as wide as its
// advances and its ink together, as high as the font's ascent and descent and any ink beyond them.
// Each glyph is rasterised once for each size it is set in, into an atlas kept for the font's
// life: only the glyphs the texts need, which for the CJK font is a sliver of its thousands.
class FontRaster {
 public:
  // None, with the reason in `error`, when the file cannot be read or holds no font.
  static std::unique_ptr<FontRaster> Open(const std::filesystem::path& file, std::string& error);
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;
  ~FontRaster();

  // Invalid UTF-8 is set as U+FFFD, a character the font lacks as its missing-glyph box.
  glm::ivec2 Measure(std::string_view utf8, int pixels);
  int LineHeight(int pixels) const;
  // The text in white with its coverage as alpha, Measure's size; empty for an empty text.
  Picture Render(std::string_view utf8, int pixels);
  size_t GlyphsInAtlas() const { return glyphs_.size(); }

 private:
  struct Face;
  struct Glyph {
    size_t page;
    glm::ivec2 at;      // in the page
    glm::ivec2 size;    // of its ink
    glm::ivec2 offset;  // of the ink's top left from the pen on the baseline
    int advance;
  };
  struct Placed {
    const Glyph* glyph;
    int pen;
  };
  struct Line {
    std::vector<Placed> glyphs;
    int left = 0;  // how far the ink reaches left of the start (0 or less)
    int top = 0;   // and above the font's ascent
    glm::ivec2 size{0};
  };
  struct Page {
    glm::ivec2 size;
    std::vector<unsigned char> coverage;
    ShelfPacker packer;
  };

  explicit FontRaster(std::unique_ptr<Face> face);
  float Scale(int pixels) const;
  int Ascent(int pixels) const;
  int Height(int pixels) const;
  const Glyph& GlyphOf(int index, int pixels);
  Line Lay(std::string_view utf8, int pixels);

  std::unique_ptr<Face> face_;
  std::map<std::pair<int, int>, Glyph> glyphs_;  // by size and glyph index
  std::vector<Page> pages_;
};

}  // namespace engine

/*
 * Turns UTF-8 text into one-line pictures, with stb_truetype supplying metrics and glyph bitmaps.
 * Open loads the file and checks its table directory before the library parses it. Measure and
 * Render both go through Lay, which decodes the text, fetches each glyph from GlyphOf and sets it
 * along a pen, so the two agree on size. GlyphOf rasterises on first use into shared pages, and
 * Render copies coverage out of them; measuring a text therefore fills the same cache that drawing
 * it uses.
 */
#include "platform/FontRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include <glm/common.hpp>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {
namespace {

// Glyph pages are this large; a glyph larger than one gets a page of its own size.
constexpr glm::ivec2 kPageSize{1024, 1024};

// The code points of a UTF-8 text, read leniently: a byte that starts no valid sequence is one
// U+FFFD, as the desktop's text shows it.
std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte such as 0x82 matches none and gets 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      c = c << 6 | (byte(i + k) & 0x3F);
    }
    // Smallest code point for each length, indexed by it, to refuse overlong forms: C0 80 decodes
    // to 0, below 0x80. Surrogates and values past 0x10FFFF fail as well.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    out.push_back(valid ? c : U'\uFFFD');
    // After a bad sequence only one byte is skipped, so E2 41 gives U+FFFD and then still reads
    // the "A".
    i += valid ? length : 1;
  }
  return out;
}

// Does no bounds check: the caller makes sure that `at + bytes` stays within the data.
uint32_t BigEndian(const std::vector<unsigned char>& data, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + i];
  return value;
}

// stb_truetype trusts a font's offsets: a file whose header or table directory points past its
// end is refused before it reads there. The offset of the first face, or none.
std::optional<size_t> FirstFaceIfWhole(const std::vector<unsigned char>& data) {
  if (data.size() < 16) return std::nullopt;
  size_t face = 0;
  if (BigEndian(data, 0, 4) == 0x74746366) {  // "ttcf": a collection, its first face named at 12
    face = BigEndian(data, 12, 4);
    // The size is at least 16 here, so the subtraction cannot wrap; the face's 12-byte header then
    // fits in the file.
    if (BigEndian(data, 8, 4) == 0 || face > data.size() - 12) return std::nullopt;
  }
  const size_t tables = BigEndian(data, face + 4, 2);
  if (tables == 0 || face + 12 + tables * 16 > data.size()) return std::nullopt;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = face + 12 + t * 16;
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the check.
    // Offsets count from the start of the file, in a collection too.
    const uint64_t start = BigEndian(data, entry + 8, 4), length = BigEndian(data, entry + 12, 4);
    if (start + length > data.size()) return std::nullopt;
  }
  return face;
}

}  // namespace

// `info` keeps a pointer into `data`, so the bytes must stay in place and unchanged once
// stbtt_InitFont has run.
struct FontRaster::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

std::unique_ptr<FontRaster> FontRaster::Open(const std::filesystem::path& file, std::string& error) {
  auto face = std::make_unique<Face>();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return nullptr;
  }
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::optional<size_t> offset = FirstFaceIfWhole(face->data);
  if (!offset || !stbtt_InitFont(&face->info, face->data.data(), static_cast<int>(*offset))) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  return std::unique_ptr<FontRaster>(new FontRaster(std::move(face)));
}

FontRaster::FontRaster(std::unique_ptr<Face> face) : face_(std::move(face)) {}

// Defined here because Face is incomplete in the header, where unique_ptr could not delete it.
FontRaster::~FontRaster() = default;

float FontRaster::Scale(int pixels) const {
  return stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
}

int FontRaster::Ascent(int pixels) const {
  return static_cast<int>(std::ceil(static_cast<float>(face_->ascent) * Scale(pixels)));
}

int FontRaster::Height(int pixels) const {
  // Descent is negative below the baseline, so subtracting it adds. With 1000 units to the em,
  // ascent 930 and descent -250, 16 pixels give 18.88, rounded up to 19.
  return static_cast<int>(std::ceil(static_cast<float>(face_->ascent - face_->descent) * Scale(pixels)));
}

int FontRaster::LineHeight(int pixels) const {
  const float skip = static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * Scale(pixels);
  return static_cast<int>(std::ceil(skip));
}

// The reference stays valid as more glyphs are added, since std::map does not move its entries;
// Lay relies on this when it keeps pointers to them.
const FontRaster::Glyph& FontRaster::GlyphOf(int index, int pixels) {
  const auto key = std::make_pair(pixels, index);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const float scale = Scale(pixels);
  int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
  stbtt_GetGlyphBitmapBox(&face_->info, index, scale, scale, &x0, &y0, &x1, &y1);
  Glyph glyph{0, {0, 0}, {std::max(0, x1 - x0), std::max(0, y1 - y0)}, {x0, y0},
              static_cast<int>(std::lround(static_cast<float>(advance) * scale))};
  // A glyph without ink, such as a space, is cached for its advance alone and takes no room in a
  // page.
  if (glyph.size.x > 0 && glyph.size.y > 0) {
    // Only the newest page is tried; earlier ones are not filled further.
    std::optional<glm::ivec2> at = pages_.empty() ? std::nullopt : pages_.back().packer.Place(glyph.size);
    if (!at) {
      // The maximum is taken per component: a glyph of 1500 by 900 gets a page of 1502 by 1024.
      const glm::ivec2 size = glm::max(kPageSize, glyph.size + 2);
      pages_.push_back({size, std::vector<unsigned char>(static_cast<size_t>(size.x) * size.y), ShelfPacker(size, 1)});
      at = pages_.back().packer.Place(glyph.size);
    }
    Page& page = pages_.back();
    // Kept as an index, because growing `pages_` may move the pages in memory.
    glyph.page = pages_.size() - 1;
    glyph.at = *at;
    stbtt_MakeGlyphBitmap(&face_->info, page.coverage.data() + static_cast<size_t>(at->y) * page.size.x + at->x,
                          glyph.size.x, glyph.size.y, page.size.x, scale, scale, index);
  }
  return glyphs_.emplace(key, glyph).first->second;
}

FontRaster::Line FontRaster::Lay(std::string_view utf8, int pixels) {
  Line line;
  const int ascent = Ascent(pixels);
  int pen = 0, right = 0, bottom = Height(pixels);
  for (char32_t c : CodePoints(utf8)) {
    const Glyph& glyph = GlyphOf(stbtt_FindGlyphIndex(&face_->info, static_cast<int>(c)), pixels);
    line.glyphs.push_back({&glyph, pen});
    if (glyph.size.x > 0) {
      // Ink can start before the pen: an offset of -2 on the first glyph makes `left` -2, and the
      // line two pixels wider.
      line.left = std::min(line.left, pen + glyph.offset.x);
      right = std::max(right, pen + glyph.offset.x + glyph.size.x);
      line.top = std::min(line.top, ascent + glyph.offset.y);
      bottom = std::max(bottom, ascent + glyph.offset.y + glyph.size.y);
    }
    pen += glyph.advance;
  }
  // The pen counts as well as the ink, so trailing spaces widen the line.
  line.size = {std::max(right, pen) - line.left, bottom - line.top};
  return line;
}

glm::ivec2 FontRaster::Measure(std::string_view utf8, int pixels) {
  if (utf8.empty()) return {0, 0};
  return Lay(utf8, pixels).size;
}

Picture FontRaster::Render(std::string_view utf8, int pixels) {
  if (utf8.empty()) return {};
  const Line line = Lay(utf8, pixels);
  Picture picture{line.size.x, line.size.y, {}};
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) std::fill_n(picture.rgba.begin() + i, 3, 255);
  const int baseline = Ascent(pixels);
  for (const Placed& placed : line.glyphs) {
    const Glyph& glyph = *placed.glyph;
    if (glyph.size.x <= 0) continue;
    const Page& page = pages_[glyph.page];
    // Subtracting `left` and `top` moves the outermost ink to column or row 0: with `left` at -2,
    // ink at -2 lands in column 0.
    const glm::ivec2 origin{placed.pen + glyph.offset.x - line.left, baseline + glyph.offset.y - line.top};
    for (int y = 0; y < glyph.size.y; ++y) {
      const int row = origin.y + y;
      if (row < 0 || row >= picture.height) continue;
      for (int x = 0; x < glyph.size.x; ++x) {
        const int column = origin.x + x;
        if (column < 0 || column >= picture.width) continue;
        const unsigned char coverage = page.coverage[static_cast<size_t>(glyph.at.y + y) * page.size.x + glyph.at.x + x];
        unsigned char& alpha = picture.rgba[(static_cast<size_t>(row) * picture.width + column) * 4 + 3];
        alpha = std::max(alpha, coverage);  // overlapping glyphs (kerned pairs) keep the darker ink
      }
    }
  }
  return picture;
}

}  // namespace engine

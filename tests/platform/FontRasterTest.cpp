/*
 * Compares the game's own font rasteriser with SDL_ttf, the reference for both the room a text
 * takes and the ink it leaves, and then checks the rasteriser alone: its glyph cache, very large
 * glyphs, empty and malformed text, and files it must refuse. Measuring and rendering share one
 * glyph atlas per opened font, so the order of calls matters in the cache test. The comparisons
 * need the two system fonts named below.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "NamedCases.h"
#include "platform/FontRaster.h"
#include "platform/GlTextures.h"

using namespace engine;
using named_cases::PrintTo;

namespace {

// Both fonts are read from fixed system paths; without them Open returns null and the tests that
// use them fail at their first assertion.
const std::string kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The flag chooses the font, not the script of the text: the last case sets Latin letters in the
// Chinese font.
struct TextCase {
  const char* name;
  const char* text;
  bool cjk;
};

const TextCase kTexts[] = {
    {"EnglishTitle", "Cubeshift", false},
    {"EnglishSentence", "You have finished every level.", false},
    {"PunctuationAndFigures", "Try again? (3/5) - 100% done!", false},
    {"SimplifiedChineseMenu", "开始游戏", true},
    {"TraditionalChineseMenu", "開始遊戲", true},
    {"ChineseSentence", "离开之前，愿意告诉我们你对这款游戏的看法吗？", true},
    {"ChineseWithLatinKeys", "方向键/WASDQE 移动 · 空格 放置", true},
    {"EnglishInTheChineseFont", "Level 12", true},
};

constexpr int kSizes[] = {12, 16, 20, 24, 31, 48, 64};

// The desktop's text, as the game measures it: SDL_ttf behind GlText.
class FontRasterMatchesDesktop : public testing::TestWithParam<TextCase> {
 protected:
  // Runs once for the whole suite, so all cases share the fonts and whatever glyphs earlier cases
  // have cached. The error text is dropped here; a font that failed to open shows up as a null
  // pointer in the test.
  static void SetUpTestSuite() {
    std::string error;
    latin_ = FontRaster::Open(kLatinFont, error).release();
    cjk_ = FontRaster::Open(kCjkFont, error).release();
    desktop_ = new GlText(kLatinFont, kCjkFont);
  }
  static void TearDownTestSuite() {
    delete latin_;
    delete cjk_;
    delete desktop_;
  }
  static FontRaster& Raster(bool cjk) { return *(cjk ? cjk_ : latin_); }

  static inline FontRaster* latin_ = nullptr;
  static inline FontRaster* cjk_ = nullptr;
  static inline GlText* desktop_ = nullptr;
};

// The layout wraps and shrinks texts by these measures: a browser whose text took other room
// would wrap its lines elsewhere. Glyph advances are rounded alike but hinted on the desktop,
// which moves a long Latin line by a pixel at most.
TEST_P(FontRasterMatchesDesktop, SetsATextInTheRoomTheDesktopTextTakes) {
  // Must come before Raster, which dereferences the pointer it picks.
  ASSERT_TRUE(latin_ && cjk_);
  const TextCase& c = GetParam();
  for (int pixels : kSizes) {
    SCOPED_TRACE(pixels);
    const glm::ivec2 desktop = desktop_->Measure(c.text, pixels, c.cjk);
    const glm::ivec2 raster = Raster(c.cjk).Measure(c.text, pixels);
    // Only the width has a tolerance. Heights and line heights must agree exactly, as a pixel of
    // difference would add up over the lines of a wrapped text.
    EXPECT_NEAR(raster.x, desktop.x, 1);
    EXPECT_EQ(raster.y, desktop.y);
    EXPECT_EQ(Raster(c.cjk).LineHeight(pixels), desktop_->LineHeight(pixels, c.cjk));
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, FontRasterMatchesDesktop, testing::ValuesIn(kTexts), named_cases::ByName{});

struct Ink {
  long total = 0;  // the coverage summed
  // The box starts inside out, so the first inked pixel sets all four sides. A picture without ink
  // keeps right below left.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Takes a pointer to the first alpha byte, with the row stride and pixel step in bytes. All
// coverage goes into the total, but only pixels of at least 128 widen the box: a faint edge pixel
// of 100 adds weight without moving a border.
Ink InkOf(const unsigned char* alpha, int width, int height, int stride, int step) {
  Ink ink;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int a = alpha[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * step];
      ink.total += a;
      if (a < 128) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// Drawn, the glyphs stand where the desktop's stand and are as heavy: no text slides off its
// baseline or comes out bold or faint in the browser.
TEST(FontRasterTest, DrawsATextWithTheInkOfTheDesktopText) {
  ASSERT_EQ(TTF_Init(), 0);
  std::string error;
  for (const auto& [text, file] : {std::pair{"Options", kLatinFont}, std::pair{"设置 · 語言", kCjkFont}}) {
    SCOPED_TRACE(text);
    auto raster = FontRaster::Open(file, error);
    ASSERT_TRUE(raster) << error;
    TTF_Font* font = TTF_OpenFont(file.c_str(), 40);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    // RGBA32 means the byte order R, G, B, A on every machine, which puts alpha at offset 3 as in
    // the raster's picture.
    SDL_Surface* desktop = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    const Picture picture = raster->Render(text, 40);
    ASSERT_EQ(picture.width, desktop->w);
    ASSERT_EQ(picture.height, desktop->h);
    // The surface's pitch can exceed four bytes times the width, so it is passed as the stride;
    // the raster's own rows are packed.
    const Ink expected = InkOf(static_cast<const unsigned char*>(desktop->pixels) + 3, desktop->w, desktop->h,
                               desktop->pitch, 4);
    const Ink got = InkOf(picture.rgba.data() + 3, picture.width, picture.height, picture.width * 4, 4);
    EXPECT_NEAR(got.total, expected.total, expected.total * 0.1);
    EXPECT_NEAR(got.left, expected.left, 2);
    EXPECT_NEAR(got.right, expected.right, 2);
    EXPECT_NEAR(got.top, expected.top, 2);
    EXPECT_NEAR(got.bottom, expected.bottom, 2);
    // The AND of three bytes is 255 only if each of them is. The picture must be white throughout,
    // clear pixels included, with the shape held in alpha alone.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) ASSERT_EQ(picture.rgba[i] & picture.rgba[i + 1] & picture.rgba[i + 2], 255);
    SDL_FreeSurface(desktop);
    // The surfaces and the font have to be released before TTF_Quit.
    SDL_FreeSurface(drawn);
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

// A glyph is cached by character and size, and measuring is enough to cache it. Four equal
// characters at 20 make one entry, and rendering them adds none; a second character makes two, and
// the first one at size 24 makes three.
TEST(FontRasterTest, RasterisesEachGlyphOnceForEachSizeItIsSetIn) {
  std::string error;
  auto raster = FontRaster::Open(kCjkFont, error);
  ASSERT_TRUE(raster) << error;
  raster->Measure("关关关关", 20);
  EXPECT_EQ(raster->GlyphsInAtlas(), 1u);
  raster->Render("关关", 20);
  raster->Measure("关", 20);
  EXPECT_EQ(raster->GlyphsInAtlas(), 1u);
  raster->Measure("关卡", 20);
  raster->Measure("关", 24);
  EXPECT_EQ(raster->GlyphsInAtlas(), 3u);
}

// The largest size the game sets (a glyph larger than an atlas page) still draws whole.
TEST(FontRasterTest, DrawsAGlyphLargerThanAnAtlasPage) {
  std::string error;
  auto raster = FontRaster::Open(kCjkFont, error);
  ASSERT_TRUE(raster) << error;
  // Puts a small glyph into the atlas first, so the huge one arrives when ordinary glyphs are
  // already stored.
  raster->Render("字", 20);
  const Picture picture = raster->Render("永", 1200);
  ASSERT_GT(picture.width, 1024);
  const Ink ink = InkOf(picture.rgba.data() + 3, picture.width, picture.height, picture.width * 4, 4);
  // The width alone could be reserved without being drawn. Ink spanning over 900 pixels both ways
  // shows that the glyph itself is there.
  EXPECT_GT(ink.right - ink.left, 900);
  EXPECT_GT(ink.bottom - ink.top, 900);
}

// The height is zero too, not one line's height, so a caller gets an empty picture rather than a
// blank line.
TEST(FontRasterTest, AnEmptyTextTakesNoRoomAndDrawsNothing) {
  std::string error;
  auto raster = FontRaster::Open(kLatinFont, error);
  ASSERT_TRUE(raster) << error;
  EXPECT_EQ(raster->Measure("", 20), glm::ivec2(0));
  EXPECT_EQ(raster->Render("", 20).width, 0);
  EXPECT_EQ(raster->GlyphsInAtlas(), 0u);
}

// Each bad byte becomes one U+FFFD: the cut-off sequence E5 85 gives two, and decoding resumes at
// the b. The literals are split before the b because it would otherwise be read as another hex
// digit of the escape.
TEST(FontRasterTest, BrokenUtf8IsSetAsReplacementCharacters) {
  std::string error;
  auto raster = FontRaster::Open(kLatinFont, error);
  ASSERT_TRUE(raster) << error;
  EXPECT_EQ(raster->Measure("a\xff" "b", 20), raster->Measure("a\xEF\xBF\xBD" "b", 20));
  EXPECT_EQ(raster->Measure("a\xE5\x85" "b", 20), raster->Measure("a\xEF\xBF\xBD\xEF\xBF\xBD" "b", 20));
  EXPECT_EQ(raster->Measure("\xC0\xAF", 20), raster->Measure("\xEF\xBF\xBD\xEF\xBF\xBD", 20));  // overlong
}

TEST(FontRasterTest, AFileThatIsNoFontIsRefusedWithItsName) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cubeshift_fonts_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The stream is a temporary, closed at the end of the statement, so the bytes are on file before
  // Open reads them.
  std::ofstream(folder / "garbage.ttf", std::ios::binary) << std::string(4096, 'x');
  std::ofstream(folder / "empty.ttf", std::ios::binary);
  // A table directory that runs past the file's end, as a file cut short has.
  std::string cut("\x00\x01\x00\x00\x00\x09", 6);
  cut += std::string(26, '\0');
  std::ofstream(folder / "cut.ttf", std::ios::binary) << cut;
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  std::string collection = "ttcf" + std::string("\x00\x01\x00\x00\x00\x00\x00\x01\xff\xff\xff\x00", 12);
  std::ofstream(folder / "collection.ttc", std::ios::binary) << collection + std::string(16, '\0');
  std::string error;
  EXPECT_EQ(FontRaster::Open(folder / "garbage.ttf", error), nullptr);
  EXPECT_EQ(error, (folder / "garbage.ttf").string() + " is not a TrueType font");
  // An empty file can be opened, so it gets the message about its content; only the missing file
  // below gets the one about opening.
  EXPECT_EQ(FontRaster::Open(folder / "empty.ttf", error), nullptr);
  EXPECT_EQ(error, (folder / "empty.ttf").string() + " is not a TrueType font");
  for (const char* name : {"cut.ttf", "collection.ttc"}) {
    EXPECT_EQ(FontRaster::Open(folder / name, error), nullptr);
    EXPECT_EQ(error, (folder / name).string() + " is not a TrueType font");
  }
  EXPECT_EQ(FontRaster::Open(folder / "missing.ttf", error), nullptr);
  EXPECT_EQ(error, "cannot open " + (folder / "missing.ttf").string());
  // The checks above do not abort the test when they fail, so the folder is removed either way.
  std::filesystem::remove_all(folder);
}

}  // namespace

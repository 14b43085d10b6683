/*
 * Checks the shipped pictures against the table in their README, and the rasteriser against files
 * the tests write themselves. The first fixture reads the table anew for each test, and the two
 * are compared both ways: a listed picture must load, and a file in the picture folders must be
 * listed. Loading goes through the Resources root, which the whole process shares, so it is set
 * before a test and put back after. The second fixture writes into a temporary folder and looks at
 * the size that comes out, the problem text or the log.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/GlTextures.h"
#include "platform/Log.h"
#include "platform/PictureRaster.h"
#include "platform/Resources.h"

using namespace engine;

namespace {

struct Size {
  int width = 0;
  int height = 0;
};

const std::filesystem::path kAssets = CUBESHIFT_ASSET_DIR;

// Gives an empty string for a file that cannot be opened. The tests therefore check how much they
// collected before they loop over it.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The list of pictures is the table of the pictures' README: one row a picture, "| `path` | WxH |".
std::map<std::string, Size> ListedPictures() {
  std::map<std::string, Size> pictures;
  std::istringstream lines(ReadFile(kAssets / "Sprites" / "README.md"));
  // The row "| `Sprites/UI/Button` | 64x32 |" gives the path, 64 and 32. The anchor leaves out
  // prose, the table's heading and its rule, which do not start with a path in backticks.
  const std::regex row(R"(^\| `([^`]+)` \| (\d+)x(\d+) \|)");
  std::smatch match;
  // A path listed twice keeps the size of its later row.
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, row)) pictures[match[1]] = {std::stoi(match[2]), std::stoi(match[3])};
  return pictures;
}

// Collects the first capture group of each match, without duplicates, so the pattern must have a
// group. The strings are copies: the text and the pattern may go away afterwards.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

// The files are joined in whatever order the directory gives them, which is enough for callers
// that only search for names.
std::string AllDialogueTexts() {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / "Dialogues"))
    if (entry.is_regular_file()) all += ReadFile(entry.path());
  return all;
}

// More than one colour: a picture the rasteriser could not read comes out empty or flat.
bool ShowsSomething(SDL_Surface* surface) {
  // One fixed format of four bytes a pixel lets a whole pixel be compared as one number. Alpha is
  // part of it, so the same colour at two opacities counts as two.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  // Stops after the row that brings the second colour; only a flat picture is read to its end.
  for (int y = 0; y < rgba->h && colours.size() < 2; ++y) {
    // The pitch is in bytes and may be more than the width times four, so the row is found with a
    // byte pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    colours.insert(row, row + rgba->w);
  }
  // Only the converted copy is freed; the surface passed in stays the caller's.
  SDL_FreeSurface(rgba);
  return colours.size() > 1;
}

// The share of the pixels of `large` that `small`, stretched over it as the game draws it (linear
// filtering between texel centres, edges clamped), misses by more than 16 in a channel.
double ShareMissedWhenStretched(SDL_Surface* small, SDL_Surface* large) {
  SDL_Surface* a = SDL_ConvertSurfaceFormat(small, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(large, SDL_PIXELFORMAT_RGBA32, 0);
  // Coordinates one step outside the picture are clamped to its edge, so the blend below can ask
  // for x0 = -1 or for x0 + 1 past the last column.
  auto texel = [a](int x, int y, int channel) {
    x = std::clamp(x, 0, a->w - 1);
    y = std::clamp(y, 0, a->h - 1);
    return static_cast<double>(static_cast<const Uint8*>(a->pixels)[y * a->pitch + x * 4 + channel]);
  };
  long missed = 0;
  for (int y = 0; y < b->h; ++y)
    for (int x = 0; x < b->w; ++x) {
      // Maps the centre of a large pixel to a place between the small one's texel centres. With 4
      // texels over 16 pixels, x = 0 gives 0.5 * 4 / 16 - 0.5 = -0.375.
      const double u = (x + 0.5) * a->w / b->w - 0.5, v = (y + 0.5) * a->h / b->h - 0.5;
      // Rounded down, not towards zero: -0.375 must give x0 = -1 and fx = 0.625. A plain cast
      // would give 0 and a negative weight.
      const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
      const double fx = u - x0, fy = v - y0;
      bool miss = false;
      for (int channel = 0; channel < 4; ++channel) {
        const double top = texel(x0, y0, channel) * (1 - fx) + texel(x0 + 1, y0, channel) * fx;
        const double bottom = texel(x0, y0 + 1, channel) * (1 - fx) + texel(x0 + 1, y0 + 1, channel) * fx;
        const double stretched = top * (1 - fy) + bottom * fy;
        // A pixel counts once however many of its channels are off, so the result stays a share
        // between 0 and 1.
        miss = miss || std::abs(stretched - static_cast<const Uint8*>(b->pixels)[y * b->pitch + x * 4 + channel]) > 16;
      }
      missed += miss;
    }
  // Multiplied as doubles, so the area of a large picture cannot overflow an int.
  const double share = static_cast<double>(missed) / (static_cast<double>(b->w) * b->h);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  return share;
}

class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    // The root outlives the fixture, so the one found here is kept for TearDown; otherwise later
    // tests in the same process would load from the assets.
    oldRoot_ = Resources::Root();
    Resources::SetRoot(kAssets);
  }
  void TearDown() override { Resources::SetRoot(oldRoot_); }

  // Read when the fixture is built, before SetUp. That works because the table is opened by its
  // full path and not through the Resources root.
  const std::map<std::string, Size> pictures_ = ListedPictures();
  std::filesystem::path oldRoot_;
};

TEST_F(PictureTest, EveryListedPictureIsAnSvgThatDecodesAtItsSize) {
  // An unreadable or reformatted README gives an empty table, and the loop would then pass without
  // checking anything.
  ASSERT_GT(pictures_.size(), 50u);
  for (const auto& [path, size] : pictures_) {
    SCOPED_TRACE(path);
    auto image = Resources::LoadImage(path);
    // Ends the test at once, since the lines below use the image's path.
    ASSERT_TRUE(image);
    EXPECT_EQ(std::filesystem::path(image->path).extension(), ".svg");
    // Loaded by SDL_image directly, without the game's rasteriser, so the size compared is the one
    // the file itself states.
    SDL_Surface* surface = IMG_Load(image->path.c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, size.width);
    EXPECT_EQ(surface->h, size.height);
    EXPECT_TRUE(ShowsSomething(surface));
    SDL_FreeSurface(surface);
  }
}

// The game rasterises the softened twins a quarter wide: they must come out so, and still be the
// full picture in small, or the art has put detail where the game drops it.
TEST_F(PictureTest, TheGameRasterisesEachPictureAtItsSizeOrTheSoftenedOnesAQuarterWide) {
  // Counts the softened pictures met, so the test can tell that their branch ran at all.
  int soft = 0;
  for (const auto& [path, size] : pictures_) {
    SCOPED_TRACE(path);
    const std::filesystem::path file = Resources::LoadImage(path).value().path;
    std::string problem;
    SDL_Surface* surface = RasterisePicture(path, file, problem);
    ASSERT_NE(surface, nullptr) << problem;
    // A surface can come with a problem text too, as for a file cut short, so a surface alone does
    // not prove a clean read.
    EXPECT_EQ(problem, "");
    if (IsSoftPicture(path, file)) {
      ++soft;
      EXPECT_EQ(surface->w, kSoftPictureWidth);
      // The product is taken first: in integers, kSoftPictureWidth / size.width alone would be 0
      // for a picture wider than that.
      EXPECT_EQ(surface->h, size.height * kSoftPictureWidth / size.width);
      // The same file at its full size is the reference that the small surface is stretched over.
      SDL_Surface* full = IMG_Load(file.c_str());
      // The sharp backgrounds miss over 1% so; the softened ones under 0.1%.
      EXPECT_LT(ShareMissedWhenStretched(surface, full), 0.002);
      SDL_FreeSurface(full);
    } else {
      EXPECT_EQ(surface->w, size.width);
      EXPECT_EQ(surface->h, size.height);
    }
    SDL_FreeSurface(surface);
  }
  EXPECT_GE(soft, 2);
}

// The other direction of the check on the listed pictures: a file added without a row in the table
// fails here.
TEST_F(PictureTest, EveryPictureFileIsListed) {
  for (const char* folder : {"Sprites", "TutorialImages"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / folder)) {
      const auto& file = entry.path();
      // The recursive walk also returns the folders themselves and the README, which are not
      // pictures.
      if (!entry.is_regular_file() || file.extension() == ".md") continue;
      // Brings a file to the form of the table's keys: relative to the assets, without extension
      // and with forward slashes, as in Sprites/UI/Button.
      std::string path = std::filesystem::relative(file, kAssets).replace_extension().generic_string();
      EXPECT_TRUE(file.extension() == ".svg" && pictures_.contains(path)) << file;
    }
}

// Silently ignored by the rasteriser, so the picture would look broken in the game only. Every SVG
// of the assets, the listed pictures and the video frames alike.
TEST_F(PictureTest, PicturesUseOnlyWhatTheRasteriserDraws) {
  // The word boundary keeps longer element names apart: textPath does not count as text.
  const std::regex ignored(R"(<(text|filter|use|image|style|clipPath|mask|pattern)\b)");
  const std::regex gradient(R"(<(linear|radial)Gradient[^>]*>)");
  // Matches a bare number such as cx="0.5" but not cx="50%", as the closing quote must follow the
  // digits directly.
  const std::regex fraction(R"(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="[0-9.]+")");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    std::string svg = ReadFile(entry.path());
    EXPECT_FALSE(std::regex_search(svg, ignored));
    for (std::sregex_iterator it(svg.begin(), svg.end(), gradient), end; it != end; ++it) {
      std::string tag = it->str();
      // With userSpaceOnUse the numbers are coordinates of the drawing and may be bare. In the
      // default units they are shares of the shape, which the test accepts only as percentages.
      bool userSpace = tag.find("userSpaceOnUse") != std::string::npos;
      EXPECT_TRUE(userSpace || !std::regex_search(tag, fraction)) << tag;
    }
  }
}

// Gathers the picture paths that the dialogues, the speaker list and the guide's moods lead to,
// then looks each up in the table. A set, because the same name turns up in many texts.
TEST_F(PictureTest, EveryNameTheContentUsesHasItsPicture) {
  const std::string texts = AllDialogueTexts();
  std::set<std::string> wanted;
  // A text with #change_Forest needs both Sprites/Background/Forest and
  // Sprites/Background/Forest_blur.
  for (const std::string& name : Matches(texts, std::regex(R"(#change_([A-Za-z0-9_]+))"))) {
    wanted.insert("Sprites/Background/" + name);
    wanted.insert("Sprites/Background/" + name + "_blur");
  }
  // Only numbered icons are collected: sprite=15 leads to Sprites/TextIcons/15, while a quoted
  // name does not match.
  std::set<std::string> icons = Matches(texts, std::regex(R"(<sprite=(\d+)>)"));
  icons.insert({"0", "9", "11", "14", "15", "16", "17", "18"});  // the end mark and the key tokens' icons
  for (const std::string& n : icons) wanted.insert("Sprites/TextIcons/" + n);
  // The names are read as words separated by white space or line breaks, so a speaker's name is a
  // single word.
  std::istringstream speakers(Resources::LoadData("Dialogues/en/nameList").value()["contents"].get<std::string>());
  for (std::string speaker; speakers >> speaker;) wanted.insert("Sprites/Portraits/" + speaker);
  for (const char* mood : {"happy", "normal", "angry", "tap"}) wanted.insert(std::string("Sprites/Guide/") + mood);
  // Guards against a pattern that no longer matches the dialogues, which would leave little to
  // check.
  ASSERT_GT(wanted.size(), 15u);
  for (const std::string& path : wanted) EXPECT_TRUE(pictures_.contains(path)) << path;
}

// Pictures that come from outside the shipped assets, each a small file of the test's own.
class HostilePictureTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("cubeshift_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A name used again replaces the earlier file, as the size test does with p.svg in each of its
  // cases.
  std::filesystem::path Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = folder_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a reader. Binary mode and the string's own length keep zero bytes
    // intact.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  std::filesystem::path folder_;
};

// Holds the closing tag but no opening one: each test puts its own root element in front.
const std::string kRedSquare = R"(<rect x="0" y="0" width="10" height="10" fill="#f00"/></svg>)";

TEST_F(HostilePictureTest, AnSvgStatingAHugeSizeIsRasterisedWithinTheLargestKeepingItsShape) {
  struct Case {
    const char* name;
    const char* root;
    int width, height;
  };
  // The longer side is brought down to kLargestPicture and the other follows: 16000 by 4000 keeps
  // its 4 to 1. The cases state the size as plain numbers, in px, in inches and by the view box
  // alone; the last is small enough to keep its size.
  const Case cases[] = {
      {"pixels", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16000" height="16000" viewBox="0 0 10 10">)",
       kLargestPicture, kLargestPicture},
      {"wide", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16000px" height="4000px" viewBox="0 0 10 10">)",
       kLargestPicture, kLargestPicture / 4},
      {"inches", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100in" height="200in" viewBox="0 0 10 10">)",
       kLargestPicture / 2, kLargestPicture},
      {"view box only", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox='0 0 20000 10000'>)", kLargestPicture,
       kLargestPicture / 2},
      {"small stays", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 10 10">)", 64, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    SDL_Surface* surface = RasterisePicture("Sprites/UI/Button", Write("p.svg", c.root + kRedSquare), problem);
    ASSERT_NE(surface, nullptr) << problem;
    EXPECT_EQ(problem, "");
    // One pixel of slack for the rounding when a size is scaled down.
    EXPECT_NEAR(surface->w, c.width, 1);
    EXPECT_NEAR(surface->h, c.height, 1);
    SDL_FreeSurface(surface);
  }
}

TEST_F(HostilePictureTest, APictureCutShortTooLargeOrUnreadableSaysWhy) {
  const std::string whole = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)" + kRedSquare;
  std::string problem;
  // The first 70 bytes are the root element, 63 bytes long, and the start of the rect, so the file
  // ends inside a tag.
  SDL_Surface* cut = RasterisePicture("Sprites/UI/Button", Write("cut.svg", whole.substr(0, 70)), problem);
  EXPECT_NE(problem.find("cut.svg is cut short"), std::string::npos) << problem;
  // The test does not settle whether a cut picture still yields a surface; if it does, it must be
  // freed.
  if (cut) SDL_FreeSurface(cut);

  EXPECT_EQ(RasterisePicture("Sprites/UI/Button", Write("noise.png", "\x89PNG garbage"), problem), nullptr);
  EXPECT_NE(problem.find("noise.png is not a picture"), std::string::npos) << problem;
  // Only the header of a PNG of 20000²: the size it states is refused before any pixel is decoded.
  const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
  EXPECT_EQ(RasterisePicture("Sprites/UI/Button", Write("huge.png", header), problem), nullptr);
  EXPECT_NE(problem.find("huge.png states 20000x20000, more than 4096 on a side"), std::string::npos) << problem;
  // Never written, so the reason must be the system's own message for opening a file.
  EXPECT_EQ(RasterisePicture("Sprites/UI/Button", folder_ / "missing.svg", problem), nullptr);
  EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

TEST_F(HostilePictureTest, AnUnreadableFontIsLoggedOnceForAllItsSizes) {
  const std::filesystem::path font = Write("garbage.ttf", std::string(4096, 'x'));
  // The log is shared by the process; what earlier tests left in it must not be counted.
  Log::Clear();
  {
    GlText text(font.string(), "");
    EXPECT_EQ(text.Measure("Start", 20, false), glm::ivec2(0));
    EXPECT_EQ(text.Measure("Start", 40, false), glm::ivec2(0));
    EXPECT_EQ(text.Measure("開始", 20, true), glm::ivec2(0));
  }
  int warnings = 0;
  // Matching the start of the line with this font's path leaves other warnings out of the count.
  for (const LogLine& line : Log::Lines())
    warnings += line.level == LogLevel::Warning && line.text.starts_with("cannot read the font " + font.string());
  EXPECT_EQ(warnings, 1);
}

}  // namespace

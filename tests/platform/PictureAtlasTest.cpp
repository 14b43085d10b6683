/*
 * Follows pictures into an atlas and back: ShelfPacker finds each one a place on a page,
 * PackPictures copies the pixels there and records the places in an index, and the index is read
 * back from JSON text. Lookups go by path to a page number, a corner and a size, so the index and
 * the list of pages must stay in the same order. An index that points outside its pages is refused
 * with a message. The last test takes the shipped pictures through PNG files and compares them
 * pixel for pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "NamedCases.h"
#include "platform/PictureAtlas.h"
#include "platform/PictureRaster.h"
#include "platform/Renderer.h"
#include "platform/ShelfPacker.h"

using namespace engine;
using named_cases::PrintTo;

namespace {

struct Box {
  glm::ivec2 at, size;
};

// Two boxes are apart when one axis alone separates them by the gap. With a gap of 1, a box 5 wide
// at x = 1 allows a neighbour from x = 7, as 1 + 5 + 1 <= 7.
bool Apart(const Box& a, const Box& b, int gap) {
  return a.at.x + a.size.x + gap <= b.at.x || b.at.x + b.size.x + gap <= a.at.x || a.at.y + a.size.y + gap <= b.at.y ||
         b.at.y + b.size.y + gap <= a.at.y;
}

TEST(ShelfPackerTest, PlacesRectanglesApartOnThePageUntilItIsFull) {
  ShelfPacker packer({256, 128}, 1);
  std::vector<Box> placed;
  for (int i = 0; i < 200; ++i) {
    // Mixed but repeatable sizes, 5 to 44 wide and 3 to 27 high: i = 1 gives 42 by 14.
    const glm::ivec2 size{5 + (i * 37) % 40, 3 + (i * 11) % 25};
    const std::optional<glm::ivec2> at = packer.Place(size);
    // A refusal does not end the loop, since a later and smaller rectangle may still fit.
    if (!at) continue;
    const Box box{*at, size};
    // The gap is kept from the page's edges too, not just between rectangles.
    EXPECT_GE(at->x, 1);
    EXPECT_GE(at->y, 1);
    EXPECT_LE(at->x + size.x + 1, 256);
    EXPECT_LE(at->y + size.y + 1, 128);
    for (const Box& other : placed) ASSERT_TRUE(Apart(box, other, 1)) << i;
    placed.push_back(box);
    EXPECT_GE(packer.Used().x, at->x + size.x);
    EXPECT_GE(packer.Used().y, at->y + size.y);
  }
  // Some must be placed and some refused, or the loop would have tested an empty page or one that
  // never filled.
  EXPECT_GT(placed.size(), 10u);
  EXPECT_LT(placed.size(), 200u);
}

// The 50 by 50 fails both ways, 60 + 50 being over 100 across and down, and must take up no room.
// The 40 by 30 then goes beside the first, and the 100 by 40 opens a row at y = 60, the height of
// the first row. The space under the 40 by 30 is not used again, so even 1 by 1 is refused.
TEST(ShelfPackerTest, ARectangleThatDoesNotFitLeavesRoomForSmallerOnes) {
  ShelfPacker packer({100, 100}, 0);
  ASSERT_EQ(packer.Place({60, 60}), glm::ivec2(0, 0));
  EXPECT_EQ(packer.Place({50, 50}), std::nullopt);  // neither beside it nor in a row below
  EXPECT_EQ(packer.Place({40, 30}), glm::ivec2(60, 0));
  EXPECT_EQ(packer.Place({100, 40}), glm::ivec2(0, 60));
  EXPECT_EQ(packer.Place({1, 1}), std::nullopt);
  EXPECT_EQ(packer.Place({0, 5}), std::nullopt);
  EXPECT_EQ(packer.Used(), glm::ivec2(100, 100));
}

// Green holds x and blue holds y, so a picture copied one pixel off or with its axes swapped no
// longer matches; red tells the pictures apart. The sizes used here stay below 256, so the
// coordinates do not wrap in a byte.
Picture Filled(glm::ivec2 size, uint8_t shade) {
  Picture picture{size.x, size.y, std::vector<uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * size.x + x) * 4];
      p[0] = shade, p[1] = static_cast<uint8_t>(x), p[2] = static_cast<uint8_t>(y), p[3] = 255;
    }
  return picture;
}

// Each picture of the atlas is exactly the picture put in: where the index says, pixel for pixel.
void ExpectHolds(const PictureAtlas& atlas, const std::string& path, const Picture& picture) {
  SCOPED_TRACE(path);
  const AtlasPlace& place = atlas.index.pictures.at(path);
  // Stops on a wrong size before the loops below use it to index into the page.
  ASSERT_EQ(place.size, glm::ivec2(picture.width, picture.height));
  const Picture& page = atlas.pages.at(place.page);
  ASSERT_EQ(atlas.index.pages.at(place.page).size, glm::ivec2(page.width, page.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(page.rgba[((static_cast<size_t>(place.at.y) + y) * page.width + place.at.x + x) * 4 + c],
                  picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + c])
            << x << "," << y;
}

// Six pictures share pages of 100 by 100, except the one of 150 by 90, whose page has to grow past
// the asked size.
TEST(PictureAtlasTest, PacksEveryPictureWholeOntoPagesCutToWhatTheyHold) {
  const std::vector<std::pair<std::string, Picture>> pictures = {
      {"Sprites/UI/Button", Filled({60, 20}, 1)}, {"Sprites/UI/Dot", Filled({8, 8}, 2)},
      {"Video/Ending/1", Filled({150, 90}, 3)},   // larger than a page: a page of its own
      {"Sprites/UI/Panel", Filled({50, 40}, 4)},  {"Sprites/UI/Lock", Filled({30, 30}, 5)},
      {"Sprites/UI/Star", Filled({70, 50}, 6)},
  };
  const PictureAtlas atlas = PackPictures(pictures, {100, 100});
  ASSERT_EQ(atlas.pages.size(), atlas.index.pages.size());
  EXPECT_EQ(atlas.index.pictures.size(), pictures.size());
  for (const auto& [path, picture] : pictures) ExpectHolds(atlas, path, picture);
  EXPECT_EQ(atlas.index.pages[atlas.index.pictures.at("Video/Ending/1").page].size.x, 150);  // widened for it
  // The page's number comes from its address within the vector; the file name must carry the same
  // number, since the index refers to pages by position.
  for (const auto& page : atlas.index.pages) EXPECT_EQ(page.file, "page-" + std::to_string(&page - &atlas.index.pages[0]) + ".png");
}

// Goes through the dumped text and not just the JSON value, as an index kept in a file would.
TEST(PictureAtlasTest, AnIndexReadsBackAsWritten) {
  const PictureAtlas atlas = PackPictures({{"a", Filled({10, 20}, 1)}, {"b/c", Filled({30, 5}, 2)}}, {64, 64});
  std::string error;
  const std::optional<PictureAtlasIndex> read = ReadPictureAtlasIndex(ToJson(atlas.index).dump(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->pages, atlas.index.pages);
  EXPECT_EQ(read->pictures, atlas.index.pictures);
}

struct BadIndex {
  const char* name;
  const char* text;
  const char* error;
};

// The rows go from text that cannot be parsed, through pages without a usable size, to pictures
// off their page. In "PictureOverThePageEdge" 4 + 5 = 9 passes the width of 8. In
// "PictureFarOffThePage" the corner and size add up past what a 32-bit int holds, so a check that
// simply adds them as ints could miss it.
const BadIndex kBadIndexes[] = {
    {"NotJson", "{\"pages\": [", "the picture atlas index is not JSON with \"pages\" and \"pictures\""},
    {"NoPictures", R"({"pages": []})", "the picture atlas index is not JSON with \"pages\" and \"pictures\""},
    {"PageWithoutSize", R"({"pages": [{"file": "page-0.png"}], "pictures": {}})",
     "page 0 of the picture atlas index has no file or no size"},
    {"PageOfNoSize", R"({"pages": [{"file": "page-0.png", "size": [0, 8]}], "pictures": {}})",
     "page 0 of the picture atlas index has no file or no size"},
    {"PictureOnAMissingPage",
     R"({"pages": [{"file": "p.png", "size": [8, 8]}], "pictures": {"a": {"page": 1, "at": [0, 0], "size": [2, 2]}}})",
     "the picture atlas index places \"a\" off its pages"},
    {"PictureOverThePageEdge",
     R"({"pages": [{"file": "p.png", "size": [8, 8]}], "pictures": {"a": {"page": 0, "at": [4, 0], "size": [5, 2]}}})",
     "the picture atlas index places \"a\" off its pages"},
    {"PictureFarOffThePage",
     R"({"pages": [{"file": "p.png", "size": [8, 8]}], "pictures": {"a": {"page": 0, "at": [2147483647, 0], "size": [2147483647, 2]}}})",
     "the picture atlas index places \"a\" off its pages"},
    {"PictureOfNegativePage",
     R"({"pages": [{"file": "p.png", "size": [8, 8]}], "pictures": {"a": {"page": -1, "at": [0, 0], "size": [2, 2]}}})",
     "the picture atlas index places \"a\" off its pages"},
};

class PictureAtlasIndexRefuses : public testing::TestWithParam<BadIndex> {};

// A refusal gives no index at all, not the part that was readable, and the message names the page
// or the picture at fault.
TEST_P(PictureAtlasIndexRefuses, AnIndexThatCannotBeTrustedSayingWhy) {
  std::string error;
  EXPECT_EQ(ReadPictureAtlasIndex(GetParam().text, error), std::nullopt);
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Indexes, PictureAtlasIndexRefuses, testing::ValuesIn(kBadIndexes), named_cases::ByName{});

// What the browser build draws is the desktop's own rasterising of the shipped pictures, carried
// through PNG pages without a pixel changed.
TEST(PictureAtlasTest, TheShippedPicturesGoThroughPngPagesAsTheDesktopDrawsThem) {
  std::vector<std::string> problems;
  const auto pictures = RasteriseEveryPicture(CUBESHIFT_ASSET_DIR, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Guards the loops below, which would pass without checking anything if no pictures were found.
  ASSERT_GT(pictures.size(), 90u);
  std::map<std::string, glm::ivec2> sizes;
  for (const auto& [path, picture] : pictures) sizes[path] = {picture.width, picture.height};
  EXPECT_EQ(sizes.at("Sprites/UI/Button"), glm::ivec2(320, 96));
  EXPECT_EQ(sizes.at("Sprites/Background/Meadow_blur"), glm::ivec2(kSoftPictureWidth, 180));
  EXPECT_EQ(sizes.at("Video/Ending/1"), glm::ivec2(1920, 1080));

  const PictureAtlas atlas = PackPictures(pictures, {2048, 2048});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cubeshift_atlas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Keeps the index but starts without pages, so the comparison at the end can only see pixels
  // that came back from the PNG files.
  PictureAtlas read{atlas.index, {}};
  for (size_t page = 0; page < atlas.pages.size(); ++page) {
    std::string error;
    ASSERT_TRUE(SavePng(atlas.pages[page], folder / atlas.index.pages[page].file, error)) << error;
    std::optional<Picture> back = LoadPicture(folder / atlas.index.pages[page].file, error);
    ASSERT_TRUE(back) << error;
    // Pages are added in the order of the index, because each place refers to its page by number.
    read.pages.push_back(std::move(*back));
  }
  // The pages are in memory by now, so the folder can go before they are compared.
  std::filesystem::remove_all(folder);
  for (const auto& [path, picture] : pictures) ExpectHolds(read, path, picture);
}

}  // namespace

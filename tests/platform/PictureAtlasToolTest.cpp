/*
 * Runs the atlas tool as a separate process on a small folder of SVG files and judges it by its
 * exit status, its printed text and the files it leaves. The fixture makes the assets and each
 * test chooses the output path, so failures can be provoked through a broken picture or a blocked
 * path. On success the index and its page are read back with the engine's own functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include <unistd.h>

#include <glm/vec3.hpp>

#include "GameCommand.h"
#include "platform/PictureAtlas.h"
#include "platform/Renderer.h"

using namespace engine;

namespace {

// A folder of assets with two small pictures, one in a subfolder, and the atlas tool's output.
class PictureAtlasToolTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_ / "Sprites" / "Sub");
    Write("Sprites/Red.svg", Square(10, 10, "#ff0000"));
    Write("Sprites/Sub/Blue.svg", Square(20, 8, "#0000ff"));
    // A file that is no picture must be passed over in silence; the first test's count of 2 would
    // show it otherwise.
    Write("Sprites/README.md", "not a picture");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // One rectangle covers the whole picture, so a pixel in the middle has exactly the given colour,
  // clear of any smoothing at the edges.
  static std::string Square(int width, int height, const char* colour) {
    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << width << R"(" height=")" << height << R"(">)"
        << R"(<rect x="0" y="0" width=")" << width << R"(" height=")" << height << R"(" fill=")" << colour
        << R"("/></svg>)";
    return svg.str();
  }
  // The folder must exist already, as opening a file for writing does not create it.
  void Write(const std::string& path, const std::string& content) const {
    std::ofstream(assets_ / path, std::ios::binary) << content;
  }
  // Quotes keep a path with spaces in one piece, and 2>&1 adds the error stream to the output, so
  // the tests can look for messages in one string.
  CommandOutcome Run(const std::filesystem::path& out) const {
    return RunCommand(std::string(CUBESHIFT_PICTURE_ATLAS_BIN) + " '" + out.string() + "' '" + assets_.string() +
                      "' 2>&1");
  }

  // Declared ahead of the two paths below because members are initialised in order of declaration
  // and both are built from it.
  const std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("cubeshift_atlas_tool_" + std::to_string(::getpid()));
  std::filesystem::path assets_ = root_ / "assets";
  // SetUp does not create this folder; making it is left to the tool.
  std::filesystem::path out_ = root_ / "out";
};

TEST_F(PictureAtlasToolTest, WritesPagesAndAnIndexThatHoldEverySvgAsTheDesktopDrawsIt) {
  const CommandOutcome outcome = Run(out_);
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out, "2 pictures on 1 pages in " + out_.string() + "\n");
  std::ifstream in(out_ / "index.json");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<PictureAtlasIndex> index = ReadPictureAtlasIndex(text.str(), error);
  ASSERT_TRUE(index) << error;
  ASSERT_EQ(index->pictures.size(), 2u);
  ASSERT_EQ(index->pages.size(), 1u);
  const std::optional<Picture> page = LoadPicture(out_ / index->pages[0].file, error);
  ASSERT_TRUE(page) << error;
  // The index names pictures by their path under the assets, with the subfolder and without
  // ".svg".
  for (const auto& [path, size, colour] : {std::tuple{"Sprites/Red", glm::ivec2(10, 10), glm::ivec3(255, 0, 0)},
                                           std::tuple{"Sprites/Sub/Blue", glm::ivec2(20, 8), glm::ivec3(0, 0, 255)}}) {
    SCOPED_TRACE(path);
    const AtlasPlace& place = index->pictures.at(path);
    EXPECT_EQ(place.size, size);
    // For the picture of 20 by 8 this is (10, 4) from its corner on the page, so a wrong place in
    // the index would most likely hit another colour.
    const glm::ivec2 middle = place.at + size / 2;
    const uint8_t* pixel = &page->rgba[(static_cast<size_t>(middle.y) * page->width + middle.x) * 4];
    EXPECT_EQ(glm::ivec3(pixel[0], pixel[1], pixel[2]), colour);
    EXPECT_EQ(pixel[3], 255);
  }
}

// The unfinished tag cannot be parsed. The two good pictures are still there, but one failure is
// enough for status 1 and no index, so an incomplete atlas cannot pass for a whole one.
TEST_F(PictureAtlasToolTest, RefusesToWriteAnAtlasMissingAPictureItCannotDrawAndNamesIt) {
  Write("Sprites/Broken.svg", "<svg width='4' height='4'><rect");
  const CommandOutcome outcome = Run(out_);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cubeshift_picture_atlas: Sprites/Broken: "), std::string::npos) << outcome.out;
  EXPECT_FALSE(std::filesystem::exists(out_ / "index.json"));
}

// The output path is a plain file, so no page can be written beneath it. The message must name
// page-0.png, the first page, with its full path.
TEST_F(PictureAtlasToolTest, SaysWhereItCannotWrite) {
  std::ofstream(root_ / "file") << "in the way";
  const CommandOutcome outcome = Run(root_ / "file");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("cubeshift_picture_atlas: " + (root_ / "file" / "page-0.png").string()), std::string::npos)
      << outcome.out;
}

}  // namespace

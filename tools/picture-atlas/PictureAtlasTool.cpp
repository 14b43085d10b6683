// Rasterises every SVG of the assets as the desktop game draws them and packs them into the
// picture atlas, for the browser build, which has no SVG reader of its own:
//   cubeshift_picture_atlas OUT_FOLDER [ASSETS_FOLDER]
// writes OUT_FOLDER/page-N.png and OUT_FOLDER/index.json. Exits 1, saying why, when a picture
// cannot be drawn or a file cannot be written.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/PictureAtlas.h"
#include "platform/PictureRaster.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

namespace {

// Large enough for the largest picture (a 1920x1080 film frame), small enough for any WebGL.
constexpr glm::ivec2 kPageSize{2048, 2048};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: cubeshift_picture_atlas OUT_FOLDER [ASSETS_FOLDER]\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path assets = argc == 3 ? std::filesystem::path(argv[2]) : engine::Resources::Root();
  std::vector<std::string> problems;
  const auto pictures = engine::RasteriseEveryPicture(assets, problems);
  for (const std::string& problem : problems) std::cerr << "cubeshift_picture_atlas: " << problem << "\n";
  if (!problems.empty()) return 1;
  const engine::PictureAtlas atlas = engine::PackPictures(pictures, kPageSize);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (size_t page = 0; page < atlas.pages.size(); ++page) {
    std::string error;
    if (!engine::SavePng(atlas.pages[page], out / atlas.index.pages[page].file, error)) {
      std::cerr << "cubeshift_picture_atlas: " << (out / atlas.index.pages[page].file).string() << ": " << error << "\n";
      return 1;
    }
  }
  std::ofstream index(out / std::string(engine::kPictureAtlasIndex));
  index << engine::ToJson(atlas.index).dump(1) << "\n";
  if (!index.flush()) {
    std::cerr << "cubeshift_picture_atlas: cannot write " << (out / std::string(engine::kPictureAtlasIndex)).string() << "\n";
    return 1;
  }
  std::cout << pictures.size() << " pictures on " << atlas.pages.size() << " pages in " << out.string() << "\n";
  return 0;
}

/*
 * Finds the level files of a folder and puts them in numeric order.
 */
#include "app/LevelFolder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

namespace fs = std::filesystem;

fs::path ShippedLevelFolder() { return fs::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)"; }

std::vector<fs::path> LevelFiles(const fs::path& folder, std::error_code& ec) {
  std::vector<fs::path> files;
  // With ec given, a folder that cannot be opened yields an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  auto number = [](const fs::path& p) {
    int n = 0;
    const std::string stem = p.stem().string();
    auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
    // The whole stem must be a number: "12a" counts as INT32_MAX and so sorts after the numbered
    // files, where the path decides between equals.
    return error == std::errc() && end == stem.data() + stem.size() ? n : INT32_MAX;
  };
  std::sort(files.begin(), files.end(),
            [&](const fs::path& a, const fs::path& b) { return std::pair(number(a), a) < std::pair(number(b), b); });
  return files;
}

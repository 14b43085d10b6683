#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/Renderer.h"

namespace engine {

// The pictures rasterised ahead of time, for a build that cannot rasterise SVGs itself: packed
// onto a few PNG pages, with an index of where each resource path's picture lies on them.
// The pages and the index lie in this folder under the assets, the index in this file.
inline constexpr std::string_view kPictureAtlasFolder = "PictureAtlas";
inline constexpr std::string_view kPictureAtlasIndex = "index.json";

struct AtlasPlace {
  size_t page = 0;
  glm::ivec2 at{0};
  glm::ivec2 size{0};
  bool operator==(const AtlasPlace&) const = default;
};

struct PictureAtlasIndex {
  struct Page {
    std::string file;  // in the atlas folder
    glm::ivec2 size{0};
    bool operator==(const Page&) const = default;
  };
  std::vector<Page> pages;
  std::map<std::string, AtlasPlace, std::less<>> pictures;  // by resource path
};

struct PictureAtlas {
  PictureAtlasIndex index;
  std::vector<Picture> pages;  // in the index's order
};

// The pictures on pages of `pageSize`, tallest first; one larger than a page has a page of its
// own size. Pages are cut to what they hold.
PictureAtlas PackPictures(const std::vector<std::pair<std::string, Picture>>& pictures, glm::ivec2 pageSize);

nlohmann::json ToJson(const PictureAtlasIndex& index);
// None, with the reason in `error`, for an index that is not one or places a picture off its page.
std::optional<PictureAtlasIndex> ReadPictureAtlasIndex(std::string_view text, std::string& error);

}  // namespace engine

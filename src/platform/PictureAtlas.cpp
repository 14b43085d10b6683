/*
 * Packs pictures onto pages and turns the index of their places into JSON and back. PackPictures
 * keeps one packer per page, under the same number as the page, copies each picture's pixels as
 * soon as it has a place, and cuts and names the pages at the end. ReadPictureAtlasIndex checks
 * every entry against the pages read before it, and gives back either a whole index or none.
 */
#include "platform/PictureAtlas.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "platform/ShelfPacker.h"

namespace engine {
namespace {

// Goes row by row because the two widths differ, at four bytes a pixel; `from` must fit into `to`
// at `at`. With `to` 10 wide and `at` (2, 3), the first row lands at byte (3 * 10 + 2) * 4 = 128.
void Copy(const Picture& from, Picture& to, glm::ivec2 at) {
  const size_t row = static_cast<size_t>(from.width) * 4;
  for (int y = 0; y < from.height; ++y)
    std::copy_n(from.rgba.begin() + static_cast<ptrdiff_t>(y * row), row,
                to.rgba.begin() + ((static_cast<ptrdiff_t>(at.y) + y) * to.width + at.x) * 4);
}

// A page cut to its used part: the pages are packed in one pass, so their final size is known last.
Picture Cut(const Picture& page, glm::ivec2 size) {
  Picture cut{size.x, size.y, std::vector<uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
  for (int y = 0; y < size.y; ++y)
    std::copy_n(page.rgba.begin() + static_cast<ptrdiff_t>(y) * page.width * 4, size.x * 4,
                cut.rgba.begin() + static_cast<ptrdiff_t>(y) * size.x * 4);
  return cut;
}

// Takes an array of exactly two integers; a real such as 2.0 is refused, not rounded.
std::optional<glm::ivec2> Size(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer())
    return std::nullopt;
  return glm::ivec2(value[0].get<int>(), value[1].get<int>());
}

}  // namespace

PictureAtlas PackPictures(const std::vector<std::pair<std::string, Picture>>& pictures, glm::ivec2 pageSize) {
  std::vector<const std::pair<std::string, Picture>*> order;
  for (const auto& picture : pictures) order.push_back(&picture);
  // The sort is stable, so pictures of equal height keep the caller's order and the same input is
  // placed in the same order each time.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->second.height > b->second.height; });
  PictureAtlas atlas;
  std::vector<ShelfPacker> packers;
  for (const auto* named : order) {
    const Picture& picture = named->second;
    const glm::ivec2 size{picture.width, picture.height};
    std::optional<glm::ivec2> at;
    size_t page = 0;
    // After a picture finds room, the loop still steps `page` once before it tests `at`. One
    // placed on page 0 leaves `page` at 1, hence the step back below.
    for (; page < packers.size() && !at; ++page) at = packers[page].Place(size);
    if (at) {
      --page;
    } else {
      // Only the side that is too short grows: a 3000x100 picture with pages of 2048x2048 opens
      // one of 3000x2048. The new page therefore has room for the picture, and `at` can be read
      // without a test.
      const glm::ivec2 side{std::max(pageSize.x, size.x), std::max(pageSize.y, size.y)};
      packers.emplace_back(side, 0);
      atlas.pages.push_back({side.x, side.y, std::vector<uint8_t>(static_cast<size_t>(side.x) * side.y * 4)});
      at = packers.back().Place(size);
      page = packers.size() - 1;
    }
    Copy(picture, atlas.pages[page], *at);
    // If a name comes twice, the entry of the one packed later replaces the earlier.
    atlas.index.pictures[named->first] = {page, *at, size};
  }
  for (size_t page = 0; page < atlas.pages.size(); ++page) {
    // Cutting takes from the right and the bottom only, so the places recorded above still hold.
    atlas.pages[page] = Cut(atlas.pages[page], packers[page].Used());
    atlas.index.pages.push_back({fmt::format("page-{}.png", page), packers[page].Used()});
  }
  return atlas;
}

nlohmann::json ToJson(const PictureAtlasIndex& index) {
  nlohmann::json pages = nlohmann::json::array(), pictures = nlohmann::json::object();
  for (const auto& page : index.pages) pages.push_back({{"file", page.file}, {"size", {page.size.x, page.size.y}}});
  for (const auto& [path, place] : index.pictures)
    pictures[path] = {{"page", place.page}, {"at", {place.at.x, place.at.y}}, {"size", {place.size.x, place.size.y}}};
  return {{"pages", pages}, {"pictures", pictures}};
}

std::optional<PictureAtlasIndex> ReadPictureAtlasIndex(std::string_view text, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value.
  const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_discarded() || !data.is_object() || !data.contains("pages") || !data["pages"].is_array() ||
      !data.contains("pictures") || !data["pictures"].is_object()) {
    error = "the picture atlas index is not JSON with \"pages\" and \"pictures\"";
    return std::nullopt;
  }
  PictureAtlasIndex index;
  for (const nlohmann::json& page : data["pages"]) {
    const std::optional<glm::ivec2> size = page.is_object() && page.contains("size") ? Size(page["size"]) : std::nullopt;
    if (!size || !page.contains("file") || !page["file"].is_string() || size->x <= 0 || size->y <= 0) {
      error = fmt::format("page {} of the picture atlas index has no file or no size", index.pages.size());
      return std::nullopt;
    }
    index.pages.push_back({page["file"].get<std::string>(), *size});
  }
  for (const auto& [path, entry] : data["pictures"].items()) {
    // A negative page number is not unsigned and so fails here, before it could turn into a huge
    // size_t.
    const bool complete = entry.is_object() && entry.contains("page") && entry["page"].is_number_unsigned() &&
                          entry.contains("at") && entry.contains("size");
    const std::optional<glm::ivec2> at = complete ? Size(entry["at"]) : std::nullopt;
    const std::optional<glm::ivec2> size = complete ? Size(entry["size"]) : std::nullopt;
    const size_t page = complete ? entry["page"].get<size_t>() : 0;
    // The sums are made in 64 bits, so a huge `at` cannot wrap round and pass. A picture may end
    // exactly at the page's edge: 96 + 32 fits a page 128 wide.
    const bool onPage = at && size && page < index.pages.size() && at->x >= 0 && at->y >= 0 && size->x > 0 &&
                        size->y > 0 && int64_t{at->x} + size->x <= index.pages[page].size.x &&
                        int64_t{at->y} + size->y <= index.pages[page].size.y;
    if (!onPage) {
      error = fmt::format("the picture atlas index places \"{}\" off its pages", path);
      return std::nullopt;
    }
    index.pictures[path] = {page, *at, *size};
  }
  return index;
}

}  // namespace engine

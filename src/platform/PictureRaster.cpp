/*
 * Turns picture files into SDL surfaces: SVGs are rasterised at a width chosen here, other files
 * go to SDL_image's decoders. Both ways first look for the size the file states, in the root tag
 * or the PNG header, so that the limit on a side applies before any pixels are made.
 * RasteriseEveryPicture takes each SVG of a folder through RasterisePicture and copies the result
 * into tightly packed bytes. Success shows in the returned surface, not in an empty `problem`,
 * which also carries warnings.
 */
#include "platform/PictureRaster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "platform/Files.h"

namespace engine {
namespace {

// Pixels per unit as SVG readers count them (96 to the inch); a unit not listed reads as none.
std::optional<float> PixelsPer(std::string_view unit) {
  if (unit.empty() || unit == "px") return 1.0f;
  // An inch has 72 points, so 12pt is 16 pixels.
  if (unit == "pt") return 96.0f / 72.0f;
  if (unit == "pc") return 16.0f;
  if (unit == "mm") return 96.0f / 25.4f;
  if (unit == "cm") return 96.0f / 2.54f;
  if (unit == "in") return 96.0f;
  if (unit == "em") return 16.0f;
  if (unit == "ex") return 8.0f;
  // A percentage ends here too, so a width of "100%" sends StatedSvgSize on to the viewBox.
  return std::nullopt;
}

// The value of attribute `name` in the tag, quoted either way.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  // A match counts only with white space before it and '=' after it. The "width" inside
  // "stroke-width" is passed over, and the search goes on one character further.
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!starts || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside.
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

std::optional<float> Length(std::string_view text) {
  // strtof needs a terminated string, which a view does not promise, hence the copy. What it
  // leaves unread is the unit: "10mm" gives 10 * 96 / 25.4, about 37.8 pixels.
  const std::string value(text);
  char* end = nullptr;
  const float number = std::strtof(value.c_str(), &end);
  if (end == value.c_str()) return std::nullopt;
  std::string_view unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
  const std::optional<float> scale = PixelsPer(unit);
  if (!scale || !std::isfinite(number * *scale) || number <= 0.0f) return std::nullopt;
  return number * *scale;
}

// The four numbers are the left, top, width and height, parted by spaces or commas. All four must
// be readable though only the last two are used: "0 0 24 12" gives 24 by 12.
std::optional<glm::vec2> ViewBoxSize(std::string_view text) {
  const std::string value(text);
  float box[4];
  const char* at = value.c_str();
  for (float& v : box) {
    char* end = nullptr;
    v = std::strtof(at, &end);
    if (end == at) return std::nullopt;
    at = end;
    while (*at == ',' || std::isspace(static_cast<unsigned char>(*at))) ++at;
  }
  // Comparisons with NaN are false, so asking for what must hold and negating it refuses NaN as
  // well.
  if (!(box[2] > 0.0f && box[3] > 0.0f && std::isfinite(box[2]) && std::isfinite(box[3]))) return std::nullopt;
  return glm::vec2(box[2], box[3]);
}

// The size the root element of an SVG text states in pixels (its width and height, else its
// viewBox); none when it states none that can be read.
std::optional<glm::vec2> StatedSvgSize(std::string_view svg) {
  const size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return std::nullopt;
  const size_t end = svg.find('>', start);
  // If the text ends inside the tag, the rest of it serves as the tag, and attributes that are
  // complete still count.
  const std::string_view tag = svg.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  const std::optional<std::string_view> width = Attribute(tag, "width"), height = Attribute(tag, "height");
  const std::optional<float> w = width ? Length(*width) : std::nullopt, h = height ? Length(*height) : std::nullopt;
  // One readable side is not enough; the viewBox then decides both.
  if (w && h) return glm::vec2(*w, *h);
  const std::optional<std::string_view> box = Attribute(tag, "viewBox");
  return box ? ViewBoxSize(*box) : std::nullopt;
}

// An SVG whose root element is never closed was cut short: what it would have drawn is lost.
bool IsCutShort(std::string_view svg) { return svg.rfind("</svg") == std::string_view::npos; }

// The width to rasterise at (its height follows), or 0 for the size the file states.
int RasterWidth(std::string_view path, const std::filesystem::path& file, std::string_view svg) {
  if (IsSoftPicture(path, file)) return kSoftPictureWidth;
  const std::optional<glm::vec2> stated = StatedSvgSize(svg);
  // A size that cannot be read could be any: the width is fixed at the largest side then.
  if (!stated) return kLargestPicture;
  const float longest = std::max(stated->x, stated->y);
  if (longest <= static_cast<float>(kLargestPicture)) return 0;
  // The width shrinks by the factor that brings the longest side to the limit: 2000 by 8192 gives
  // 2000 * 4096 / 8192 = 1000, with a height of 4096. The lower bound of 1 matters because 0 would
  // ask for the stated size.
  return std::max(1, static_cast<int>(stated->x * static_cast<float>(kLargestPicture) / longest));
}

SDL_Surface* RasteriseSvg(std::string_view path, const std::filesystem::path& file, std::string& problem) {
  std::optional<std::string> svg = ReadFile(file, &problem);
  if (!svg) return nullptr;
  // The stream reads the string's own memory, so `svg` must outlive it.
  SDL_RWops* source = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
  if (!source) {
    problem = SDL_GetError();
    return nullptr;
  }
  // A height of 0 lets SDL_image derive it from the width. The call leaves the stream open, so it
  // is closed below whether or not a surface came out.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, RasterWidth(path, file, *svg), 0);
  SDL_RWclose(source);
  // Asked first because it holds for a drawn surface as well as for a failed one; SDL_image's
  // message is used only when the text is not cut short.
  if (IsCutShort(*svg))
    problem = file.string() + " is cut short (its <svg> element is never closed)" +
              (surface ? "; drawn as far as it goes" : "");
  else if (!surface)
    problem = fmt::format("{} is not a picture: {}", file.string(), IMG_GetError());
  return surface;
}

// The size a PNG states in its header, read before anything is decoded.
std::optional<glm::ivec2> StatedPngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Enough for the signature (8 bytes), the first chunk's length and type (4 each), and the width
  // and height (4 each, from bytes 16 and 20).
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto bigEndian = [&head](int at) {
    // Widening the top byte to 64 bits keeps large values positive: 80 00 00 00 reads as
    // 2147483648, is then held to INT32_MAX, and still exceeds the limit.
    return static_cast<int64_t>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  return glm::ivec2(static_cast<int>(std::min<int64_t>(bigEndian(16), INT32_MAX)),
                    static_cast<int>(std::min<int64_t>(bigEndian(20), INT32_MAX)));
}

// A picture decoded whole costs its memory before it could be scaled: one too large is refused.
SDL_Surface* DecodePicture(const std::filesystem::path& file, std::string& problem) {
  // A file without a PNG header states no size here and goes on to SDL_image.
  if (const std::optional<glm::ivec2> stated = StatedPngSize(file);
      stated && std::max(stated->x, stated->y) > kLargestPicture) {
    problem = fmt::format("{} states {}x{}, more than {} on a side; not decoded", file.string(), stated->x, stated->y,
                          kLargestPicture);
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) problem = fmt::format("{} is not a picture: {}", file.string(), IMG_GetError());
  return surface;
}

}  // namespace

// Both must hold: a PNG with such a name keeps its own size.
bool IsSoftPicture(std::string_view path, const std::filesystem::path& file) {
  return path.ends_with("_blur") && file.extension() == ".svg";
}

SDL_Surface* RasterisePicture(std::string_view path, const std::filesystem::path& file, std::string& problem) {
  // The helpers write `problem` only when something is wrong, so an old message would otherwise
  // remain.
  problem.clear();
  return file.extension() == ".svg" ? RasteriseSvg(path, file, problem) : DecodePicture(file, problem);
}

std::vector<std::pair<std::string, Picture>> RasteriseEveryPicture(const std::filesystem::path& root,
                                                                   std::vector<std::string>& problems) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
  // A directory is walked in no promised order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, Picture>> pictures;
  for (const std::filesystem::path& file : files) {
    const std::string path = std::filesystem::relative(file, root).replace_extension().generic_string();
    std::string problem;
    SDL_Surface* surface = RasterisePicture(path, file, problem);
    // ABGR8888 names the channels from the highest bits down, which on a little-endian machine
    // puts the bytes in memory as R, G, B, A.
    SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!problem.empty()) problems.push_back(path + ": " + problem);
    if (!rgba) continue;
    Picture picture{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
    // Surface rows may be padded, so they are read by pitch and written without gaps: a row of 3
    // pixels takes 12 bytes even where the pitch is 16.
    for (int y = 0; y < rgba->h; ++y)
      std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rgba->w * 4,
                  picture.rgba.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_FreeSurface(rgba);
    pictures.emplace_back(path, std::move(picture));
  }
  return pictures;
}

}  // namespace engine

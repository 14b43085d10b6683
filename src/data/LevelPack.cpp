/*
 * Lists the level files of a folder, tests each one and joins the accepted names into a single
 * line of text. PackLevelFolder collects the directory entries, sorts them with NaturalLess, turns
 * names without the level ending into notes, and passes the others to Refusal, whose answer
 * decides between refused and listed. The limits on the number of levels and on the listing's
 * length come last, since they depend on what was accepted; breaking one adds a line to `refused`
 * but leaves the names and the listing filled in.
 */
#include "data/LevelPack.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "data/LevelReader.h"
#include "data/OnlineLevelList.h"
#include "platform/Files.h"

namespace {

// std::isdigit is undefined for negative arguments, which a plain char can hold for bytes past
// 0x7F, hence the cast.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Why the catalogue would not take this file, or empty.
std::string Refusal(const std::filesystem::path& file, const std::string& name) {
  // The file is loaded only once its name, type and size have passed, so an oversized one never
  // reaches memory.
  if (!IsOnlineLevelName(name))
    return "the name cannot be stored: it takes letters, digits, '-', '_' and '.', starts with a letter or a digit "
           "and is at most 246 bytes before \".gamesave\"";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "not a file";
  // On an error file_size gives the largest uintmax_t, so a file whose size cannot be had is
  // refused here too.
  if (std::filesystem::file_size(file, ec) > kMostLevelFileBytes)
    return fmt::format("larger than the {} bytes the game downloads", kMostLevelFileBytes);
  std::string error;
  std::optional<std::string> text = engine::ReadFile(file, &error);
  if (!text) return "cannot be read: " + error;
  if (LevelReadResult read = ReadPlayableLevelFile(*text); !read.file) return read.error;
  return {};
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const size_t iEnd = std::find_if_not(a.begin() + i, a.end(), IsDigit) - a.begin();
      const size_t jEnd = std::find_if_not(b.begin() + j, b.end(), IsDigit) - b.begin();
      // Leading zeros aside, the longer run is the larger number; equal lengths compare as text.
      const size_t iStart = std::min(a.find_first_not_of('0', i), iEnd);
      // The minimum keeps a run of zeros inside its own digits: for "000" the search lands past
      // the run or at npos, the start becomes the end, and the number compares as an empty text.
      const size_t jStart = std::min(b.find_first_not_of('0', j), jEnd);
      const std::string_view x(a.data() + iStart, iEnd - iStart), y(b.data() + jStart, jEnd - jStart);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      // Equal numbers are skipped whole, whatever their zeros: "a01b" and "a1c" are decided by "b"
      // against "c".
      i = iEnd;
      j = jEnd;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one name is used up here, and the one with less left goes first: "a" before "a1".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // "01" and "1": any order, as long as it is one
}

LevelPack PackLevelFolder(const std::filesystem::path& folder, std::string& error) {
  LevelPack pack;
  const std::filesystem::path levels = folder / "levels";
  std::error_code ec;
  std::vector<std::string> entries;
  // With `ec` passed, failures are not thrown but end the loop, so a folder that breaks off
  // halfway gives the error below and not a short list.
  for (std::filesystem::directory_iterator it(levels, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path().filename().string());
  if (ec) {
    error = fmt::format("cannot read the levels folder {}: {}", levels.string(), ec.message());
    return pack;
  }
  std::sort(entries.begin(), entries.end(), NaturalLess);
  for (const std::string& name : entries) {
    if (!name.ends_with(".gamesave")) {
      pack.notes.push_back(fmt::format("{}: left out, not a .gamesave file", Quoted(name)));
      continue;
    }
    if (std::string why = Refusal(levels / name, name); !why.empty())
      pack.refused.push_back(fmt::format("{}: {}", Quoted(name), why));
    else
      pack.names.push_back(name);
  }
  if (pack.names.size() > kMaxOnlineLevels)
    pack.refused.push_back(
        fmt::format("{} levels: the game takes the first {} of a list and leaves out the rest", pack.names.size(),
                    kMaxOnlineLevels));
  for (const std::string& name : pack.names) pack.listing += (pack.listing.empty() ? "" : " ") + name;
  if (pack.listing.size() > kMostLevelListBytes)
    pack.refused.push_back(fmt::format("the list of {} bytes is longer than the {} bytes the game downloads",
                                       pack.listing.size(), kMostLevelListBytes));
  return pack;
}

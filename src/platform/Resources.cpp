/*
 * Finds asset files under one root folder, reads them as text or JSON, or hands back an image's
 * path, and keeps an in-memory table of templates beside them. LoadText, LoadData and LoadImage
 * share Locate's path check and differ in the extensions they try. The root and the table are
 * function-local statics, created on first use and used without a lock.
 */
#include "platform/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/Log.h"

namespace engine {
namespace {

// An installed game keeps its assets in share/cubeshift/assets beside its bin folder; a build
// reads them from the source tree.
std::filesystem::path DefaultRoot() {
  std::error_code ec;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // An executable at /opt/game/bin/app gives /opt/game/share/cubeshift/assets.
    const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "cubeshift" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return CUBESHIFT_ASSET_DIR;
}

std::filesystem::path& RootPath() {
  static std::filesystem::path root = DefaultRoot();
  return root;
}

// The transparent std::less<> lets LoadTemplate search by string_view without building a
// std::string.
std::map<std::string, Template, std::less<>>& Templates() {
  static std::map<std::string, Template, std::less<>> templates;
  return templates;
}

bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  // Whole segments are compared, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& Resources::Root() { return RootPath(); }

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions) {
  if (!IsSafeRelative(path)) return std::nullopt;
  std::error_code ec;
  // The first extension that names a regular file wins, so the caller's order decides between
  // files that share a name.
  for (std::string_view ext : extensions) {
    std::filesystem::path candidate = RootPath() / (std::string(path) + std::string(ext));
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  // The empty extension lets a path that already carries its own extension be found.
  auto file = Locate(path, {".json", ".txt", ""});
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<nlohmann::json> Resources::LoadData(std::string_view path) {
  auto text = LoadText(path);
  if (!text) return std::nullopt;
  auto data = nlohmann::json::parse(*text, nullptr, false);
  if (data.is_discarded()) {
    Log::Error("resource " + std::string(path) + " is not valid JSON");
    return std::nullopt;
  }
  return data;
}

std::optional<ImageInfo> Resources::LoadImage(std::string_view path) {
  auto file = Locate(path, {".svg", ".png", ".jpg"});
  if (!file) return std::nullopt;
  return ImageInfo{file->string(), 0, 0};
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder build) {
  // Without a '/' the search gives npos, and npos + 1 wraps to 0, so the whole path becomes the
  // name; "Cubes/Gold" gives "Gold".
  std::string name = path.substr(path.find_last_of('/') + 1);
  Templates()[path] = Template{path, std::move(name), std::move(build)};
}

const Template* Resources::LoadTemplate(std::string_view path) {
  auto it = Templates().find(path);
  // Map nodes do not move, so the pointer survives later registrations, but not ClearTemplates.
  return it == Templates().end() ? nullptr : &it->second;
}

void Resources::ClearTemplates() { Templates().clear(); }

}  // namespace engine

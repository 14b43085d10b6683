#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class World;

// A template is a registered builder: it fills a fresh object (already named after the template)
// with its children and components. Templates are loaded by path like any other resource.
using TemplateBuilder = std::function<void(GameObject& root)>;

struct Template {
  std::string path;
  std::string name;  // last segment of the path; copies are named name + "(Clone)"
  TemplateBuilder build;
};

struct ImageInfo {
  std::string path;  // file on disk
  int width = 0;
  int height = 0;
};

// Packed resources by path, without extension, relative to the assets folder
// ("Levels(Release)/3", "CubeData/Gold"). A missing resource is "none", never an exception.
// The assets folder is share/cubeshift/assets beside the executable's bin folder when there is one
// (an installed game), otherwise the source tree's.
class Resources {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // The file a resource path names, trying the extensions the assets use; none when missing
  // or when the path would leave the assets folder.
  static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);

  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<nlohmann::json> LoadData(std::string_view path);
  static std::optional<ImageInfo> LoadImage(std::string_view path);

  static void RegisterTemplate(std::string path, TemplateBuilder build);
  static const Template* LoadTemplate(std::string_view path);
  static void ClearTemplates();
};

}  // namespace engine

/*
 * Joins fixed names to the folders that each platform's own source supplies.
 */
#include "platform/Paths.h"

namespace engine {

std::filesystem::path Paths::StreamingAssetsFolder() { return DataFolder() / "StreamingAssets"; }

std::filesystem::path Paths::GameConfigFile() { return ConfigFolder() / "cubeshift.json"; }

}  // namespace engine

#include "platform/Paths.h"

namespace engine {

// Both folders lie in the folder Storage_web.cpp keeps in the page's IndexedDB store, so what the
// game writes there outlives the page.
std::filesystem::path Paths::DataFolder() { return "/persistent/data"; }

std::filesystem::path Paths::ConfigFolder() { return "/persistent/config"; }

}  // namespace engine

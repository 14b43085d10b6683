#include "platform/Storage.h"

// The page's side, in web/page/library.js; web/page/storage.js fills the folders before the game starts.
extern "C" void cubeshift_storage_persist();

namespace engine {

void Storage::Persist() { cubeshift_storage_persist(); }

}  // namespace engine

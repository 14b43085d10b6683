#include "platform/Storage.h"

// The page's side, in web/page/library.js.
extern "C" {
void cubeshift_storage_open();
int cubeshift_storage_ready();
void cubeshift_storage_persist();
}

namespace engine {

void Storage::Open() { cubeshift_storage_open(); }
bool Storage::IsReady() { return cubeshift_storage_ready() != 0; }
void Storage::Persist() { cubeshift_storage_persist(); }

}  // namespace engine

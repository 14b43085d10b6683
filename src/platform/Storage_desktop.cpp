#include "platform/Storage.h"

namespace engine {

// The disk keeps what was written; Files has already flushed it.
void Storage::Persist() {}

}  // namespace engine

#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Gives back the room a list kept after a rare burst, such as a board being built, when it holds
// far less now; lists refilled every frame keep theirs within `kept` entries.
template <class T>
void ReleaseSpareRoom(std::vector<T>& list, size_t kept = 1024) {
  if (list.capacity() > kept && list.capacity() > 2 * list.size()) list.shrink_to_fit();
}

}  // namespace engine

#pragma once

namespace engine {

// Stub: keys, characters, pointer and touches, snapshotted once per frame.
class Input {
 public:
  void BeginFrame();
};

}  // namespace engine

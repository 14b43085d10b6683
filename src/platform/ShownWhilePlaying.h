#pragma once
#include <string>

#include "platform/Animator.h"
#include "platform/Object.h"

namespace engine {

// The part of an animation state that brings an object into view: `target` is shown from the
// moment `animator` starts `state` until that state has run its length, then hidden again.
// Between runs it leaves the target as others set it.
class ShownWhilePlaying : public Component {
 public:
  Handle<Animator> animator;
  std::string state;
  Handle<GameObject> target;

  void Update() override;

 private:
  bool playing_ = false;
};

}  // namespace engine

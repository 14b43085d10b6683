#pragma once
#include <string>
#include <vector>

#include "data/Enums.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Widgets.h"

// Shows on each on-screen direction control what does what it does: the picture of the key its
// control is bound to, or a blank key with the key's name written over it; while the controller was
// the last thing used, the controller's button instead. The camera's side does not change them:
// each key pushes along the same screen direction from every side.
class ControlKeyHints : public engine::Component {
 public:
  struct Hint {
    ControlKeys control;
    engine::Handle<engine::Image> picture;
    engine::Handle<engine::Text> name;
    std::string padPicture{};  // none where the controller has no button of its own for the control
  };
  std::vector<Hint> hints;

  void Update() override;

 private:
  std::vector<engine::KeyCode> shown_;
  bool padShown_ = false;
};

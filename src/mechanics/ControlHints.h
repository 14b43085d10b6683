#pragma once
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Widgets.h"

// The pictures of the on-screen controls follow what the player used last: the key pictures for
// the keyboard and the pointer, the controller's buttons (d-pad, shoulders) while the controller
// was the last thing used.
class ControlHints : public engine::Component {
 public:
  struct Hint {
    engine::Handle<engine::Image> image;
    std::string padPicture;
    std::string keyPicture{};  // what the control shows for the keyboard, kept while the pad's is up
  };
  std::vector<Hint> hints;

  void Update() override;

 private:
  engine::InputDevice shown_ = engine::InputDevice::KeyboardAndPointer;
};

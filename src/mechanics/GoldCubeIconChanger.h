#pragma once
#include <string>

#include "platform/Object.h"

namespace engine {
class Image;
}

// The select button's icon: shows whether a cube is held.
class GoldCubeIconChanger : public engine::Component {
 public:
  std::string normalIcon;    // sprite paths
  std::string grabbingIcon;
  engine::Handle<engine::Image> buttonImage;  // found on the same object at start

  void Start() override;
  void SetGrabbingIcon();
  void SetNormalIcon();

 private:
  void Show(const std::string& icon, const char* logLine);
};

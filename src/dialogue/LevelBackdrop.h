#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Widgets.h"

// The level background behind the menus, which story scenes change; its owner records itself here.
class LevelBackdrop {
 public:
  static inline engine::Handle<LevelBackdrop> instance;

  virtual engine::Handle<engine::Image> GameBackground() const = 0;
  // The picture shown behind the level while it is played.
  virtual void SetLevelBlurBackground(std::string picture) = 0;

 protected:
  ~LevelBackdrop() = default;
};

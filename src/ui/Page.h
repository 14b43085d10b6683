#pragma once
#include "platform/Object.h"

// One page of the level map; its tiles go into ChildContent.
class Page : public engine::Component {
 public:
  engine::Handle<engine::GameObject> ChildContent;
};

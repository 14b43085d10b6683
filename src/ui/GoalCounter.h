#pragma once
#include "platform/Object.h"
#include "platform/Widgets.h"

// Writes how many goals of the batch in progress hold ("Goals 1/2") into its text every frame;
// nothing while no batch asks for any, so the counter and its plate are not shown.
class GoalCounter : public engine::Component {
 public:
  engine::Handle<engine::Text> text;

  void Update() override;
};

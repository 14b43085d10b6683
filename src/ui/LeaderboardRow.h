#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Widgets.h"

// One row of a leaderboard list: who and their record.
class LeaderboardRow : public engine::Component {
 public:
  engine::Handle<engine::Text> steamID, steamName, record;
  engine::Handle<engine::Image> rawImage;

  void SetData(const std::string& id, const std::string& name, const std::string& value);
};

/*
 * Copies a leaderboard entry's strings into whichever row labels are assigned.
 */
#include "ui/LeaderboardRow.h"

void LeaderboardRow::SetData(const std::string& id, const std::string& name, const std::string& value) {
  if (steamID) steamID->text = id;
  if (steamName) steamName->text = name;
  if (record) record->text = value;
}

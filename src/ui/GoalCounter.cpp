/*
 * Polls the TaskManager instance in each update, falling back to a default Goals when there is
 * none, and empties the text when the total is not above zero.
 */
#include "ui/GoalCounter.h"

#include <string>

#include "platform/Localization.h"
#include "tasks/TaskManager.h"

void GoalCounter::Update() {
  if (!text) return;
  const TaskManager* tasks = TaskManager::instance.get();
  const TaskManager::Goals goals = tasks ? tasks->CurrentGoals() : TaskManager::Goals{};
  text->text = goals.total > 0 ? engine::Localization::Format("play.goals", {std::to_string(goals.met),
                                                                            std::to_string(goals.total)})
                               : std::string();
}

/*
 * Fills a level tile from the saved records and, on a press, stores its number as the current
 * level before the menu opens the description.
 */
#include "ui/StageMouseDetector.h"

#include <algorithm>
#include <string>

#include "data/DataManager.h"
#include "ui/MenuController.h"

void StageMouseDetector::SetStageNumber(int32_t number) {
  const std::vector<engine::GameObject*> children = gameObject().children();
  if (!children.empty())
    if (auto* label = children.front()->GetComponent<engine::Text>()) label->text = std::to_string(number);
  num = number;
  const DataManager* data = DataManager::instance.get();
  // Numbers start at 1 and records at 0, so tile 3 reads levelRecords[2]; beyond the list only the
  // number is set.
  if (!data || number < 1 || static_cast<size_t>(number) > data->levelRecords.size()) return;
  const int32_t stars = std::clamp(data->levelRecords[number - 1].starsGet, 0, 3);
  for (int32_t i = 0; i < stars; ++i)
    if (images[i]) images[i]->colour = engine::Colour(1.0f);
}

void StageMouseDetector::OnPointerDown(glm::vec2) {
  if (DataManager::instance) DataManager::instance->currentLevel = num;
  if (MenuController::instance) MenuController::instance->ShowLevelContent(true, true);
}

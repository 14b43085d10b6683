/*
 * Puts a level's number and earned stars on its tile, and on a press makes that number the current
 * level before the menu opens the level's content.
 */
#include "ui/StageMouseDetector.h"

#include <algorithm>
#include <string>

#include "data/DataManager.h"
#include "ui/MenuController.h"

void StageMouseDetector::SetStageNumber(int32_t number) {
  const std::vector<engine::GameObject*> children = gameObject().children();
  if (!children.empty())
  num = number;
  const DataManager* data = DataManager::instance.get();
  // An own level shows its own number: the player counts their levels from 1.
  const int32_t shown = data && data->IsOwnLevel(number) ? data->OwnNumber(number) : number;
  if (!children.empty())
    if (auto* label = children.front()->GetComponent<engine::Text>()) label->text = std::to_string(shown);
  if (!data || number < 1) return;
  // Clamped to the three slots of images, so a record of 5 lights three stars and a negative one
  // lights none.
  const int32_t stars = std::clamp(data->RecordOf(number).starsGet, 0, 3);
  for (int32_t i = 0; i < stars; ++i)
    if (images[i]) images[i]->colour = engine::Colour(1.0f);
}

void StageMouseDetector::OnPointerDown(glm::vec2) {
  // Set first, so the menu finds the chosen level already in place.
  if (DataManager::instance) DataManager::instance->currentLevel = num;
  if (MenuController::instance) MenuController::instance->ShowLevelContent(true, true);
}

/*
 * Keeps the level store's live grid in this scene's board from Awake until OnDestroy.
 */
#include "mechanics/PlayState.h"

#include "data/DataManager.h"
#include "mechanics/Cube.h"

engine::Handle<PlayState> PlayState::instance;

void PlayState::Awake() {
  instance = this;
  board.cubes.Widen(BoardState::kMaxCells);
  if (DataManager::instance) DataManager::instance->KeepLiveGridIn(&board.grid);
}

void PlayState::OnDestroy() {
  // If a newer PlayState has already put its own grid in the store, clearing it here would take
  // that one away.
  if (DataManager::instance && DataManager::instance->KeepsLiveGridIn(&board.grid))
    DataManager::instance->KeepLiveGridIn(nullptr);
}

void PlayState::CheckNullCubeList() {
  auto dead = [](const engine::Handle<Cube>& cube) { return !cube; };
  std::erase_if(WoodCubes, dead);
  std::erase_if(WaterCubes, dead);
}

/*
 * Points the shared handle at whichever state woke last, and sweeps dead handles from the cube
 * lists.
 */
#include "mechanics/PlayState.h"

#include "mechanics/Cube.h"

engine::Handle<PlayState> PlayState::instance;

void PlayState::Awake() { instance = this; }

void PlayState::CheckNullCubeList() {
  auto dead = [](const engine::Handle<Cube>& cube) { return !cube; };
  std::erase_if(WoodCubes, dead);
  std::erase_if(WaterCubes, dead);
}

#pragma once
#include <cstdint>
#include <memory>
#include <random>

namespace engine {

// The game's one random generator, so that a run is the same for the same seed (1 until Seed).
// The mapping from draws to values is our own, so results do not depend on the standard library.
class Random {
 public:
  static void Seed(uint32_t seed);
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform between min and max.
  static float Range(float min, float max);
  // Uniform in [0, 1).
  static float Value();

  // The generator's whole state, to be put back later (undo, search). A state is kilobytes and
  // boards are taken at every push, so the same copy is handed out until the next draw.
  static std::shared_ptr<const std::mt19937> State();
  static void Restore(std::shared_ptr<const std::mt19937> state);

 private:
  // For every change of the generator: it lets go of the copy handed out.
  static std::mt19937& Generator();
};

}  // namespace engine

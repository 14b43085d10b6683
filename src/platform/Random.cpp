/*
 * Draws numbers from a single Mersenne Twister and shares one snapshot of its state until the next
 * change, because whatever changes the generator goes through Generator(), which drops that
 * snapshot.
 */
#include "platform/Random.h"

namespace engine {
namespace {

std::mt19937& Live() {
  static std::mt19937 generator(1u);
  return generator;
}

std::shared_ptr<const std::mt19937>& HandedOut() {
  static std::shared_ptr<const std::mt19937> state;
  return state;
}

}  // namespace

std::mt19937& Random::Generator() {
  HandedOut().reset();
  return Live();
}

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

std::shared_ptr<const std::mt19937> Random::State() {
  if (!HandedOut()) HandedOut() = std::make_shared<const std::mt19937>(Live());
  return HandedOut();
}

void Random::Restore(std::shared_ptr<const std::mt19937> state) {
  Generator() = *state;
  // Generator() has just dropped the old snapshot; keeping the restored one spares State() a fresh
  // copy.
  HandedOut() = std::move(state);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Draws above the last whole multiple of span would favour low values.
  uint64_t limit = (uint64_t{1} << 32) / span * span;
  uint64_t draw;
  // For a span of 6 the limit is 4294967292, so the four highest draws are thrown back.
  do draw = Generator()();
  while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// The 24 bits kept fit a float exactly, so the largest result stays below 1.
float Random::Value() { return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f); }

}  // namespace engine

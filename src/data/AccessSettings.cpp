/*
 * Matches a text size against the fixed list, so a percentage that is not on it falls back to the
 * first entry.
 */
#include "data/AccessSettings.h"

#include <algorithm>

int32_t AccessSettings::NextTextSize() const {
  const auto* at = std::find(kTextSizes.begin(), kTextSizes.end(), textSize);
  if (at == kTextSizes.end() || at + 1 == kTextSizes.end()) return kTextSizes.front();
  return *(at + 1);
}

int32_t AccessSettings::KnownTextSize(int32_t percent) {
  return std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end() ? percent : kTextSizes.front();
}

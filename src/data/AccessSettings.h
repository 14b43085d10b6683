#pragma once
#include <array>
#include <cstdint>

// How the player wants the game shown, for comfort and legibility. None of it touches the rules.
struct AccessSettings {
  static constexpr std::array<int32_t, 3> kTextSizes{100, 125, 150};  // per cent of the designed size

  bool fullScreen = false;
  int32_t textSize = 100;  // one of kTextSizes
  bool reducedMotion = false;  // no camera swing, no bounces, short fades
  bool glow = true;
  bool colourBlindLook = false;  // kinds and portal pairs told apart by shape and contrast

  // The size after `textSize`, back to the first after the last; a size off the list goes to the first.
  int32_t NextTextSize() const;
  // `percent` when it is on the list, else the designed size.
  static int32_t KnownTextSize(int32_t percent);
  // The share of their usual length that fades take.
  float FadeShare() const { return reducedMotion ? 0.25f : 1.0f; }
  bool operator==(const AccessSettings&) const = default;
};

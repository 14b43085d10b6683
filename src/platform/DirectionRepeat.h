#pragma once
#include <compare>
#include <map>

#include "platform/Input.h"

namespace engine {

// Directions held on a game controller: each steps once as it is pressed, then again after a pause
// and steadily while it stays held. The game reads every step as a one-frame press of the
// direction's key, so a held stick walks the cursor at a pace a player can follow rather than a
// cell a frame.
class DirectionRepeat {
 public:
  static constexpr double kFirstDelay = 0.4;  // seconds from the press to the first repeat
  static constexpr double kInterval = 0.15;   // seconds between later repeats

  // What holds a direction: one control (a d-pad button, a stick axis) of one device.
  struct Holder {
    int device = 0;
    int control = 0;
    auto operator<=>(const Holder&) const = default;
  };

  // A holder holds one key at a time: holding another key lets go of the first; holding the same
  // key again changes nothing.
  void Hold(Holder holder, KeyCode key, double now, Input& input);
  void Release(Holder holder);
  KeyCode Held(Holder holder) const;  // None when it holds nothing

  // The repeats due by `now`: at most one per held direction, however long the frame was.
  void Update(double now, Input& input);

 private:
  struct HeldKey {
    KeyCode key;
    double due;  // when it steps again
  };

  static void Step(KeyCode key, Input& input);

  std::map<Holder, HeldKey> held_;
};

}  // namespace engine

#pragma once
#include <compare>
#include <map>
#include <optional>

#include "platform/Input.h"

namespace engine {

// Directions held on a game controller: each steps once as it is pressed, then again after a pause
// and steadily while it stays held. Every step counts as the direction's button going down in that
// frame and taps the key it plays, so a held stick walks the cursor, or the focus through a menu,
// at a pace a player can follow rather than a cell a frame.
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

  // A holder holds one direction at a time: holding another lets go of the first; holding the same
  // again changes nothing.
  void Hold(Holder holder, PadButton direction, double now, Input& input);
  void Release(Holder holder, Input& input);
  std::optional<PadButton> Held(Holder holder) const;  // none when it holds nothing
  // Lets go of every direction of a device, as when it is pulled out.
  void ReleaseDevice(int device, Input& input);

  // The repeats due by `now`: at most one per held direction, however long the frame was.
  void Update(double now, Input& input);

 private:
  struct HeldDirection {
    PadButton direction;
    double due;  // when it steps again
  };

  std::map<Holder, HeldDirection> held_;
};

}  // namespace engine

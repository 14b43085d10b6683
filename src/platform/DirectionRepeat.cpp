/*
 * Turns directions held on a controller into button presses and timed repeats queued on Input.
 * Hold and Release keep one entry per holder, and Update, given the same clock as Hold, queues the
 * repeats that have come due.
 */
#include "platform/DirectionRepeat.h"

namespace engine {

void DirectionRepeat::Hold(Holder holder, PadButton direction, double now, Input& input) {
  const std::optional<PadButton> held = Held(holder);
  if (held == direction) return;
  if (held) input.QueuePadButton(*held, false);
  held_[holder] = {direction, now + kFirstDelay};
  input.QueuePadButton(direction, true);
}

void DirectionRepeat::Release(Holder holder, Input& input) {
  auto it = held_.find(holder);
  if (it == held_.end()) return;
  input.QueuePadButton(it->second.direction, false);
  held_.erase(it);
}

std::optional<PadButton> DirectionRepeat::Held(Holder holder) const {
  auto it = held_.find(holder);
  if (it == held_.end()) return std::nullopt;
  return it->second.direction;
}

void DirectionRepeat::ReleaseDevice(int device, Input& input) {
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->first.device != device) {
      ++it;
      continue;
    }
    input.QueuePadButton(it->second.direction, false);
    it = held_.erase(it);
  }
}

void DirectionRepeat::Update(double now, Input& input) {
  for (auto& [holder, held] : held_) {
    if (now < held.due) continue;
    // Counted from now, not from the missed due time, so a long frame leaves no backlog: a press
    // at 10.0 is due at 10.4, and if served at 12.0 next at 12.15.
    held.due = now + kInterval;
    input.QueuePadRepeat(held.direction);
  }
}

}  // namespace engine

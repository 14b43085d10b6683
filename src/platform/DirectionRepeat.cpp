/*
 * Turns held directions into queued key presses: a new hold steps at once, and updates repeat
 * those that are due.
 */
#include "platform/DirectionRepeat.h"

namespace engine {

void DirectionRepeat::Hold(Holder holder, KeyCode key, double now, Input& input) {
  if (Held(holder) == key) return;
  held_[holder] = {key, now + kFirstDelay};
  Step(key, input);
}

void DirectionRepeat::Release(Holder holder) { held_.erase(holder); }

KeyCode DirectionRepeat::Held(Holder holder) const {
  auto it = held_.find(holder);
  return it == held_.end() ? KeyCode::None : it->second.key;
}

void DirectionRepeat::Update(double now, Input& input) {
  for (auto& [holder, held] : held_) {
    if (now < held.due) continue;
    // Counted from now, not from the old due time, so repeats missed in a long frame are dropped.
    held.due = now + kInterval;
    Step(held.key, input);
  }
}

void DirectionRepeat::Step(KeyCode key, Input& input) {
  input.QueueKeyDown(key);
  input.QueueKeyUp(key);
}

}  // namespace engine

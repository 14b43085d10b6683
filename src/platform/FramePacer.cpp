/*
 * Advances the due time by one step, but never into the past.
 */
#include "platform/FramePacer.h"

#include <algorithm>

namespace engine {

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now) {
  due_ = std::max(due_ + step_, now);
  return due_;
}

}  // namespace engine

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/FramePacer.h"

using engine::FramePacer;
using namespace std::chrono_literals;

namespace {

FramePacer::Clock::time_point At(std::chrono::milliseconds offset) { return FramePacer::Clock::time_point(offset); }

}  // namespace

TEST(FramePacer, FramesOnTimeAreDueOneStepApart) {
  FramePacer pacer(10ms, At(0ms));
  EXPECT_EQ(pacer.Next(At(3ms)), At(10ms));
  EXPECT_EQ(pacer.Next(At(10ms)), At(20ms));
  EXPECT_EQ(pacer.Next(At(29ms)), At(30ms));
}

// A 45 ms stall: the next frame runs at once, then the steps count from there, with no frames
// crowded in to make up for the ones the stall took.
TEST(FramePacer, AnOverrunRestartsTheCountInsteadOfCatchingUp) {
  FramePacer pacer(10ms, At(0ms));
  EXPECT_EQ(pacer.Next(At(5ms)), At(10ms));
  EXPECT_EQ(pacer.Next(At(55ms)), At(55ms));
  std::vector<FramePacer::Clock::time_point> due;
  for (auto now : {At(56ms), At(66ms), At(76ms)}) due.push_back(pacer.Next(now));
  EXPECT_EQ(due, (std::vector{At(65ms), At(75ms), At(85ms)}));
}

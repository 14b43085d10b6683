/*
 * Writes numbered lines to the log and checks which ones the capture keeps. Echo is turned off for
 * the run, and the limit is restored after each test because it is static.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

using engine::Log;

namespace {

class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetCaptureLimit(Log::kDefaultCaptureLimit);
    Log::Clear();
  }
  static void WriteNumbered(int count) {
    for (int i = 0; i < count; ++i) Log::Info(std::to_string(i));
  }
};

}  // namespace

TEST_F(LogCapture, AFullCaptureDropsItsOlderHalf) {
  Log::SetCaptureLimit(4);
  WriteNumbered(5);
  ASSERT_EQ(Log::Lines().size(), 3u);
  EXPECT_EQ(Log::Lines().front().text, "2");
  EXPECT_EQ(Log::Lines().back().text, "4");
}

TEST_F(LogCapture, NoLimitKeepsEveryLine) {
  Log::SetCaptureLimit(0);
  WriteNumbered(1000);
  ASSERT_EQ(Log::Lines().size(), 1000u);
  EXPECT_EQ(Log::Lines().front().text, "0");
}

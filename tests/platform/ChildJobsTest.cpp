#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/ChildJobs.h"

namespace {

using namespace std::chrono_literals;

void Wait() {}

// Job 0 ends only once the parent has taken job 1's output (or after a long while), so a parent
// that waits on one child in particular sees job 0 first.
TEST(ChildJobs, EachChildIsTakenAsItEndsWhicheverItIs) {
  int signal[2];
  ASSERT_EQ(::pipe(signal), 0);
  std::vector<size_t> order;
  auto job = [&](size_t i) -> std::string {
    if (i == 0) {
      pollfd woken{signal[0], POLLIN, 0};
      ::poll(&woken, 1, 20000);
    }
    return "job " + std::to_string(i);
  };
  auto finished = [&](size_t i, engine::ChildOutput output) {
    EXPECT_EQ(output.text, "job " + std::to_string(i));
    order.push_back(i);
    if (i == 1) {
      EXPECT_EQ(::write(signal[1], "x", 1), 1);
    }
  };
  engine::RunInChildren(2, 2, job, finished, Wait, 100ms);
  EXPECT_EQ(order, (std::vector<size_t>{1, 0}));
  ::close(signal[0]);
  ::close(signal[1]);
}

// Outputs of any length come back whole, a child that ends without a word hands back nothing, and
// every child has been reaped by the end.
TEST(ChildJobs, EveryJobHandsBackItsOutputAndNoChildIsLeft) {
  constexpr size_t kJobs = 12;
  auto text = [](size_t i) { return i == 5 ? std::string(300000, 'x') : std::to_string(i); };
  auto job = [&](size_t i) -> std::string {
    if (i == 7) ::_exit(1);
    return text(i);
  };
  std::vector<std::string> outputs(kJobs, "not handed back");
  auto finished = [&](size_t i, engine::ChildOutput output) {
    EXPECT_TRUE(output.error.empty()) << output.error;
    outputs[i] = output.text;
  };
  int waits = 0;
  engine::RunInChildren(kJobs, 3, job, finished, [&] { ++waits; }, 100ms);
  for (size_t i = 0; i < kJobs; ++i) EXPECT_EQ(outputs[i], i == 7 ? "" : text(i)) << "job " << i;
  EXPECT_GT(waits, 0);
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace

#pragma once
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/ChildJobs.h"

// Runs `work` in a child process of its own, so that its peak resident memory is its own and the
// benchmark's other work neither adds to it nor hides it. Gives the child's peak in bytes and the
// text `work` returned; none when the child ended without a word.
struct ChildPeak {
  double peakBytes = 0.0;
  std::string text;
};

inline std::optional<ChildPeak> RunWithPeakMemory(const std::function<std::string()>& work) {
  std::optional<ChildPeak> peak;
  auto job = [&](size_t) {
    std::string text = work();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::to_string(usage.ru_maxrss) + " " + text;  // ru_maxrss is in KiB
  };
  auto finished = [&](size_t, engine::ChildOutput output) {
    const size_t space = output.text.find(' ');
    if (space == std::string::npos) return;
    peak = ChildPeak{std::stod(output.text.substr(0, space)) * 1024.0, output.text.substr(space + 1)};
  };
  engine::RunInChildren(1, 1, job, finished, [] {}, std::chrono::milliseconds(1000));
  return peak;
}

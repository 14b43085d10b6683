#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "mechanics/BoardRules.h"
#include "mechanics/BoardSolver.h"

// A solve on a thread of its own, so that the frame loop runs on while it searches: started with the
// level, looked at once a frame (Done, progress), cancelled or waited for. Its destructor cancels the
// search and waits for the thread, so nothing outlives it.
class BackgroundSolve {
 public:
  // Starts at once on the level as it starts with `seed`. The limits' cancel and progress are replaced
  // by the run's own.
  BackgroundSolve(LevelRules level, uint32_t seed, SolverLimits limits);
  ~BackgroundSolve();
  BackgroundSolve(const BackgroundSolve&) = delete;
  BackgroundSolve& operator=(const BackgroundSolve&) = delete;

  bool Done() const { return done_.load(); }
  const SolverProgress& progress() const { return progress_; }
  const SolverLimits& limits() const { return limits_; }
  // Asks the search to stop at its next round; its answer then says cancelled.
  void Cancel() { cancel_ = true; }
  // Waits for the search to end and gives its answer.
  const SolverResult& Wait();

 private:
  LevelRules level_;
  SolverLimits limits_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  SolverProgress progress_;
  SolverResult result_;
  std::thread thread_;  // last, so that it starts once the rest is in place
};

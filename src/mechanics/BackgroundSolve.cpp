/*
 * Hands the solver this object's cancel flag and progress, then solves on a thread that writes
 * result_ before setting done_, so a reader that sees Done() finds the answer complete.
 */
#include "mechanics/BackgroundSolve.h"

BackgroundSolve::BackgroundSolve(LevelRules level, uint32_t seed, SolverLimits limits)
    : level_(std::move(level)), limits_(limits) {
  limits_.cancel = &cancel_;
  limits_.progress = &progress_;
  thread_ = std::thread([this, seed] {
    result_ = SolveBoard(level_, board_rules::StartingBoard(level_, seed, limits_.dt), limits_);
    done_ = true;
  });
}

BackgroundSolve::~BackgroundSolve() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

const SolverResult& BackgroundSolve::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

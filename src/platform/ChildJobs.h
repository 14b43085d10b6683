#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// What one job handed back: the text its child wrote, or why it could not be run at all.
struct ChildOutput {
  std::string text;   // empty when the child ended without a word (it crashed, say)
  std::string error;  // set when no child could be started for it: no pipe, no process
};

// Runs jobs 0 to count - 1, at most `parallel` (at least one) at once, each in a child process of
// its own (the game keeps its state of play in the process). `job` runs in the child and returns
// the text to hand back. `finished` gets each job's output in the parent as soon as its child
// ends, whichever child that is, and the child is reaped then, so none is left behind when this
// returns. While children run, `waiting` is called at least once a `tick`.
void RunInChildren(size_t count, int parallel, const std::function<std::string(size_t)>& job,
                   const std::function<void(size_t, ChildOutput)>& finished, const std::function<void()>& waiting,
                   std::chrono::milliseconds tick);

}  // namespace engine

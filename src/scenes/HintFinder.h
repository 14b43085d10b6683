#pragma once
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "mechanics/BoardHint.h"
#include "platform/Object.h"
#include "scenes/BoardInPlay.h"

// Shows the player the next push of a shortest way from the board as it stands: the cube outlined
// and an arrow the way to push it, until the player pushes, undoes or starts again. Asked by the hint
// key, its button or a script; the way is searched off the main thread, so frames keep running, and
// an answer that comes after the player acted is dropped. The way a search finds is kept: while
// the player follows it, each next hint is its next push, found at once. When no way is left the guide says so
// and names Undo and Restart. Lives beside the player's controller; each hint shown counts in
// PlayState::hintsUsed.
class HintFinder : public engine::Component {
 public:
  static constexpr double kSearchSeconds = 10.0;
  // What the search of a hint may take.
  static SolverLimits Limits();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // False when no hint can be asked now: a search is under way, play is paused, ended or played
  // back, a push is under way, or there is no board.
  bool Ask();
  // Blocks until the search asked for has answered, then shows its answer; for scripts, whose
  // frames must not depend on how fast the search runs.
  void WaitForAnswer();
  bool Searching() const { return search_.valid(); }
  // The push shown, if any.
  const std::optional<BoardHint>& Shown() const { return shown_; }

 private:
  struct Search {
    explicit Search(BoardInPlay b) : board(std::move(b)) {}
    BoardInPlay board;
    std::atomic<bool> cancel{false};
  };

  void Answer(const BoardHint& hint);
  void Show(const BoardHint& hint);
  void Clear();
  void BuildMarks();

  std::shared_ptr<Search> asked_;
  std::future<BoardHint> search_;
  uint64_t changes_ = 0;  // pushes, undos and starts of the level so far
  uint64_t askedAt_ = 0;  // changes_ when the search was asked for
  std::chrono::steady_clock::time_point askedTime_;
  std::optional<BoardHint> shown_;
  std::vector<BoardHint::Later> way_;  // the pushes after the last one found, while the board follows them
  engine::Handle<engine::GameObject> cubeMark_;  // the outline around the cube to push
  engine::Handle<engine::GameObject> arrow_;     // pointing the way to push it
};

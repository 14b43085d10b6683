#pragma once
#include <cstddef>
#include <deque>

#include "platform/Object.h"
#include "scenes/SceneSnapshot.h"

// Takes back counted pushes, one per call, any number in a row: the board goes back to just before
// the push while the level clock and any countdown run on. Lives beside the player's controller,
// which tells it when a push starts; a push that did not count is taken back with the counted one
// before it. Nothing is taken back while a push is under way, or once the level has ended.
// Only the last kMaxDepth pushes are kept: beyond them the oldest is dropped.
class UndoHistory : public engine::Component {
 public:
  // A full stage of 10^3 cubes takes about 175 KB a push, so the history stays under 200 MB.
  static constexpr size_t kMaxDepth = 1000;

  void Start() override;
  void Update() override;

  // False when there was nothing to take back or it could not be taken back now.
  bool Undo();
  size_t Depth() const { return history_.size(); }

 private:
  void PushStarting();
  void KeepCountedPush();
  bool SameBoard() const;

  std::deque<SceneSnapshot> history_;
  std::optional<SceneSnapshot> pending_;  // taken as the push under way started
  engine::Handle<engine::GameObject> board_;  // the cube container the snapshots belong to
};

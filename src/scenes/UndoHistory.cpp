/*
 * Keeps snapshots of the board so that pushes can be undone. PushStarting holds one in pending_
 * when the controller reports a push; once the push is over, Update moves it to history_ if the
 * step count rose, and Undo restores the newest. SameBoard ties both to the cube container they
 * were taken from.
 */
#include "scenes/UndoHistory.h"

#include "data/DataManager.h"
#include "scenes/ObjectManager.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/World.h"
#include "tasks/TaskManager.h"

void UndoHistory::Start() {
  if (auto* controller = gameObject().GetComponent<CubeController>())
    controller->onPushStarting = [self = engine::Handle<UndoHistory>(this)] {
      if (self) self->PushStarting();
    };
}

void UndoHistory::Update() {
  if (!SameBoard()) {
    history_.clear();
    pending_.reset();
  }
  // Runs before the key is read, so a push that has just ended can be undone in this same frame.
  KeepCountedPush();
  const DataManager* data = DataManager::instance.get();
  const PlayState* state = PlayState::instance.get();
  const bool held = state && (state->isGamePause || (data && state->KeyLocked(data->undoKey)));
  // A run played back is not the player's to change.
  if (data && world().input.GetKeyDown(data->undoKey) && !held && !data->watchedRun) Undo();
}

bool UndoHistory::Undo() {
  const TaskManager* tasks = TaskManager::instance.get();
  if (history_.empty() || !PlayState::instance || PlayState::instance->staticPredict || (tasks && tasks->isGameEnd) || !SameBoard()) return false;
  SceneSnapshot snapshot = std::move(history_.back());
  // Popped before the restore, so a snapshot that fails to restore is gone too.
  history_.pop_back();
  pending_.reset();
  if (!snapshot.Restore(false)) return false;
  PlayState::instance->acted.Invoke({PlayAction::Kind::Undo});
  return true;
}

void UndoHistory::PushStarting() {
  if (!SameBoard()) history_.clear();
  pending_ = SceneSnapshot::Capture();
  board_ = ObjectManager::instance ? ObjectManager::instance->CubeParent : nullptr;
}

void UndoHistory::KeepCountedPush() {
  if (!pending_ || !PlayState::instance || PlayState::instance->staticPredict) return;
  // A push that leaves the count at 7 loses its snapshot; one that makes it 8 keeps it.
  if (PlayState::instance->stepCount > pending_->stepCount()) {
    history_.push_back(std::move(*pending_));
    if (history_.size() > kMaxDepth) history_.pop_front();
  }
  pending_.reset();
}

// A restart or another level builds a new board, which the snapshots know nothing of.
bool UndoHistory::SameBoard() const {
  const ObjectManager* objects = ObjectManager::instance.get();
  return board_ && objects && objects->CubeParent == board_;
}

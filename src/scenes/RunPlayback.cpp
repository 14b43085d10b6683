/*
 * Plays a recorded run back on the cursor when DataManager holds one to watch. Begin runs at each
 * start of play, locks the player's input and parses the run into tokens; Update then counts game
 * time against the waits and hands the other tokens to Apply. The controller and undo history are
 * sought on this same object, so they have to be its components.
 */
#include "scenes/RunPlayback.h"

#include <string>

#include "data/DataManager.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/RunRecorder.h"
#include "scenes/UndoHistory.h"
#include "ui/MenuController.h"
#include "ui/PlaybackBar.h"

namespace {

// Summed frame times can fall just short of a wait: 0.09995 s still ends a wait of 0.1 s.
constexpr float kWaitSlack = 1e-4f;

PlaybackBar* Bar() { return MenuController::instance ? MenuController::instance->playbackBar.get() : nullptr; }

}  // namespace

void RunPlayback::Start() {
  if (!PlayState::instance) return;
  engine::Handle<RunPlayback> self(this);
  // The listener holds a handle, not a bare pointer, and checks it before use, as it may outlive
  // this component.
  PlayState::instance->playStarted.AddListener([self] {
    if (self) self->Begin();
  });
}

void RunPlayback::Begin() {
  const DataManager* data = DataManager::instance.get();
  tokens_.clear();
  next_ = 0;
  idle_ = 0.0f;
  paused_ = false;
  playing_ = data && data->watchedRun;
  if (!playing_) {
    if (Bar()) Bar()->Hide();
    return;
  }
  PlayState& state = *PlayState::instance;
  state.forceKeyboardLock = true;
  state.forceMouseLock = true;
  state.allowKeycode = engine::KeyCode::None;
  if (auto* controller = gameObject().GetComponent<CubeController>()) controller->HideAllButtons();
  std::string error;
  if (auto tokens = ParseReplayTokens(*data->watchedRun, error)) {
    tokens_ = std::move(*tokens);
    // Has to precede the first token, so that the moves meet the random state the run carries.
    RunRecorder::RestoreRandom(*data->watchedRun);
  } else {
    engine::Log::Warning("The best run cannot be played back: " + error);
    playing_ = false;
    if (Bar()) Bar()->Show(PlaybackBar::Shows::Unreadable);
    return;
  }
  ShowBar();
}

void RunPlayback::ShowBar() const {
  if (!Bar()) return;
  using Shows = PlaybackBar::Shows;
  Bar()->Show(Finished() ? Shows::Finished : paused_ ? Shows::Paused : Shows::Playing);
}

void RunPlayback::TogglePause() {
  if (!playing_ || Finished()) return;
  paused_ = !paused_;
  ShowBar();
}

void RunPlayback::Update() {
  if (!playing_) return;
  const PlayState* state = PlayState::instance.get();
  if (world().input.GetKeyDown(engine::KeyCode::Space)) TogglePause();
  // Returning before time is added freezes a wait part way; it resumes where it stopped.
  if (paused_ || Finished() || !state || state->isGamePause || state->staticPredict) return;
  idle_ += world().time.deltaTime;
  while (next_ < tokens_.size() && tokens_[next_].kind == ReplayToken::Kind::Wait) {
    if (idle_ + kWaitSlack < tokens_[next_].seconds) return;
    // The excess carries over: with a 0.1 s frame, two waits of 0.05 s both end and the next token
    // is applied in that frame.
    idle_ -= tokens_[next_].seconds;
    ++next_;
  }
  // At most one action a frame; leftover time is then dropped, so the next wait counts from here.
  if (next_ < tokens_.size()) Apply(tokens_[next_++]);
  idle_ = 0.0f;
  if (Finished()) ShowBar();
}

void RunPlayback::Apply(const ReplayToken& token) {
  auto* controller = gameObject().GetComponent<CubeController>();
  if (!controller) return;
  switch (token.kind) {
    case ReplayToken::Kind::Move: controller->MoveToNext(token.direction.x, token.direction.y, token.direction.z); return;
    case ReplayToken::Kind::Select: controller->SelectCube(); return;
    case ReplayToken::Kind::Undo:
      if (auto* undo = gameObject().GetComponent<UndoHistory>()) undo->Undo();
      return;
    default: return;  // a run holds nothing else; anything else is not the player's hands
  }
}

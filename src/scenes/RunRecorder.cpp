#include "scenes/RunRecorder.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "platform/World.h"
#include "scenes/ScriptTokens.h"

void RunRecorder::Start() {
  PlayState* state = PlayState::instance.get();
  if (!state) return;
  engine::Handle<RunRecorder> self(this);
  state->playStarted.AddListener([self] {
    if (!self || !DataManager::instance) return;
    DataManager::instance->runInputs.clear();
    self->idle_ = 0.0f;
  });
  state->acted.AddListener([self](const PlayAction& action) {
    if (self && self->enabled()) self->Record(action);
  });
}

void RunRecorder::Update() {
  const PlayState* state = PlayState::instance.get();
  if (!state || state->isGamePause || state->staticPredict) return;
  idle_ = std::min(idle_ + world().time.deltaTime, kLongestPause);
}

void RunRecorder::Record(const PlayAction& action) {
  DataManager* data = DataManager::instance.get();
  // Past the longest run a save keeps, the run is lost anyway: it stops growing here.
  if (!data || data->runInputs.size() > SaveFile::kMostRunBytes) return;
  ReplayToken token{.kind = ReplayToken::Kind::Move, .direction = action.direction};
  if (action.kind == PlayAction::Kind::Select) token = ReplayToken{.kind = ReplayToken::Kind::Select};
  if (action.kind == PlayAction::Kind::Undo) token = ReplayToken{.kind = ReplayToken::Kind::Undo};
  std::string& run = data->runInputs;
  if (idle_ >= 0.005f) run += TokenText(ReplayToken{.kind = ReplayToken::Kind::Wait, .seconds = idle_}) + " ";
  run += TokenText(token) + " ";
  idle_ = 0.0f;
}

/*
 * Turns board events into the replay text of the current run. Start hooks two listeners: one
 * begins a fresh run and picks the pause cap, the other hands each action to Record. Update adds
 * up the idle time between actions, and Record writes that time as a wait token ahead of the
 * action's own token, then zeroes it.
 */
#include "scenes/RunRecorder.h"

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "scenes/ScriptTokens.h"
#include "tasks/TaskManager.h"

void RunRecorder::Start() {
  PlayState* state = PlayState::instance.get();
  if (!state) return;
  engine::Handle<RunRecorder> self(this);
  // The listeners hold a handle rather than a bare this, so one called after the component is gone
  // does nothing.
  state->playStarted.AddListener([self] {
    if (!self || !DataManager::instance) return;
    const bool drops = TaskManager::instance && TaskManager::instance->isMoveRandomEvent;
    DataManager::instance->runInputs = drops ? RandomLine() : std::string();
    self->longestPause_ = drops ? kLongestWholePause : kLongestPause;
    self->idle_ = 0.0f;
  });
  state->acted.AddListener([self](const PlayAction& action) {
    if (self && self->enabled()) self->Record(action);
  });
}

namespace {

constexpr std::string_view kRandomMark = "# random ";

}  // namespace

std::string RunRecorder::RandomLine() {
  std::ostringstream line;
  line << kRandomMark << *engine::Random::State() << "\n";
  return line.str();
}

bool RunRecorder::RestoreRandom(std::string_view run) {
  if (!run.starts_with(kRandomMark)) return false;
  run.remove_prefix(kRandomMark.size());
  auto generator = std::make_shared<std::mt19937>();
  // Only the first line is parsed, into a fresh generator, so unreadable text leaves the running
  // one as it was.
  std::istringstream state(std::string(run.substr(0, run.find('\n'))));
  if (!(state >> *generator)) return false;
  engine::Random::Restore(std::move(generator));
  return true;
}

void RunRecorder::Update() {
  const PlayState* state = PlayState::instance.get();
  if (!state || state->isGamePause || state->staticPredict) return;
  // Time under a push is skipped above, so the wait starts when the push ends. With the cap at 3
  // s, an idle 7 s counts as 3.
  idle_ = std::min(idle_ + world().time.deltaTime, longestPause_);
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

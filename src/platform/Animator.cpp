/*
 * Keeps the current state's name and its elapsed time, which Update advances and Play sets back to
 * zero. The lengths come from a table that may be shared between animators, so it is replaced and
 * never edited in place.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// A shared table stays as it is: this animator takes a copy of its own.
void Animator::AddState(std::string name, float length) {
  // Must come before name is moved into the table below.
  if (current_.empty()) current_ = name;
  auto own = states_ ? std::make_shared<StateLengths>(*states_) : std::make_shared<StateLengths>();
  (*own)[std::move(name)] = std::max(length, 0.0f);
  states_ = std::move(own);
}

void Animator::ShareStates(std::shared_ptr<const StateLengths> states, std::string first) {
  // A state that is already current stays so, even though the table is replaced.
  if (current_.empty()) current_ = std::move(first);
  states_ = std::move(states);
}

bool Animator::HasState(std::string_view name) const { return states_ && states_->contains(name); }

void Animator::Play(std::string_view state) {
  if (!HasState(state)) {
    Log::Warning("animation state \"" + std::string(state) + "\" not found on " + gameObject().name);
    return;
  }
  current_ = std::string(state);
  elapsed_ = 0.0f;
}

float Animator::normalizedTime() const {
  if (!states_) return 1.0f;
  auto it = states_->find(current_);
  // Guards the division. Otherwise 3 seconds into a 2 second state gives 1.5.
  if (it == states_->end() || it->second <= 0.0f) return 1.0f;
  return elapsed_ / it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  bools_[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Update() { elapsed_ += world().time.deltaTime; }

}  // namespace engine

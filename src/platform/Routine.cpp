/*
 * Drives coroutines and delayed calls from a clock and frame number passed in by the caller. Start
 * runs a routine to its first wait, and Run later resumes those whose wait is over, then makes the
 * calls that are due. Stopping, finishing and cancelling only mark an item; Compact removes it at
 * the end of Run, so the lists do not shrink while Run's loops walk them by index.
 */
#include "platform/Routine.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times are floats summed into a double clock; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& entry : routines_)
    if (entry->coroutine && !entry->running) entry->coroutine.destroy();
  routines_.clear();
  calls_.clear();
}

void Scheduler::Start(Component& owner, Routine routine, std::string name, double now, int64_t frame) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto entry = std::make_unique<Entry>();
  entry->owner = Handle<Component>(&owner);
  entry->ownerKey = &owner;
  entry->name = std::move(name);
  entry->coroutine = h;
  // The reference stays good as routines_ grows, because the vector holds pointers and the entry
  // itself does not move.
  Entry& e = *entry;
  routines_.push_back(std::move(entry));
  Resume(e, now, frame);
}

void Scheduler::Resume(Entry& entry, double now, int64_t frame) {
  entry.running = true;
  // A routine may Start another from its own body, so resumes can nest; depth_ counts them for
  // Compact.
  ++depth_;
  entry.coroutine.resume();
  --depth_;
  entry.running = false;
  if (entry.coroutine.done()) {
    // A finished coroutine stays suspended at its end, so its frame still has to be destroyed,
    // which Compact does.
    Cancel(entry);
    return;
  }
  Wait& wait = entry.coroutine.promise().wait;
  entry.suspendedFrame = frame;
  // The wait counts from the moment of suspension: Seconds(0.5) reached at 2.0 is due at 2.5, and
  // a clock of 2.499995 already passes Ready.
  entry.resumeAt = wait.kind == Wait::Kind::Seconds ? now + wait.seconds : now;
}

bool Scheduler::Ready(const Entry& entry, double now, int64_t frame) const {
  // A routine started or resumed in this frame waits for a later one, even for Seconds(0).
  if (frame <= entry.suspendedFrame) return false;
  const Wait& wait = entry.coroutine.promise().wait;
  switch (wait.kind) {
    case Wait::Kind::Seconds: return now + kTimeEpsilon >= entry.resumeAt;
    case Wait::Kind::Until: return !wait.until || wait.until();
    case Wait::Kind::None:
    case Wait::Kind::NextFrame: return true;
  }
  return true;
}

void Scheduler::Run(double now, int64_t frame) {
  // The size is read again on each pass because a resumed routine may append to routines_.
  for (size_t i = 0; i < routines_.size(); ++i) {
    Entry& entry = *routines_[i];
    if (entry.cancelled || entry.running) continue;
    // An inactive object ends its routines rather than pausing them; the delayed calls below need
    // only a living owner.
    if (!entry.owner || !entry.owner->gameObject().activeInHierarchy()) {
      Cancel(entry);
      continue;
    }
    if (Ready(entry, now, frame)) Resume(entry, now, frame);
  }
  for (size_t i = 0; i < calls_.size(); ++i) {
    Call& call = *calls_[i];
    if (call.cancelled) continue;
    if (!call.owner) {
      Cancel(call);
      continue;
    }
    if (now + kTimeEpsilon >= call.at) {
      // Marked before it runs, so IsInvoking no longer counts it and fn can schedule the same name
      // again.
      Cancel(call);
      auto fn = std::move(call.call);
      fn();
    }
  }
  Compact();
}

// Run calls this every frame; most frames end nothing.
void Scheduler::Compact() {
  if (depth_ > 0 || !anyCancelled_) return;
  // The predicate also destroys the coroutine, which is sound because remove_if tests each element
  // exactly once.
  auto dead = [](const std::unique_ptr<Entry>& e) {
    if (!e->cancelled || e->running) return false;
    if (e->coroutine) e->coroutine.destroy();
    return true;
  };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->cancelled; }), calls_.end());
  anyCancelled_ = false;  // nothing runs at depth 0, so every ended routine went
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
  for (auto& e : routines_)
    if (e->ownerKey == &owner && e->owner && e->name == name) Cancel(*e);
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& e : routines_)
    if (e->ownerKey == &owner) Cancel(*e);
}

bool Scheduler::IsRunning(const Component& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& e) { return e->ownerKey == &owner && e->owner && e->name == name && !e->cancelled; });
}

void Scheduler::Invoke(Component& owner, std::string name, double at, std::function<void()> call) {
  calls_.push_back(std::make_unique<Call>(Call{Handle<Component>(&owner), &owner, std::move(name), at, std::move(call)}));
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
  for (auto& c : calls_)
    if (c->ownerKey == &owner && (name.empty() || c->name == name)) Cancel(*c);
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const auto& c) { return c->ownerKey == &owner && c->owner && c->name == name && !c->cancelled; });
}

size_t Scheduler::PendingRoutines() const {
  return std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->cancelled; });
}

size_t Scheduler::PendingInvokes() const {
  return std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return !c->cancelled; });
}

}  // namespace engine

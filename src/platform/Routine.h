#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace engine {

// What a suspended routine waits for.
struct Wait {
  enum class Kind { None, Seconds, NextFrame, Until };
  Kind kind = Kind::None;
  float seconds = 0.0f;
  std::function<bool()> until;
};

// A resumable routine: a C++20 coroutine returning Routine. It runs only once handed to
// Component::StartRoutine, which runs its body at once up to its first wait.
class Routine {
 public:
  struct promise_type {
    Wait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

template <Wait::Kind K>
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// co_await Seconds(0.5f): resumes in the first frame in which 0.5 s of game time have gathered.
inline auto Seconds(float s) { return WaitAwaiter<Wait::Kind::Seconds>{Wait{Wait::Kind::Seconds, s, {}}}; }
// co_await NextFrame(): resumes in the next frame.
inline auto NextFrame() { return WaitAwaiter<Wait::Kind::NextFrame>{Wait{Wait::Kind::NextFrame, 0.0f, {}}}; }
// co_await Until(pred): resumes in the first later frame in which pred() holds. With g++ 12 pass a
// named lambda: a temporary with non-trivial captures inside co_await is destroyed twice.
inline auto Until(std::function<bool()> pred) {
  return WaitAwaiter<Wait::Kind::Until>{Wait{Wait::Kind::Until, 0.0f, std::move(pred)}};
}

// A routine run as a step of another: the caller passes on each of its waits and goes on in the
// frame in which it ends. Unlike a routine started by name, it belongs to its caller alone, so
// callers running side by side never wait on each other's steps:
//   for (StepRoutine step(Part()); step.Resume();) { auto wait = step.NextWait(); co_await wait; }
class StepRoutine {
 public:
  explicit StepRoutine(Routine routine) : handle_(routine.Release()) {}
  StepRoutine(const StepRoutine&) = delete;
  StepRoutine& operator=(const StepRoutine&) = delete;
  ~StepRoutine() {
    if (handle_) handle_.destroy();
  }

  // Runs it up to its next wait; false once it has ended, or when there is no routine.
  bool Resume() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    return !handle_.done();
  }
  auto NextWait() { return WaitAwaiter<Wait::Kind::None>{std::move(handle_.promise().wait)}; }

 private:
  Routine::Handle handle_;
};

// Runs the routines and delayed calls of a world, once per frame after the updates.
class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  void Start(Component& owner, Routine routine, std::string name, double now, int64_t frame);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  bool IsRunning(const Component& owner, std::string_view name) const;

  void Invoke(Component& owner, std::string name, double at, std::function<void()> call);
  void CancelInvoke(const Component& owner, std::string_view name);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  void Run(double now, int64_t frame);
  void Clear();

  // Counts routines still waiting; tests and `replay` use it to know when play has settled.
  size_t PendingRoutines() const;
  size_t PendingInvokes() const;

 private:
  struct Entry {
    Handle<Component> owner;
    const Component* ownerKey;
    std::string name;
    Routine::Handle coroutine;
    double resumeAt = 0.0;
    int64_t suspendedFrame = 0;
    bool cancelled = false;
    bool running = false;
  };
  struct Call {
    Handle<Component> owner;
    const Component* ownerKey;
    std::string name;
    double at;
    std::function<void()> call;
    bool cancelled = false;
  };

  void Resume(Entry& entry, double now, int64_t frame);
  bool Ready(const Entry& entry, double now, int64_t frame) const;
  void Compact();
  template <class T>
  void Cancel(T& item) {
    item.cancelled = true;
    anyCancelled_ = true;
  }

  std::vector<std::unique_ptr<Entry>> routines_;
  std::vector<std::unique_ptr<Call>> calls_;
  int depth_ = 0;
  bool anyCancelled_ = false;  // something awaits removal by Compact
};

}  // namespace engine

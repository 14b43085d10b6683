#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called at once, in the order they subscribed, so that moving a call behind a
// signal keeps the order of its effects.
template <class... Args>
class Signal {
 public:
  using Id = size_t;

  // The id removes this listener again, for listeners that end before the signal does.
  Id AddListener(std::function<void(Args...)> listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& entry : copy) entry.call(args...);
  }
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  struct Entry {
    Id id;
    std::function<void(Args...)> call;
  };
  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace engine

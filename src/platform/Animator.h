#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace engine {

// An animation player: named states with their lengths (registered by the template that builds the
// object) and boolean parameters that the game sets for the renderer and the UI to show. The time in
// the current state runs with the frame time while the object is active.
class Animator : public Component {
 public:
  using StateLengths = std::map<std::string, float, std::less<>>;

  // A state of `length` seconds; the first one added is the one playing at first.
  void AddState(std::string name, float length);
  // The states every copy of a template has, held once for all of them; `first` plays at first.
  void ShareStates(std::shared_ptr<const StateLengths> states, std::string first);
  bool HasState(std::string_view name) const;

  // The state from its start, also when it is already playing. An unknown state is logged and
  // changes nothing.
  void Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  // Time in the current state over its length: 0 at its start, 1 at its end, beyond 1 after it
  // (whole runs through for a looping state). 1 for a state without length.
  float normalizedTime() const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // false until set

  void Update() override;

 private:
  std::shared_ptr<const StateLengths> states_;  // none until a state is added or shared
  std::map<std::string, bool, std::less<>> bools_;
  std::string current_;
  float elapsed_ = 0.0f;
};

}  // namespace engine

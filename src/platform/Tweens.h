#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace engine {

// Ease curves, named as the game passes them: "linear", "easeInBounce", "easeOutExpo", "easeInOutExpo".
enum class Ease { Linear, EaseInBounce, EaseOutExpo, EaseInOutExpo };
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);
// Like ParseEase, but an unknown name is logged as an error and plays linear.
Ease EaseNamed(std::string_view name);
// Eased progress: exactly 0 at t <= 0 and exactly 1 at t >= 1.
float Evaluate(Ease ease, float t);

enum class Axis { X, Y, Z };
std::optional<Axis> ParseAxis(std::string_view name);  // "x", "y", "z"

// Every tween plays once (loop type "none").
struct TweenArgs {
  Ease ease = Ease::Linear;
  float delay = 0.0f;  // seconds before the value starts to change
  float time = 1.0f;   // seconds from the end of the delay to the end
  // Runs in the tween phase of the frame the tween ends in, after the final value is set. Not run
  // when the tween is stopped or its target destroyed; capture handles, not references.
  std::function<void()> onComplete;
};

// Position and scale tweens of objects, run once per frame in the tween phase (after routines,
// before late updates).
//
// Timing: a tween made in frame f, in whatever phase, first advances in the tween phase of frame
// f+1; from then on its clock gathers each frame's time. It ends in the tween phase of the first
// frame f+k (k >= 1) with k frames' time >= delay + time, within 1e-5 s. At completion the value
// is set exactly to the end value, then onComplete runs. With the fixed 1/60 s step: time 0.02 s
// ends in frame f+2, time 0.5 s in frame f+30, delay 0.075 s + time 0.5 s in frame f+35.
// A value starts from what the object holds when its delay is over. Tweens run whether or not
// their target is active; a destroyed target ends its tweens silently.
//
// The value at progress p (0 to 1 over `time`) is shaped by the ease curve: a move sits at
// from + (to - from) * Evaluate(ease, p). A punch swings the axis out toward `amount` and back,
// smaller each time, around the value it started from: start + amount * (1 - e)^2 * sin(5 pi e)
// with e = Evaluate(ease, p); it rests exactly on the start value at the end.
class Tweens {
 public:
  // World position to `position`, or one world axis to `value` (the other axes stay free).
  void MoveTo(GameObject& target, Vec3 position, TweenArgs args);
  void MoveTo(GameObject& target, Axis axis, float value, TweenArgs args);
  // Local position or local scale, one axis.
  void PunchPosition(GameObject& target, Axis axis, float amount, TweenArgs args);
  void PunchScale(GameObject& target, Axis axis, float amount, TweenArgs args);

  // Silently, without callbacks.
  void StopAll(const GameObject& object);
  bool IsTweening(const GameObject& object) const;
  size_t Count() const;

  void Run(float deltaTime);

 private:
  enum class Property { Position, LocalPosition, LocalScale };
  struct Tween {
    Handle<GameObject> target;
    const GameObject* key;
    Property property;
    bool punch;
    glm::bvec3 axes;
    Vec3 end;  // move: the target value; punch: the amount on its axis
    TweenArgs args;
    int64_t createdFrame;
    double elapsed = 0.0;
    Vec3 start{0.0f};
    bool started = false;
    bool done = false;
  };

  void Add(GameObject& target, Property property, bool punch, glm::bvec3 axes, Vec3 end, TweenArgs args);
  // True once the tween has ended; the final value is then set.
  bool Advance(Tween& tween, GameObject& target, float deltaTime);

  std::vector<Tween> tweens_;
};

}  // namespace engine

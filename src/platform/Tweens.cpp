/*
 * Animates object positions and scales over time. The public calls all go through Add into one
 * list; Run walks it once per frame and has Advance work out and write each value. Stopping,
 * losing the target and finishing only mark an entry `done`, and the sweep at the end of Run
 * removes it, so indexes hold steady while callbacks add or stop tweens. The easing functions keep
 * no state: they map progress from 0 to 1 onto a shaped fraction that Advance applies.
 */
#include "platform/Tweens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {
namespace {

// Frame times are floats summed into a double clock; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-5;

struct EaseEntry {
  Ease ease;
  std::string_view name;
};
// ParseEase and EaseName both search this table. A curve added to Ease needs a row here and a case
// in Evaluate, which otherwise falls through to linear.
constexpr std::array kEases{
    EaseEntry{Ease::Linear, "linear"},
    EaseEntry{Ease::EaseInBounce, "easeInBounce"},
    EaseEntry{Ease::EaseOutExpo, "easeOutExpo"},
    EaseEntry{Ease::EaseInOutExpo, "easeInOutExpo"},
};

// Four parabolas joined end to end. The first climbs to 1 at t = 1/2.75 (about 0.36), the second
// dips to 0.75 at t = 1.5/2.75, and the later dips are shallower, until t = 1 gives 0.015625 +
// 0.984375 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The sine crosses zero at each fifth of e while the squared rest shrinks the swing: e = 0.1 gives
// 0.81, e = 0.3 gives -0.49.
float PunchCurve(float e) {
  float rest = 1.0f - e;
  return rest * rest * std::sin(5.0f * std::numbers::pi_v<float> * e);
}

glm::bvec3 OneAxis(Axis axis) {
  return {axis == Axis::X, axis == Axis::Y, axis == Axis::Z};
}

// The enum value is the vector index, so the order X, Y, Z in Axis must stay.
Vec3 AxisVector(Axis axis, float value) {
  Vec3 v(0.0f);
  v[static_cast<int>(axis)] = value;
  return v;
}

}  // namespace

std::optional<Ease> ParseEase(std::string_view name) {
  for (const auto& entry : kEases)
    if (entry.name == name) return entry.ease;
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  for (const auto& entry : kEases)
    if (entry.ease == ease) return entry.name;
  return {};
}

Ease EaseNamed(std::string_view name) {
  if (auto ease = ParseEase(name)) return *ease;
  Log::Error("unknown ease curve \"" + std::string(name) + "\", playing linear");
  return Ease::Linear;
}

float Evaluate(Ease ease, float t) {
  // Written as a negation so that NaN also gives 0.
  if (!(t > 0.0f)) return 0.0f;
  // The exponential curves only come close to their ends: EaseOutExpo just below 1 gives about 1 -
  // 1/1024, so the exact 1 has to come from here.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseInBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::EaseOutExpo: return 1.0f - std::exp2(-10.0f * t);
    // Both halves meet at t = 0.5, where each gives 0.5.
    case Ease::EaseInOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
  }
  return t;
}

std::optional<Axis> ParseAxis(std::string_view name) {
  if (name == "x") return Axis::X;
  if (name == "y") return Axis::Y;
  if (name == "z") return Axis::Z;
  return std::nullopt;
}

void Tweens::MoveTo(GameObject& target, Vec3 position, TweenArgs args) {
  Add(target, Property::Position, false, glm::bvec3(true), position, std::move(args));
}

void Tweens::MoveTo(GameObject& target, Axis axis, float value, TweenArgs args) {
  Add(target, Property::Position, false, OneAxis(axis), AxisVector(axis, value), std::move(args));
}

void Tweens::PunchPosition(GameObject& target, Axis axis, float amount, TweenArgs args) {
  Add(target, Property::LocalPosition, true, OneAxis(axis), AxisVector(axis, amount), std::move(args));
}

void Tweens::PunchScale(GameObject& target, Axis axis, float amount, TweenArgs args) {
  Add(target, Property::LocalScale, true, OneAxis(axis), AxisVector(axis, amount), std::move(args));
}

void Tweens::Add(GameObject& target, Property property, bool punch, glm::bvec3 axes, Vec3 end, TweenArgs args) {
  args.delay = std::max(args.delay, 0.0f);
  args.time = std::max(args.time, 0.0f);
  // The handle tells whether the target still exists; the plain address beside it is only
  // compared, never followed, when StopAll and IsTweening look for an object's tweens.
  tweens_.push_back(Tween{Handle<GameObject>(&target), &target, property, punch, axes, end, std::move(args),
                          target.world().time.frameCount});
}

void Tweens::StopAll(const GameObject& object) {
  for (auto& tween : tweens_)
    if (tween.key == &object) tween.done = true;
}

// The entry of a destroyed target stays listed until the next Run, so the handle is tested as well
// as the address.
bool Tweens::IsTweening(const GameObject& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return !t.done && t.key == &object && t.target; });
}

size_t Tweens::Count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done && t.target; });
}

void Tweens::Run(float deltaTime) {
  // Callbacks may add tweens (which waits for the next frame) or stop some, so walk by index.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tween = tweens_[i];
    if (tween.done) continue;
    GameObject* target = tween.target.get();
    if (!target) {
      tween.done = true;
      continue;
    }
    // Holds back tweens made in this frame, including those a callback appends during this walk:
    // one made in frame 10 first advances in frame 11.
    if (target->world().time.frameCount <= tween.createdFrame) continue;
    if (!Advance(tween, *target, deltaTime)) continue;
    tween.done = true;
    // Moved out before the call because the callback may add a tween, and a growing vector would
    // move the entry, and the function with it, while it runs. `tween` must not be used after the
    // call.
    auto onComplete = std::move(tween.args.onComplete);
    if (onComplete) onComplete();
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

bool Tweens::Advance(Tween& tween, GameObject& target, float deltaTime) {
  auto read = [&] {
    switch (tween.property) {
      case Property::Position: return target.position();
      case Property::LocalPosition: return target.localPosition();
      case Property::LocalScale: return target.localScale();
    }
    return Vec3(0.0f);
  };
  tween.elapsed += deltaTime;
  const TweenArgs& args = tween.args;
  bool finished = tween.elapsed + kTimeEpsilon >= static_cast<double>(args.delay) + args.time;
  if (!tween.started) {
    if (!finished && tween.elapsed + kTimeEpsilon < args.delay) return false;
    // Read even when one long frame passes both the delay and the end, since a punch comes to rest
    // on this value.
    tween.start = read();
    tween.started = true;
  }
  // With delay 0.1, time 0.4 and 0.3 elapsed, progress is 0.5, so a linear move from 2 to 6 stands
  // at 4. Within the epsilon before the delay's end the quotient can be slightly negative, which
  // Evaluate turns into 0.
  float progress = finished || args.time <= 0.0f ? 1.0f : static_cast<float>((tween.elapsed - args.delay) / args.time);
  float eased = Evaluate(args.ease, progress);
  // A move of every axis sets the whole value: what the object holds is not needed.
  Vec3 value = glm::all(tween.axes) ? Vec3(0.0f) : read();
  // Axes outside the mask keep the value just read, so tweens on different axes of one object do
  // not undo each other. The last step assigns the end or start value itself, free of rounding.
  for (int a = 0; a < 3; ++a) {
    if (!tween.axes[a]) continue;
    if (tween.punch)
      value[a] = finished ? tween.start[a] : tween.start[a] + tween.end[a] * PunchCurve(eased);
    else
      value[a] = finished ? tween.end[a] : tween.start[a] + (tween.end[a] - tween.start[a]) * eased;
  }
  switch (tween.property) {
    case Property::Position: target.SetPosition(value); break;
    case Property::LocalPosition: target.SetLocalPosition(value); break;
    case Property::LocalScale: target.SetLocalScale(value); break;
  }
  return finished;
}

}  // namespace engine

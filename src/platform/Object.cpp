/*
 * Runs the object tree: which components are awake and enabled, who is whose parent, and where
 * things are. Only local transforms are stored; world values are worked out through the parents.
 * Two version numbers keep the caches honest: each transform change takes a fresh number, and
 * changes of activity raise the world's activityVersion_. A change of activity goes through
 * NotifyActivity, which wakes the subtree with AwakenTree or disables it. Dead children can stay
 * in the lists for a while, so walks over them test IsAlive.
 */
#include "platform/Object.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// Out of line: inlined at every copy, GCC 12 loses track of the count and warns of a use after free.
Lifeline::~Lifeline() {
  // The holders share one cell and the last to go deletes it; a Lifeline may also hold none.
  if (cell_ && --cell_->holders == 0) delete cell_;
}

namespace {

// One counter for all objects, so a new number is above every earlier one and the maximum along a
// parent chain rises with any change. With separate counts of 5 and 2, a step from 2 to 3 would
// stay hidden behind the 5.
uint64_t NextTransformVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

float Wrap360(float degrees) {
  // fmod keeps the sign: -90 stays -90 here and becomes 270 on the next line.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 359.9995f) d = 0.0f;
  // Snap values that are a rounding error away from a whole degree, so 90 reads back as 90.
  float r = std::round(d);
  // Rounding can still reach 360, as 359.9992 does, and that has to read as 0.
  return std::fabs(d - r) < 1e-3f ? (r >= 360.0f ? 0.0f : r) : d;
}

}  // namespace

// The product turns about z first, then x, then y. QuatToEuler takes the matrix apart in the same
// order, so the two must change together.
Quat EulerToQuat(Vec3 degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(Quat rotation) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
  float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1], m20 = m[0][2], m00 = m[0][0];
  float x, y, z;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so the
  // other branch gives the whole turn to y and sets z to 0.
  if (std::fabs(m12) < 0.99999f) {
    x = std::asin(-m12);
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m20, m00);
    z = 0.0f;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

// ---- Component ----

World& Component::world() const { return owner_->world(); }

// Runs where no override replaces it and notes that in noUpdate_. An override that calls this
// version sets the flag as well.
void Component::Update() { noUpdate_ = true; }

void Component::LateUpdate() { noLateUpdate_ = true; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  ++world().activityVersion_;
  bool wasActive = IsActiveAndEnabled();
  enabled_ = enabled;
  // Before Awake only the flag changes; AwakenTree or Attach calls OnEnable later if the component
  // is then enabled.
  if (!awoken_) return;
  if (wasActive && !IsActiveAndEnabled()) {
    // Set before the callback, so a callback that changes activity again finds the flag up to
    // date.
    enableNotified_ = false;
    OnDisable();
  } else if (!wasActive && IsActiveAndEnabled()) {
    enableNotified_ = true;
    OnEnable();
  }
}

void Component::StartRoutine(Routine routine, std::string name) {
  if (!IsAlive() || !owner_->activeInHierarchy()) {
    Log::Warning("routine \"" + name + "\" not started: its object \"" + owner_->name + "\" is inactive");
    return;
  }
  World& w = world();
  w.scheduler.Start(*this, std::move(routine), std::move(name), w.time.time, w.time.frameCount);
}

void Component::StopRoutine(std::string_view name) { world().scheduler.Stop(*this, name); }
void Component::StopAllRoutines() { world().scheduler.StopAll(*this); }
bool Component::IsRoutineRunning(std::string_view name) const { return world().scheduler.IsRunning(*this, name); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  World& w = world();
  // The scheduler gets a point in time, not a delay: 0.5 seconds asked for at time 12 becomes
  // 12.5.
  w.scheduler.Invoke(*this, std::move(name), w.time.time + delaySeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { world().scheduler.CancelInvoke(*this, name); }
bool Component::IsInvoking(std::string_view name) const { return world().scheduler.IsInvoking(*this, name); }

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : name(std::move(name)), world_(&world) {
  ownTransformVersion_ = NextTransformVersion();
}

GameObject::~GameObject() = default;

// Asked for every updating component every frame: kept until the world's activity changes.
bool GameObject::activeInHierarchy() const {
  // Holds only while every change to activeSelf_ or parent_ also raises activityVersion_; one that
  // did not would leave an old answer here.
  if (activeKnownAt_ == world_->activityVersion_) return activeKnown_;
  bool active = IsAlive();
  for (const GameObject* o = this; o && active; o = o->parent_) active = o->activeSelf_;
  activeKnown_ = active;
  activeKnownAt_ = world_->activityVersion_;
  return active;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || !IsAlive()) return;
  // Read before the flag changes, because NotifyActivity acts only on a difference.
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  ++world_->activityVersion_;
  NotifyActivity(wasActive);
}

void GameObject::NotifyActivity(bool wasActive) {
  bool nowActive = activeInHierarchy();
  // Switching on an object under an inactive parent ends here, since it is still inactive.
  if (wasActive == nowActive) return;
  ++world_->activityVersion_;
  if (nowActive) {
    AwakenTree();
  } else {
    // Children are told before the object's own components. One that was switched off itself was
    // inactive already and has nothing to hear.
    for (GameObject* child : children_)
      if (child->IsAlive() && child->activeSelf_) child->NotifyActivity(true);
    for (auto& c : components_) {
      if (!c->IsAlive()) continue;
      // Stops routines of disabled components too; AwakenTree does not start them again.
      world_->scheduler.StopAll(*c);
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
    }
  }
  world_->physics.OnActivityChanged(*this);
}

// Wakes and enables every component of this now-active subtree, as a scene load or copy does.
void GameObject::AwakenTree() {
  if (!world_->CanAwaken() || !activeInHierarchy()) return;
  ++world_->activityVersion_;
  // The size is read anew each turn because Awake may add components. That can move the vector's
  // storage, but not the component, which has its own allocation.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.IsAlive()) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    // Tested after Awake, which may have disabled the component. The flag keeps a second walk over
    // the same tree from calling OnEnable twice.
    if (c.IsActiveAndEnabled() && !c.enableNotified_) {
      c.enableNotified_ = true;
      c.OnEnable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->IsAlive()) children_[i]->AwakenTree();
}

// Returns a copy, so a caller can reparent the children while looping over it.
std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> live;
  live.reserve(children_.size());
  for (GameObject* c : children_)
    if (c->IsAlive()) live.push_back(c);
  return live;
}

GameObject* GameObject::FirstChild() const {
  for (GameObject* c : children_)
    if (c->IsAlive()) return c;
  return nullptr;
}

size_t GameObject::childCount() const {
  return std::count_if(children_.begin(), children_.end(), [](GameObject* c) { return c->IsAlive(); });
}

// Dead siblings are not counted, so the index matches children(). A root gives 0.
int GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  int index = 0;
  for (GameObject* c : parent_->children_) {
    if (c == this) return index;
    if (c->IsAlive()) ++index;
  }
  return -1;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  bool wasActive = activeInHierarchy();
  // The world pose has to be read while the old parent is still in place.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  ++world_->activityVersion_;
  if (parent_) parent_->children_.push_back(this);
  // The new parents may not know of the collider yet.
  if (parent_ && colliderBelow_) parent_->MarkColliderBelow();
  // Position and rotation are restored but the local scale is kept, so the size in the world can
  // change with the new parent.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // Needed even when the local values stayed the same, because the new parent alone can move the
  // object in the world.
  MarkTransformChanged();
  NotifyActivity(wasActive);
  // A parent destroyed this frame is freed at its end: the child goes with it rather than outlive it.
  if (parent_ && !parent_->IsAlive()) world_->Kill(*this);
}

GameObject* GameObject::Child(std::string_view childName) const {
  for (GameObject* c : children_)
    if (c->IsAlive() && c->name == childName) return c;
  return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" finds the same child as "a/b".
    if (part.empty()) continue;
    current = current->Child(part);
  }
  // A path without names, such as "" or "/", never leaves this object and gives null.
  return const_cast<GameObject*>(current == this ? nullptr : current);
}

// Setting what is already there changes nothing, so cached world transforms and the physics index
// stay valid (the cursor is clamped every frame).
void GameObject::SetLocalPosition(Vec3 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkTransformChanged();
}
void GameObject::SetLocalRotation(Quat q) {
  // Normalised before the comparison because the stored rotation is too.
  q = glm::normalize(q);
  if (q == localRotation_) return;
  localRotation_ = q;
  MarkTransformChanged();
}
void GameObject::SetLocalScale(Vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkTransformChanged();
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  // Scale, then rotation, then position, from this object up to the root. Without rotation, x = 1
  // at scale 2 and position 5 gives 7.
  for (const GameObject* o = this; o; o = o->parent_) p = o->localPosition_ + o->localRotation_ * (o->localScale_ * p);
  return p;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition_;
  // The version covers the parents as well, so a move anywhere above makes the kept position
  // stale.
  const uint64_t version = TransformVersion();
  if (positionKnownAt_ != version) {
    knownPosition_ = parent_->TransformPoint(localPosition_);
    positionKnownAt_ = version;
  }
  return knownPosition_;
}

Quat GameObject::rotation() const {
  Quat q = localRotation_;
  for (const GameObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

void GameObject::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  // Takes off the parent's position and rotation, then divides by the scales up to the root. For
  // an unrotated root parent at 10 with scale 2, a target of 14 gives a local 2.
  Vec3 rel = glm::inverse(parent_->rotation()) * (p - parent_->position());
  Vec3 scale{1.0f};
  for (const GameObject* o = parent_; o; o = o->parent_) scale *= o->localScale_;
  SetLocalPosition(rel / scale);
}

void GameObject::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

uint64_t GameObject::TransformVersion() const {
  uint64_t v = 0;
  for (const GameObject* o = this; o; o = o->parent_) v = std::max(v, o->ownTransformVersion_);
  return v;
}

void GameObject::MarkTransformChanged() {
  // Children are not marked: they notice through TransformVersion, which looks at every parent.
  ownTransformVersion_ = NextTransformVersion();
  world_->physics.OnTransformChanged(*this);
}

// An object that knows has every object above it know too, so the walk up stops at the first that knows.
void GameObject::MarkColliderBelow() {
  for (GameObject* o = this; o && !o->colliderBelow_; o = o->parent_) o->colliderBelow_ = true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set first because world() reaches the world through the owner.
  c.owner_ = this;
  if (c.AsCollider()) {
    hasCollider_ = true;
    MarkColliderBelow();
  }
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
  // Freed with its dead object at the end of the frame, so the world must not keep it as live.
  if (!IsAlive()) world_->KillComponent(c);
  // Otherwise the component sleeps until AwakenTree reaches it. awoken_ is set before Awake so
  // that a walk started from inside it does not call it again.
  if (world_->CanAwaken() && activeInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
    if (c.IsActiveAndEnabled()) {
      c.enableNotified_ = true;
      c.OnEnable();
    }
  }
}

}  // namespace engine

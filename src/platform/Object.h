#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class World;
class GameObject;
class Component;
class Collider;
class Routine;

// A flag shared by an object and its handles, freed with the last of them. Counted without atomics:
// objects and their handles live on the game's thread alone, and handles are copied all through a
// frame.
class Lifeline {
 public:
  Lifeline() = default;
  explicit Lifeline(bool alive) : cell_(new Cell{alive, 1}) {}
  Lifeline(const Lifeline& other) : cell_(other.cell_) {
    if (cell_) ++cell_->holders;
  }
  Lifeline(Lifeline&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
  Lifeline& operator=(Lifeline other) noexcept {
    std::swap(cell_, other.cell_);
    return *this;
  }
  ~Lifeline();

  bool alive() const { return cell_ && cell_->alive; }
  explicit operator bool() const { return cell_ != nullptr; }
  void End() {
    if (cell_) cell_->alive = false;
  }

 private:
  struct Cell {
    bool alive;
    uint32_t holders;
  };
  Cell* cell_ = nullptr;
};

// Everything a handle can point at. The lifeline is shared with every handle, so a handle reads
// null the moment its target is destroyed even though the memory lives to the end of the frame.
// It is made when the first handle asks for it: most components never get one.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  bool IsAlive() const { return !dead_; }
  const Lifeline& lifeline() const {
    if (!lifeline_) lifeline_ = Lifeline(!dead_);
    return lifeline_;
  }

 protected:
  void MarkDead() {
    dead_ = true;
    lifeline_.End();
  }

 private:
  mutable Lifeline lifeline_;
  bool dead_ = false;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target), alive_(target ? target->lifeline() : Lifeline()) {}
  // A handle to an interface of an object, alive as long as the object is.
  Handle(T* target, const Object& owner) : ptr_(target), alive_(owner.lifeline()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : ptr_(other.Raw()), alive_(other.Raw() ? other.Raw()->lifeline() : Lifeline()) {}

  T* get() const { return alive_.alive() ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a null handle");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { *this = Handle(); }

  // The pointer whatever the lifeline says; only for building further handles.
  T* Raw() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  Lifeline alive_;
};

using Vec3 = glm::vec3;
using Quat = glm::quat;

// Rotations from Euler angles in degrees, applied about z, then x, then y.
Quat EulerToQuat(Vec3 degrees);
Vec3 QuatToEuler(Quat rotation);  // each angle in [0, 360)

class Component : public Object {
 public:
  GameObject& gameObject() const { return *owner_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  bool started() const { return started_; }  // its Start has run
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lifecycle, called by the world. Awake and OnEnable run as the component is added.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // The physics index looks for colliders among every component of a moved object.
  virtual Collider* AsCollider() { return nullptr; }

  // Resumable routines: the body runs at once up to its first wait. A routine ends when this
  // component is destroyed or its object deactivated.
  void StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Delayed calls by name.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;
  // The flags first, where they fill the room the base leaves after its own: components are many.
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool enableNotified_ = false;
  // Set by the empty base Update and LateUpdate, so the frame loop stops calling them.
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  GameObject* owner_ = nullptr;
};

class GameObject : public Object {
  // The flags first, where they fill the room the base leaves after its own: objects are many.
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  bool physicsMarked_ = false;  // queued for the physics index's next flush
  bool hasCollider_ = false;    // a collider was ever attached: the physics index walks only those
  bool colliderBelow_ = false;  // so was one to this object or one below it: the index walks only such trees
  mutable bool activeKnown_ = false;

 public:
  bool persistent = false;  // survives scene loads (roots only)

  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string_view tag = "Untagged";  // a literal: tags name fixed sorts of object, such as "Cube"
  int layer = 0;

  World& world() const { return *world_; }

  // Activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy
  GameObject* parent() const { return parent_; }
  // The live children in order (a copy, so destroying while iterating is safe).
  std::vector<GameObject*> children() const;
  GameObject* FirstChild() const;  // the first live child, or null; copies nothing
  size_t childCount() const;
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  GameObject* Find(std::string_view path) const;  // child path such as "MoveSpot/Gold(Clone)"
  GameObject* Child(std::string_view name) const;  // direct child by name
  int SiblingIndex() const;

  // Transform
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  // Counts every change to this object's or an ancestor's placement, for caches such as the physics index.
  uint64_t TransformVersion() const;

  // Components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && t->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
      if (T* t = child->IsAlive() ? child->GetComponentInChildren<T>(includeInactive) : nullptr) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Physics;  // walks children without copying them
  // A final class is matched by its type alone, far cheaper than a cast searching the hierarchy:
  // the rules look up the cube of every collider a cell query finds.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  void Attach(std::unique_ptr<Component> component);
  void MarkTransformChanged();
  // Every object above that does not know yet learns there is a collider below it.
  void MarkColliderBelow();
  void NotifyActivity(bool wasActive);
  void AwakenTree();
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && t->IsAlive()) found.push_back(t);
    for (GameObject* child : children_)
      if (child->IsAlive()) child->CollectInChildren(found, includeInactive);
  }

  // The world position as last worked out, good while TransformVersion() stands at positionKnownAt_:
  // the followed and aimed-at objects are asked for theirs several times a frame and rarely move.
  // Here, where it fills the room after `layer`.
  mutable Vec3 knownPosition_{0.0f};
  World* world_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable uint64_t activeKnownAt_ = ~uint64_t{0};  // the world's activity version activeKnown_ holds for
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  uint64_t ownTransformVersion_ = 0;
  mutable uint64_t positionKnownAt_ = 0;  // no version is 0
};

// Asked for every updating component every frame.
inline bool Component::IsActiveAndEnabled() const { return IsAlive() && enabled_ && owner_->activeInHierarchy(); }

}  // namespace engine

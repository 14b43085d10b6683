#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/Tweens.h"

namespace engine {

using SceneBuilder = std::function<void(World&)>;

// The scene layer and the frame loop. One frame runs, in this order:
//   finished HTTP requests delivered → input snapshot → pending starts → updates → resumable routines and delayed calls →
//   tweens and their completion callbacks → late updates → physics triggers →
//   end-of-frame destroys and scene loads → onFrameEnd (the window draws).
class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // The world the game runs in; set while a World exists (the last one constructed).
  static World* Current();

  Time time;
  Input input;
  Physics physics;
  Tweens tweens;
  Scheduler scheduler;

  // One frame of deltaTime seconds.
  void Frame(float deltaTime = Time::kDefaultStep);
  // Called at the end of every frame, however it was run: the window draws and shows it there.
  std::function<void()> onFrameEnd;
  void Frames(int count, float deltaTime = Time::kDefaultStep);
  // Frames until pred holds or maxSeconds of game time pass; true when pred held.
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float deltaTime = Time::kDefaultStep);

  // Objects
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template, named after it followed by "(Clone)"; null when there is no such template.
  GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);
  GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& source, Vec3 position, Quat rotation, GameObject* parent = nullptr);

  // At once: the object, its children and components read null through every handle from now on;
  // their memory lives to the end of the frame so code still running on them finishes safely.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // At the end of this frame (the object reads alive until then).
  void DestroyAtEndOfFrame(GameObject* object);

  // Among the active objects: a name ("Cubes"), or a path ("/Cubes(Clone)/", "Stage/Outline").
  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<GameObject*> Roots() const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (GameObject* root : Roots())
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Scenes: loading replaces every object not marked persistent, at the end of the frame.
  void RegisterScene(std::string name, SceneBuilder build);
  void LoadScene(std::string_view name);
  const std::string& CurrentScene() const { return currentScene_; }
  bool IsSceneLoadPending() const { return !pendingScene_.empty(); }
  // A scene callback run after every scene load (the engine's "scene loaded" notice).
  void OnSceneLoaded(std::function<void(const std::string&)> callback) { sceneLoaded_.push_back(std::move(callback)); }

  size_t ObjectCount() const { return objects_.size(); }

  // False while a copy or a scene is being built: components wake together once it is whole.
  bool CanAwaken() const { return buildDepth_ == 0; }

  // Changes whenever an object is made, destroyed, moved to another parent or switched on or off, or
  // a component added, enabled, disabled or destroyed: what was worked out from the scene's activity
  // holds while it stands.
  uint64_t ActivityVersion() const { return activityVersion_; }

 private:
  friend class GameObject;
  friend class Component;

  void RegisterComponent(Component& component);
  void Kill(GameObject& object);
  void KillComponent(Component& component);
  void RunStarts();
  void RebuildUpdateLists();
  // Asked of every listed component every frame: the activity already known is read in place.
  bool Runs(const Component& c) const {
    if (!c.started_ || !c.IsAlive() || !c.enabled_) return false;
    const GameObject& o = *c.owner_;
    return o.activeKnownAt_ == activityVersion_ ? o.activeKnown_ : o.activeInHierarchy();
  }
  void FlushEndOfFrame();
  void DoLoadScene(const std::string& name);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; dead ones dropped at the end of the frame
  // Those of components_ that may still start, update or late-update, in the same order: most
  // components have no per-frame work, and a frame should not visit them.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool updateListsStale_ = true;
  // Bumped by whatever can let a waiting component start (a new component, a change of activity or
  // enabling, a wake-up); while it stands where the last pass left it, no waiting one can start.
  uint64_t activityVersion_ = 0;
  uint64_t startsPassVersion_ = ~uint64_t{0};
  std::vector<Handle<GameObject>> endOfFrameDestroys_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::vector<std::function<void(const std::string&)>> sceneLoaded_;
  std::string currentScene_;
  std::string pendingScene_;
  bool anyDead_ = false;
  int buildDepth_ = 0;
};

}  // namespace engine

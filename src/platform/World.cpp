/*
 * Runs the game one frame at a time and manages the lifetime of its objects. Death has two stages:
 * Kill and KillComponent run the callbacks and mark things dead at once, while FlushEndOfFrame
 * frees the memory when no update loop is walking the lists. Building a copy or scene raises
 * buildDepth_, so that components wake after the whole tree exists. Changes of activity bump
 * activityVersion_, which lets RunStarts skip frames where nothing new could start.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/SpareRoom.h"

namespace engine {
namespace {
World* g_current = nullptr;
}  // namespace

World::World() { g_current = this; }

World::~World() {
  // Routines go first, then living roots are killed with their children, while the world's members
  // still exist for OnDisable and OnDestroy to use.
  scheduler.Clear();
  for (auto& object : objects_)
    if (object->IsAlive() && !object->parent()) Kill(*object);
  // A world constructed later may have taken the slot; it keeps it.
  if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }

void World::Frame(float deltaTime) {
  // With timeScale 0.5, a step of 0.02 advances game time by 0.01.
  time.deltaTime = deltaTime * time.timeScale;
  time.time += time.deltaTime;
  ++time.frameCount;
  Http::DeliverCompleted();
  input.BeginFrame();
  RunStarts();
  // The lists are rebuilt here and nowhere else, so a component added during an update cannot
  // disturb the loops below; it joins in the next frame.
  if (updateListsStale_) RebuildUpdateLists();
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    if (!Runs(*c)) continue;
    c->Update();
    // An update can leave noUpdate_ set; the next rebuild then drops the component.
    updateListsStale_ = updateListsStale_ || c->noUpdate_;
  }
  scheduler.Run(time.time, time.frameCount);
  tweens.Run(time.deltaTime);
  for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
    Component* c = lateUpdaters_[i];
    if (!Runs(*c)) continue;
    c->LateUpdate();
    updateListsStale_ = updateListsStale_ || c->noLateUpdate_;
  }
  physics.Step();
  FlushEndOfFrame();
  if (onFrameEnd) onFrameEnd();
}

void World::Frames(int count, float deltaTime) {
  for (int i = 0; i < count; ++i) Frame(deltaTime);
}

// pred is asked before each frame, so a condition that already holds runs none. The limit counts
// scaled time: 1 second in steps of 0.25 at timeScale 1 allows four frames.
bool World::RunUntil(const std::function<bool()>& pred, float maxSeconds, float deltaTime) {
  double end = time.time + maxSeconds;
  while (!pred()) {
    if (time.time >= end) return false;
    Frame(deltaTime);
  }
  return true;
}

void World::RunStarts() {
  if (unstarted_.empty() || startsPassVersion_ == activityVersion_) return;
  // Recorded before the pass, so a Start that changes activity leaves the versions different and
  // the next frame looks again.
  startsPassVersion_ = activityVersion_;
  // Components added by a Start are in the list already and start in this same pass.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    // Components still asleep or inactive stay in unstarted_ for a later pass.
    if (c->started_ || !c->awoken_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  std::erase_if(unstarted_, [](const Component* c) { return c->started_ || !c->IsAlive(); });
  ReleaseSpareRoom(unstarted_);
}

void World::RebuildUpdateLists() {
  updaters_.clear();
  lateUpdaters_.clear();
  for (Component* c : components_) {
    if (!c->IsAlive()) continue;
    if (!c->noUpdate_) updaters_.push_back(c);
    if (!c->noLateUpdate_) lateUpdaters_.push_back(c);
  }
  // The first frame of a board lists every new component; most drop out once they have run.
  ReleaseSpareRoom(updaters_);
  ReleaseSpareRoom(lateUpdaters_);
  updateListsStale_ = false;
}

void World::RegisterComponent(Component& component) {
  ++activityVersion_;
  components_.push_back(&component);
  unstarted_.push_back(&component);
  updateListsStale_ = true;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  ++activityVersion_;
  GameObject* object = objects_.back().get();
  if (parent) object->SetParent(parent, false);
  return object;
}

GameObject* World::Instantiate(const Template& source, GameObject* parent) {
  // A counter, not a flag, because build may instantiate too: the inner copy takes it from 2 to 1,
  // and CanAwaken stays false until the outer one is whole.
  ++buildDepth_;
  GameObject* copy = CreateObject(source.name + "(Clone)", parent);
  if (source.build) source.build(*copy);
  --buildDepth_;
  copy->AwakenTree();
  return copy;
}

GameObject* World::Instantiate(std::string_view templatePath, GameObject* parent) {
  const Template* source = Resources::LoadTemplate(templatePath);
  if (!source) {
    Log::Error("no template at \"" + std::string(templatePath) + "\"");
    return nullptr;
  }
  return Instantiate(*source, parent);
}

GameObject* World::Instantiate(const Template& source, Vec3 position, Quat rotation, GameObject* parent) {
  ++buildDepth_;
  GameObject* copy = CreateObject(source.name + "(Clone)", parent);
  if (source.build) source.build(*copy);
  // Placed before AwakenTree, so waking components already see the final position and rotation.
  copy->SetPosition(position);
  copy->SetRotation(rotation);
  --buildDepth_;
  copy->AwakenTree();
  return copy;
}

void World::KillComponent(Component& component) {
  if (!component.IsAlive()) return;
  // OnDisable and OnDestroy are paired with earlier notices: a component never enabled or awoken
  // hears neither.
  if (component.enableNotified_) {
    component.enableNotified_ = false;
    component.OnDisable();
  }
  if (component.awoken_) component.OnDestroy();
  // Stopped after the callbacks, so a routine or delayed call they begin ends here too.
  scheduler.StopAll(component);
  scheduler.CancelInvoke(component, {});
  component.MarkDead();
  ++activityVersion_;
  anyDead_ = true;
}

void World::Kill(GameObject& object) {
  if (!object.IsAlive()) return;
  // Children die before their parent. Dead entries stay in the lists until FlushEndOfFrame, so
  // this loop is not disturbed.
  for (GameObject* child : object.children_) Kill(*child);
  for (auto& c : object.components_) KillComponent(*c);
  tweens.StopAll(object);
  object.MarkDead();
  ++activityVersion_;
  anyDead_ = true;
}

void World::Destroy(GameObject* object) {
  if (object) Kill(*object);
}

void World::Destroy(Component* component) {
  if (component) KillComponent(*component);
}

void World::DestroyAtEndOfFrame(GameObject* object) {
  // The flag keeps an object from being queued twice.
  if (!object || object->destroyQueued_) return;
  object->destroyQueued_ = true;
  endOfFrameDestroys_.emplace_back(object);
}

void World::FlushEndOfFrame() {
  // Walked by index because OnDestroy may queue more objects; those are appended and destroyed in
  // this same loop.
  for (size_t i = 0; i < endOfFrameDestroys_.size(); ++i)
    if (GameObject* o = endOfFrameDestroys_[i].get()) Kill(*o);
  endOfFrameDestroys_.clear();
  if (!pendingScene_.empty()) {
    // Emptied before loading, so a scene requested by the builder or a callback is kept for the
    // end of the next frame.
    std::string name = std::exchange(pendingScene_, {});
    DoLoadScene(name);
  }
  if (!anyDead_) return;
  anyDead_ = false;
  // The raw pointer lists are purged before the owning lists free the memory behind them.
  std::erase_if(components_, [](Component* c) { return !c->IsAlive(); });
  std::erase_if(unstarted_, [](Component* c) { return !c->IsAlive(); });
  // updaters_ and lateUpdaters_ may still point to freed components; this forces a rebuild before
  // they are walked again.
  updateListsStale_ = true;
  for (auto& object : objects_) {
    if (!object->IsAlive()) continue;
    std::erase_if(object->children_, [](GameObject* c) { return !c->IsAlive(); });
    std::erase_if(object->components_, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

std::vector<GameObject*> World::Roots() const {
  // A separate list, so callers can kill or create objects while walking it.
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (o->IsAlive() && !o->parent()) roots.push_back(o.get());
  return roots;
}

GameObject* World::Find(std::string_view path) const {
  bool rooted = !path.empty() && path.front() == '/';
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // "/Stage/Outline" gives first "Stage" and rest "Outline", and must match a root; without the
  // leading slash, "Stage" may sit at any depth. Inactive matches are passed over and the search
  // goes on.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& o : objects_) {
    if (!o->IsAlive() || o->name != first || (rooted && o->parent())) continue;
    GameObject* found = rest.empty() ? o.get() : o->Find(rest);
    if (found && found->activeInHierarchy()) return found;
  }
  return nullptr;
}

void World::RegisterScene(std::string name, SceneBuilder build) { scenes_[std::move(name)] = std::move(build); }

void World::LoadScene(std::string_view name) {
  if (!scenes_.contains(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
    return;
  }
  // A second request in the same frame replaces the first.
  pendingScene_ = std::string(name);
}

void World::DoLoadScene(const std::string& name) {
  for (GameObject* root : Roots())
    if (!root->persistent) Kill(*root);
  currentScene_ = name;
  ++buildDepth_;
  scenes_.at(name)(*this);
  --buildDepth_;
  for (GameObject* root : Roots()) root->AwakenTree();
  for (size_t i = 0; i < sceneLoaded_.size(); ++i) sceneLoaded_[i](name);
}

}  // namespace engine

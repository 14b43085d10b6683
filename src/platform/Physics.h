#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/Object.h"

namespace engine {

// Pointers in query results are good for the rest of the frame; keep a Handle to hold on longer.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // of the surface hit, pointing back toward the ray
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* object = nullptr;
};

// Colliders indexed by cell, queries, and trigger events.
//
// Queries see the solid colliders of active objects whose collider component is enabled; never a
// trigger. Shapes count as overlapping when they touch. The index is kept by cells of one unit centred
// on whole coordinates (where resting cubes sit), so a cube-sized collider or a small query around a
// cell centre touches one cell. It follows moves, activity and enabling lazily, at the next query or
// step. Bad query arguments (NaN, a negative radius or reach, a zero direction) find nothing and log
// a warning.
//
// Triggers: once per frame, Step() pairs every trigger with the solid colliders of other objects that
// it overlaps (a trigger never pairs with another trigger). A pair that overlaps now and did not at the
// last step gives OnTriggerEnter, one that stopped overlapping gives OnTriggerExit; each goes to every
// active, enabled component of the trigger's object (with the solid collider), then of the solid's
// object (with the trigger). All exits of a step come before all enters, so a volume that one collider
// leaves while another comes in ends the step knowing the one inside; within each, pairs go in creation
// order of the trigger, then of the other. Presence is sampled at each step: a collider that passes
// right through a volume between two steps gives no events.
// A pair whose member is destroyed, deactivated or disabled is dropped without an exit, so a volume
// that still holds another collider is not told it emptied; handles to a destroyed member read null.
// A member that comes back into play while still overlapping gives a fresh enter.
class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  Physics() = default;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Solid colliders overlapping the sphere, nearest centre first, equal distances in creation order.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers);
  // The same into `found` (cleared first): a caller that keeps its buffer does not allocate.
  void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& found, uint32_t layerMask = kAllLayers);
  // The nearest solid collider the ray enters within maxDistance (equal distances: the older collider).
  // Colliders that contain the origin, touching included, are passed through.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = kAllLayers);

  // Hooks of the scene layer.
  void OnTransformChanged(GameObject& object);
  void OnActivityChanged(GameObject& object);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Step();  // trigger enter and leave, once per frame
  // Forgets which volumes touch, so the next step tells every trigger of all it touches then (as
  // entering) and of nothing leaving: for a scene whose objects were put back where they once were.
  void ForgetContacts() {
    pairs_.clear();
    ++layoutVersion_;
  }

 private:
  friend class Collider;

  struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
  };
  struct CellRange {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};
    uint64_t Count() const;
    template <class F>
    void ForEach(F&& f) const {
      for (int x = min.x; x <= max.x; ++x)
        for (int y = min.y; y <= max.y; ++y)
          for (int z = min.z; z <= max.z; ++z) f(glm::ivec3(x, y, z));
    }
    bool operator==(const CellRange&) const = default;
  };
  enum class Place : uint8_t { None, Grid, Large, Trigger };
  struct Entry {
    Collider* collider = nullptr;  // null while the slot is free
    uint64_t order = 0;            // the collider's creation order, kept here for the sorts
    WorldShape shape;
    Bounds bounds;
    CellRange cells;
    Place place = Place::None;
    bool dirty = false;
    uint32_t stamp = 0;  // the last visit that saw this entry, so a many-celled collider is seen once
  };
  struct Pair {
    uint64_t triggerOrder;
    uint64_t otherOrder;
    Handle<Collider> trigger;
    Handle<Collider> other;
    auto Key() const { return std::pair(triggerOrder, otherOrder); }
  };
  struct Found {
    float distance2;
    uint64_t order;
    Collider* collider;
  };

  void MarkObject(GameObject& object);
  void MarkChanged(Collider& collider);
  void MarkEntry(int32_t index);
  void MarkTree(GameObject& object);
  void Flush();
  void Reindex(uint32_t index);
  void Unplace(uint32_t index);
  uint32_t NextStamp();
  static bool OnLayers(const Entry& e, uint32_t layerMask);
  // Every solid entry that may touch `bounds`, each once.
  template <class Visit>
  void VisitSolids(const Bounds& bounds, Visit&& visit);
  template <class Visit>
  void VisitCell(glm::ivec3 cell, Visit&& visit);
  template <class Visit>
  void VisitAllSolids(Visit&& visit);
  void FindTriggerPairs();  // into now_, sorted by Key()
  void Dispatch(const std::vector<Pair>& events, bool enter);

  std::vector<Entry> entries_;
  std::vector<uint32_t> freeEntries_;
  std::vector<uint32_t> dirtyEntries_;
  std::vector<Handle<GameObject>> dirtyObjects_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> grid_;
  std::vector<uint32_t> large_;     // solids spanning too many cells to index
  std::vector<uint32_t> triggers_;  // active triggers
  size_t registered_ = 0;
  size_t solids_ = 0;  // active solids, in the grid or in large_
  uint32_t stamp_ = 0;
  std::vector<Found> found_;
  // The last overlap query of all layers and what it found, good while the layout stands: the move
  // engine asks about a cell more than once a tick.
  struct LastOverlap {
    Vec3 center{0.0f};
    float radius = -1.0f;
    uint64_t layoutVersion = ~uint64_t{0};
    std::vector<Collider*> found;
  };
  LastOverlap lastOverlap_;
  std::vector<Pair> pairs_;  // overlapping at the last step, sorted by Key()
  std::vector<Pair> now_;
  // Bumped by every change of a shape or a placement in the index; while it stands where the last
  // step paired the triggers, the pairs are those of the last step and a step has nothing to tell.
  uint64_t layoutVersion_ = 0;
  uint64_t pairedVersion_ = ~uint64_t{0};
};

}  // namespace engine

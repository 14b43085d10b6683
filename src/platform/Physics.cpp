/*
 * Answers sphere overlaps and ray casts and raises trigger enter and exit events, using a hash
 * grid of unit cells. Changes to objects and colliders are only queued; Flush recomputes the
 * queued shapes and placements before a query or step reads the index. Solids sit in the grid or
 * in the list of large ones, while triggers have a list of their own that the queries pass over.
 * Each change of shape or placement raises layoutVersion_, which tells whether the last overlap
 * answer and the last set of trigger pairs still hold.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/SpareRoom.h"

namespace engine {
namespace {

using Kind = ColliderShape::Kind;

constexpr int kCellLimit = 1 << 20;  // cell coordinates are kept within ±2^20 so a key packs in 63 bits
// A solid that would fill more cells than this (a floor, a wall) is tested by every query instead.
constexpr uint64_t kMaxCellsPerCollider = 512;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Cells are one unit wide and centred on whole coordinates. NaN lands on the lowest cell.
int CellOf(float v) {
  // A cell owns its lower face and not its upper one: 2.4 gives cell 2, while 2.5 gives floor(3.0)
  // = 3.
  float cell = std::floor(v + 0.5f);
  // The limits are applied while the value is still a float, because converting an out-of-range
  // float to int is undefined. The negated test also catches NaN.
  if (!(cell > -kCellLimit)) return -kCellLimit;
  if (cell > kCellLimit - 1) return kCellLimit - 1;
  return static_cast<int>(cell);
}

glm::ivec3 CellOf(Vec3 p) { return {CellOf(p.x), CellOf(p.y), CellOf(p.z)}; }

uint64_t Key(glm::ivec3 cell) {
  // Adding 2^20 brings each coordinate into 0 to 2^21 - 1, so it fits its 21 bits and no two cells
  // share a key.
  auto part = [](int v) { return static_cast<uint64_t>(v + kCellLimit); };
  return part(cell.x) << 42 | part(cell.y) << 21 | part(cell.z);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True only where CellOf does not clamp, so the cells between two such points are the real ones.
// NaN and infinity give false.
bool WithinCells(Vec3 v) { return glm::all(glm::lessThan(glm::abs(v), Vec3(kCellLimit - 1))); }

// Removes the first match by moving the last value into its place, so the order of the list is not
// kept. A value that is absent changes nothing.
template <class T>
void EraseValue(std::vector<T>& values, T value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it == values.end()) return;
  *it = values.back();
  values.pop_back();
}

// ---- Shape tests; touching counts, and NaN never overlaps ----

Vec3 ToLocal(const WorldShape& box, Vec3 worldOffset) {
  return {glm::dot(worldOffset, box.axes[0]), glm::dot(worldOffset, box.axes[1]), glm::dot(worldOffset, box.axes[2])};
}

bool SphereTouchesBox(const WorldShape& sphere, const WorldShape& box) {
  Vec3 local = ToLocal(box, sphere.center - box.center);
  // What clamping cuts off is the gap from the box to the centre. With a half size of 0.5 and a
  // local x of 0.9 the gap is 0.4, so a radius of 0.5 touches and 0.3 does not; a centre inside
  // leaves no gap.
  Vec3 outside = local - glm::clamp(local, -box.halfSize, box.halfSize);
  return glm::dot(outside, outside) <= sphere.radius * sphere.radius;
}

// Separating axes of two turned boxes: the three of each and their nine cross products.
bool BoxesTouch(const WorldShape& a, const WorldShape& b) {
  constexpr float kParallel = 1e-6f;  // keeps near-parallel cross axes from producing false gaps
  // Unrolled: the loops' index arithmetic cost more than the tests themselves.
  float r[3][3], absR[3][3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      // The cosine between axis i of a and axis j of b, which expresses b's axes in a's frame for
      // all the tests below.
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  Vec3 t = ToLocal(a, b.center - a.center);
  const Vec3& ea = a.halfSize;
  const Vec3& eb = b.halfSize;
#pragma GCC unroll 3
  // Along a's own axes: a reaches ea[i] and b reaches the sum of its projected half sizes. Two
  // upright unit cubes with centres 1 apart give 1 <= 0.5 + 0.5, so they touch.
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (!(std::fabs(t[i]) <= ea[i] + rb)) return false;
  }
#pragma GCC unroll 3
  // Along b's axes the roles swap, and t is projected through the columns of r.
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (!(std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) <= ra + eb[j])) return false;
  }
#pragma GCC unroll 3
  // The cross product of a's axis i and b's axis j is perpendicular to both, so only the other two
  // half sizes of each box count. The axis is not normalised, since its length scales both sides
  // of the test alike.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (!(std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) <= ra + rb)) return false;
    }
  }
  // No axis separates them, and for two convex boxes that means they overlap or touch.
  return true;
}

bool Touch(const WorldShape& a, const WorldShape& b) {
  if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) {
    Vec3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    return glm::dot(d, d) <= reach * reach;
  }
  if (a.kind == Kind::Sphere) return SphereTouchesBox(a, b);
  if (b.kind == Kind::Sphere) return SphereTouchesBox(b, a);
  return BoxesTouch(a, b);
}

// Where a ray from outside enters the shape; false when it misses or starts inside (or on) it.
bool RayEnters(Vec3 origin, Vec3 dir, const WorldShape& shape, float& distance, Vec3& normal) {
  if (shape.kind == Kind::Sphere) {
    Vec3 offset = origin - shape.center;
    // With dir of unit length, the hit distance d solves d*d + 2*b*d + c = 0, and a positive c
    // means the origin is outside. From 3 units before the centre of a sphere of radius 1: c = 8,
    // b = -3, disc = 1, distance = 2.
    float c = glm::dot(offset, offset) - shape.radius * shape.radius;
    if (!(c > 0.0f)) return false;
    float b = glm::dot(offset, dir);
    float disc = b * b - c;
    if (!(disc >= 0.0f)) return false;
    distance = -b - std::sqrt(disc);
    // A negative root puts the sphere behind the origin.
    if (!(distance >= 0.0f)) return false;
    // A sphere of radius 0 has no surface direction to divide out, so the normal faces back along
    // the ray.
    normal = shape.radius > 0.0f ? (origin + dir * distance - shape.center) / shape.radius : -dir;
    return true;
  }
  Vec3 local = ToLocal(shape, origin - shape.center);
  Vec3 localDir = ToLocal(shape, dir);
  if (glm::all(glm::lessThanEqual(glm::abs(local), shape.halfSize))) return false;
  // Each axis bounds the ray between two faces. The ray is inside the box from the latest entry to
  // the earliest exit, and the axis of that latest entry gives the face that was hit.
  float enter = -kInfinity, leave = kInfinity;
  int enterAxis = 0;
  for (int axis = 0; axis < 3; ++axis) {
    float h = shape.halfSize[axis];
    // A ray parallel to these faces never crosses them: it misses if it runs outside them, and
    // otherwise the axis sets no bound.
    if (localDir[axis] == 0.0f) {
      if (!(std::fabs(local[axis]) <= h)) return false;
      continue;
    }
    float t1 = (-h - local[axis]) / localDir[axis];
    float t2 = (h - local[axis]) / localDir[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterAxis = axis;
    }
    leave = std::min(leave, t2);
  }
  // Entering after leaving is a miss, and a negative entry puts the box behind the origin.
  if (!(enter <= leave && enter >= 0.0f)) return false;
  distance = enter;
  // A ray moving up an axis hits the low face, whose outward normal points down that axis.
  normal = shape.axes[enterAxis] * (localDir[enterAxis] > 0.0f ? -1.0f : 1.0f);
  return true;
}

// Visits the cells a ray crosses, in order, until `visit(cell, distance to the cell's far side)` returns
// true or the ray's reach ends in the cell; at most maxCells + 1 cells against rounding.
template <class Visit>
void WalkRay(Vec3 origin, Vec3 dir, float maxDistance, uint64_t maxCells, Visit&& visit) {
  glm::ivec3 cell = CellOf(origin);
  Vec3 shifted = origin + 0.5f;  // cell boundaries fall on whole numbers here
  glm::ivec3 step{0};
  // Distances along the ray to the next boundary on each axis, and between boundaries. An axis the
  // ray does not move along stays at infinity. From x = 0.2 along +x, shifted is 0.7, so the
  // boundaries come at 0.3, 1.3, 2.3.
  Vec3 nextBoundary{kInfinity}, boundaryGap{kInfinity};
  for (int axis = 0; axis < 3; ++axis) {
    if (dir[axis] > 0.0f) {
      step[axis] = 1;
      nextBoundary[axis] = (float(cell[axis]) + 1.0f - shifted[axis]) / dir[axis];
      boundaryGap[axis] = 1.0f / dir[axis];
    } else if (dir[axis] < 0.0f) {
      step[axis] = -1;
      nextBoundary[axis] = (float(cell[axis]) - shifted[axis]) / dir[axis];
      boundaryGap[axis] = -1.0f / dir[axis];
    }
  }
  for (uint64_t visited = 0; visited <= maxCells; ++visited) {
    // The nearest boundary is crossed first; on a tie x goes before y and y before z, one step at
    // a time.
    int axis = nextBoundary.x <= nextBoundary.y ? (nextBoundary.x <= nextBoundary.z ? 0 : 2)
                                                : (nextBoundary.y <= nextBoundary.z ? 1 : 2);
    float cellExit = nextBoundary[axis];
    if (visit(cell, cellExit) || cellExit > maxDistance) return;
    cell[axis] += step[axis];
    nextBoundary[axis] += boundaryGap[axis];
  }
}

bool BoundsTouch(Vec3 minA, Vec3 maxA, Vec3 minB, Vec3 maxB) {
  return glm::all(glm::lessThanEqual(minA, maxB)) && glm::all(glm::lessThanEqual(minB, maxA));
}

}  // namespace

uint64_t Physics::CellRange::Count() const {
  if (glm::any(glm::lessThan(max, min))) return 0;
  glm::ivec3 span = max - min + 1;
  // Widened before multiplying: a range made by CellOf spans at most 2^21 cells on each axis, so
  // the product is at most 2^63 and fits.
  return uint64_t(span.x) * uint64_t(span.y) * uint64_t(span.z);
}

// ---- Queries ----

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, found, layerMask);
  return found;
}

void Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& found, uint32_t layerMask) {
  // Cleared before the checks, so an ignored query leaves the list empty.
  found.clear();
  if (!Finite(center) || !(radius >= 0.0f)) {
    Log::Warning("overlap query ignored: bad centre or radius");
    return;
  }
  Flush();
  LastOverlap& last = lastOverlap_;
  const bool allLayers = layerMask == kAllLayers;
  // The stored answer records no mask, so only all-layers queries may use it. Removing a placed
  // collider raises layoutVersion_, so its pointer is not handed out again from here.
  if (allLayers && last.layoutVersion == layoutVersion_ && last.center == center && last.radius == radius) {
    found = last.found;
    return;
  }
  WorldShape probe;
  probe.kind = Kind::Sphere;
  probe.center = center;
  probe.radius = radius;
  found_.clear();
  // VisitSolids compares bounds only; Touch then makes the exact test.
  VisitSolids({center - radius, center + radius}, [&](uint32_t index) {
    const Entry& e = entries_[index];
    if (!OnLayers(e, layerMask) || !Touch(probe, e.shape)) return;
    Vec3 d = e.shape.center - center;
    found_.push_back({glm::dot(d, d), e.order, e.collider});
  });
  std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
    // Nearest centre first. Equal distances fall back to the collider's order, so the result does
    // not depend on how the grid lists them.
    return a.distance2 != b.distance2 ? a.distance2 < b.distance2 : a.order < b.order;
  });
  for (const Found& f : found_) found.push_back(f.collider);
  if (allLayers) {
    last.center = center;
    last.radius = radius;
    last.layoutVersion = layoutVersion_;
    last.found = found;
  }
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
  float length = glm::length(direction);
  if (!Finite(origin) || !(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) {
    Log::Warning("ray cast ignored: bad origin, direction or reach");
    return std::nullopt;
  }
  Flush();
  // A unit direction makes every distance below a length in world units.
  Vec3 dir = direction / length;
  std::optional<RaycastHit> best;
  uint64_t bestOrder = 0;
  uint32_t stamp = NextStamp();
  auto test = [&](uint32_t index) {
    Entry& e = entries_[index];
    // A solid is listed in every cell it covers, and the stamp has it tested once per ray.
    if (e.stamp == stamp) return;
    e.stamp = stamp;
    float distance;
    Vec3 normal;
    if (!OnLayers(e, layerMask) || !RayEnters(origin, dir, e.shape, distance, normal)) return;
    // The nearest hit wins, and the lower order wins a tie.
    if (distance > maxDistance ||
        (best && (distance > best->distance || (distance == best->distance && e.order > bestOrder))))
      return;
    best = RaycastHit{origin + dir * distance, normal, distance, e.collider, &e.collider->gameObject()};
    bestOrder = e.order;
  };

  Vec3 end = origin + dir * maxDistance;
  glm::ivec3 cell = CellOf(origin);
  glm::ivec3 span = glm::abs(CellOf(end) - cell);
  // One cell to start with and one more for each boundary crossed: from (0, 0, 0) to (2, 1, 0) is
  // 4 cells.
  uint64_t cellsOnRay = uint64_t(span.x) + span.y + span.z + 1;
  // Testing all solids takes over when the ray leaves the range of the cells or would cross more
  // cells than there are solids. An unlimited reach ends up here too, since its end point is not
  // finite.
  if (!WithinCells(origin) || !WithinCells(end) || cellsOnRay > solids_) {
    VisitAllSolids(test);
    return best;
  }
  // Large solids are in no cell, so they are tested apart; a hit on one can also end the walk
  // early.
  for (uint32_t index : large_) test(index);
  WalkRay(origin, dir, maxDistance, cellsOnRay, [&](glm::ivec3 cell, float cellExit) {
    VisitCell(cell, test);
    // A hit beyond this cell's far side may still be beaten by a solid in a later cell, so the
    // walk stops only for one within it.
    return best && best->distance <= cellExit;
  });
  return best;
}

// The all-layers mask skips reading the object's layer: the common board query costs one fewer lookup.
bool Physics::OnLayers(const Entry& e, uint32_t layerMask) {
  return layerMask == kAllLayers || (e.collider->LayerBit() & layerMask);
}

template <class Visit>
void Physics::VisitSolids(const Bounds& bounds, Visit&& visit) {
  // The stamp marks entries already seen by this visit. The visitor must not start another query,
  // which would overwrite the marks and let an entry be visited twice.
  uint32_t stamp = NextStamp();
  auto once = [&](uint32_t index) {
    Entry& e = entries_[index];
    if (e.stamp == stamp) return;
    e.stamp = stamp;
    if (BoundsTouch(e.bounds.min, e.bounds.max, bounds.min, bounds.max)) visit(index);
  };
  CellRange range{CellOf(bounds.min), CellOf(bounds.max)};
  // Looking up more cells than there are solids would cost more than checking each solid's bounds.
  if (range.Count() > solids_) {
    VisitAllSolids(once);
    return;
  }
  range.ForEach([&](glm::ivec3 cell) { VisitCell(cell, once); });
  for (uint32_t index : large_) once(index);
}

template <class Visit>
void Physics::VisitCell(glm::ivec3 cell, Visit&& visit) {
  auto it = grid_.find(Key(cell));
  if (it == grid_.end()) return;
  for (uint32_t index : it->second) visit(index);
}

template <class Visit>
void Physics::VisitAllSolids(Visit&& visit) {
  // Triggers, inactive colliders and freed entries have another place and are passed over.
  for (uint32_t index = 0; index < entries_.size(); ++index)
    if (entries_[index].place == Place::Grid || entries_[index].place == Place::Large) visit(index);
}

uint32_t Physics::NextStamp() {
  // When the counter wraps to 0, old marks could equal new stamps, so all are cleared and counting
  // restarts at 1.
  if (++stamp_ == 0) {
    for (Entry& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

// ---- Keeping the index ----

void Physics::OnTransformChanged(GameObject& object) { MarkObject(object); }

void Physics::OnActivityChanged(GameObject& object) { MarkObject(object); }

// The colliders below the object are found at the next flush; the move engine moves many cubes a
// frame, so a change costs one push here.
void Physics::MarkObject(GameObject& object) {
  if (registered_ == 0 || object.physicsMarked_) return;
  if (!object.colliderBelow_) return;  // nothing in its tree to reindex (the camera)
  object.physicsMarked_ = true;
  // Queued as a handle, so an object destroyed before the flush reads null there.
  dirtyObjects_.emplace_back(&object);
}

// The collider must be registered, because entry_ is used directly as an index.
void Physics::MarkChanged(Collider& collider) { MarkEntry(collider.entry_); }

void Physics::MarkEntry(int32_t index) {
  Entry& e = entries_[index];
  // The flag keeps an entry in the queue once, however often it changes between flushes.
  if (e.dirty) return;
  e.dirty = true;
  dirtyEntries_.push_back(uint32_t(index));
}

void Physics::MarkTree(GameObject& object) {
  if (object.hasCollider_)
    for (const auto& component : object.components_)
      if (Collider* collider = component->AsCollider(); collider && collider->entry_ >= 0)
        MarkEntry(collider->entry_);
  // Branches without a collider are skipped, so the walk costs little in deep trees.
  for (GameObject* child : object.children_)
    if (child->IsAlive() && child->colliderBelow_) MarkTree(*child);
}

void Physics::Register(Collider& collider) {
  assert(collider.entry_ < 0 && "collider registered twice");
  uint32_t index;
  if (freeEntries_.empty()) {
    index = uint32_t(entries_.size());
    entries_.emplace_back();
  } else {
    // Freed slots are reused and never erased, so the indices held by the grid, the lists and the
    // colliders stay valid.
    index = freeEntries_.back();
    freeEntries_.pop_back();
  }
  entries_[index].collider = &collider;
  entries_[index].order = collider.creationOrder();
  collider.entry_ = int32_t(index);
  ++registered_;
  // A reused slot may still be queued from its former collider. It is not queued again then, and
  // the flush indexes the new collider through the old queue entry.
  MarkEntry(collider.entry_);
}

void Physics::Unregister(Collider& collider) {
  if (collider.entry_ < 0) return;
  uint32_t index = uint32_t(collider.entry_);
  // Must come before the slot is freed, or the grid and lists would keep an index that a later
  // collider takes over.
  Unplace(index);
  // Flush passes over a queued entry whose collider is null.
  entries_[index].collider = nullptr;
  freeEntries_.push_back(index);
  collider.entry_ = -1;
  --registered_;
}

void Physics::Flush() {
  // Objects go first, because MarkTree adds their colliders to the entry queue drained below.
  for (size_t i = 0; i < dirtyObjects_.size(); ++i)
    if (GameObject* object = dirtyObjects_[i].get()) {
      object->physicsMarked_ = false;
      MarkTree(*object);
    }
  dirtyObjects_.clear();
  ReleaseSpareRoom(dirtyObjects_);  // a board build queues every new object once
  for (uint32_t index : dirtyEntries_) {
    entries_[index].dirty = false;
    if (entries_[index].collider) Reindex(index);
  }
  dirtyEntries_.clear();
}

void Physics::Reindex(uint32_t index) {
  Entry& e = entries_[index];
  const Collider& collider = *e.collider;
  if (!collider.IsActiveAndEnabled()) {
    Unplace(index);
    return;
  }
  const WorldShape shape = collider.worldShape();
  // A move inside the same cells changes what touches what, so the version rises even when the
  // placement stays.
  if (shape != e.shape) ++layoutVersion_;
  e.shape = shape;
  Vec3 extent = e.shape.Extent();
  e.bounds = {e.shape.center - extent, e.shape.center + extent};
  CellRange cells{CellOf(e.bounds.min), CellOf(e.bounds.max)};
  // Exactly 512 cells, such as 8 by 8 by 8, still go into the grid; 9 by 8 by 8 makes 576 and
  // counts as large.
  Place place = collider.isTrigger()                   ? Place::Trigger
                : cells.Count() > kMaxCellsPerCollider ? Place::Large
                                                       : Place::Grid;
  // The shape and bounds are already stored, so the lists need no work. A cube of half size 0.3
  // moving from x = 2.0 to 2.1 stays in cell 2.
  if (place == e.place && (place != Place::Grid || cells == e.cells)) return;
  // Unplace finds the old grid lists through e.cells, so it has to run before the new cells are
  // stored.
  Unplace(index);
  ++layoutVersion_;
  e.place = place;
  e.cells = cells;
  switch (place) {
    case Place::Grid:
      cells.ForEach([&](glm::ivec3 cell) { grid_[Key(cell)].push_back(index); });
      ++solids_;
      break;
    case Place::Large:
      large_.push_back(index);
      ++solids_;
      break;
    case Place::Trigger:
      triggers_.push_back(index);
      break;
    case Place::None:
      break;
  }
}

void Physics::Unplace(uint32_t index) {
  Entry& e = entries_[index];
  if (e.place != Place::None) ++layoutVersion_;
  switch (e.place) {
    case Place::Grid:
      e.cells.ForEach([&](glm::ivec3 cell) {
        // Only the index is taken out; an emptied list stays in the map.
        if (auto it = grid_.find(Key(cell)); it != grid_.end()) EraseValue(it->second, index);
      });
      --solids_;
      break;
    case Place::Large:
      EraseValue(large_, index);
      --solids_;
      break;
    case Place::Trigger:
      EraseValue(triggers_, index);
      break;
    case Place::None:
      break;
  }
  e.place = Place::None;
}

// ---- Trigger events ----

void Physics::Step() {
  Flush();
  // With no shape or placement changed since the last search, the pairs are the same and there is
  // nothing to raise.
  if (layoutVersion_ == pairedVersion_) return;
  FindTriggerPairs();
  // Noted before any callback runs, so a change made by one makes the next step search again.
  pairedVersion_ = layoutVersion_;
  // Both lists are sorted: walk them together. A pair gone from play (destroyed, inactive, disabled)
  // is dropped without an exit.
  auto inPlay = [](const Handle<Collider>& c) { return c && c->IsActiveAndEnabled(); };
  std::vector<Pair> exits, enters;
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < now_.size()) {
    // With A and B before and B and C now, A is only in the old list and exits, C is only in the
    // new one and enters, and B is in both and raises nothing.
    if (j == now_.size() || (i < pairs_.size() && pairs_[i].Key() < now_[j].Key())) {
      const Pair& gone = pairs_[i++];
      if (inPlay(gone.trigger) && inPlay(gone.other)) exits.push_back(gone);
    } else if (i == pairs_.size() || now_[j].Key() < pairs_[i].Key()) {
      enters.push_back(now_[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  // The new pairs are in place before the callbacks run, and the events are local copies. Exits
  // are told before enters.
  pairs_.swap(now_);
  Dispatch(exits, false);
  Dispatch(enters, true);
}

void Physics::FindTriggerPairs() {
  now_.clear();
  for (uint32_t t : triggers_) {
    const Entry& trigger = entries_[t];
    // Triggers are paired with solids only, so two triggers never raise events for each other.
    VisitSolids(trigger.bounds, [&](uint32_t s) {
      const Entry& solid = entries_[s];
      // A trigger ignores the solids on its own object.
      if (&solid.collider->gameObject() != &trigger.collider->gameObject() && Touch(trigger.shape, solid.shape))
        now_.push_back({trigger.order, solid.order, trigger.collider, solid.collider});
    });
  }
  // The merge in Step relies on this order.
  std::sort(now_.begin(), now_.end(), [](const Pair& a, const Pair& b) { return a.Key() < b.Key(); });
}

// Callbacks may destroy, move or create anything; a pair whose member has gone meanwhile is skipped.
void Physics::Dispatch(const std::vector<Pair>& events, bool enter) {
  for (const Pair& pair : events) {
    // The trigger's object is told of the solid first, then the solid's object of the trigger. The
    // handles are read again for each side, because the first side's callbacks may have destroyed
    // either collider.
    for (int side = 0; side < 2; ++side) {
      Collider* self = (side == 0 ? pair.trigger : pair.other).get();
      Collider* other = (side == 0 ? pair.other : pair.trigger).get();
      if (!self || !other) break;
      GameObject& object = self->gameObject();
      // Indexed, with the size read each time, because a callback may add components and so
      // reallocate the list.
      for (size_t k = 0; k < object.components().size(); ++k) {
        Component* c = object.components()[k].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (enter)
          c->OnTriggerEnter(*other);
        else
          c->OnTriggerExit(*other);
      }
    }
  }
}

}  // namespace engine

#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/OccupancyGrid.h"

// A list of at most N plain values held in place: copying it copies the used part only, and it
// never allocates, so a board copied for every state a search visits stays cheap.
template <class T, size_t N>
class FixedList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FixedList() = default;
  FixedList(const FixedList& other) : size_(other.size_) { std::memcpy(storage_, other.storage_, size_ * sizeof(T)); }
  FixedList& operator=(const FixedList& other) {
    size_ = other.size_;
    std::memcpy(storage_, other.storage_, size_ * sizeof(T));
    return *this;
  }

  static constexpr size_t capacity() { return N; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == N; }
  // False, keeping the list, when it is full.
  bool push_back(const T& item) {
    if (size_ == N) return false;
    std::memcpy(storage_ + size_ * sizeof(T), &item, sizeof(T));
    ++size_;
    return true;
  }
  void clear() { size_ = 0; }
  void erase_at(size_t i) {
    std::memmove(storage_ + i * sizeof(T), storage_ + (i + 1) * sizeof(T), (size_ - i - 1) * sizeof(T));
    --size_;
  }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& back() { return data()[size_ - 1]; }

 private:
  // Raw room: the unused part is never made or copied.
  T* data() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* data() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

  uint32_t size_ = 0;
  alignas(T) unsigned char storage_[N * sizeof(T)];
};

// A FixedList whose room can be widened past N for one use: up to N items it is held in place and
// copied as a FixedList is; a list given more room holds its items on the heap instead. Boards the
// rules search stay within N, so only a board widened for a live stage ever allocates.
template <class T, size_t N>
class WidenableList {
 public:
  size_t capacity() const { return wide_ ? room_ : N; }
  // Room for at least `room` items from now on, keeping the items; a list is never narrowed. The
  // heap is taken as items come, not for the room.
  void Widen(size_t room) {
    if (room <= capacity()) return;
    if (!wide_) far_.assign(near_.begin(), near_.end());
    room_ = room;
    wide_ = true;
  }
  size_t size() const { return wide_ ? far_.size() : near_.size(); }
  bool empty() const { return size() == 0; }
  bool full() const { return size() == capacity(); }
  // False, keeping the list, when it is full.
  bool push_back(const T& item) {
    if (!wide_) return near_.push_back(item);
    if (far_.size() == room_) return false;
    far_.push_back(item);
    return true;
  }
  void clear() { wide_ ? far_.clear() : near_.clear(); }
  void erase_at(size_t i) {
    if (wide_)
      far_.erase(far_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      near_.erase_at(i);
  }
  T& operator[](size_t i) { return begin()[i]; }
  const T& operator[](size_t i) const { return begin()[i]; }
  T* begin() { return wide_ ? far_.data() : near_.begin(); }
  T* end() { return begin() + size(); }
  const T* begin() const { return wide_ ? far_.data() : near_.begin(); }
  const T* end() const { return begin() + size(); }
  T& back() { return end()[-1]; }

 private:
  FixedList<T, N> near_;
  std::vector<T> far_;  // all the items once widened
  size_t room_ = N;
  bool wide_ = false;
};

inline constexpr size_t kMaxBoardCubes = 128;  // cubes a board holds, random ones included

// One bit per cube of a board, by its index.
class CubeBits {
 public:
  // The first n cubes.
  static CubeBits First(size_t n) {
    CubeBits bits;
    for (size_t w = 0; w < kWords; ++w) {
      const size_t from = w * 64;
      bits.w_[w] = n >= from + 64 ? ~uint64_t{0} : n > from ? (uint64_t{1} << (n - from)) - 1 : 0;
    }
    return bits;
  }
  void set(size_t k) { w_[k / 64] |= uint64_t{1} << (k % 64); }
  void reset(size_t k) { w_[k / 64] &= ~(uint64_t{1} << (k % 64)); }
  bool test(size_t k) const { return w_[k / 64] >> (k % 64) & 1; }
  bool any() const {
    return std::any_of(w_.begin(), w_.end(), [](uint64_t w) { return w != 0; });
  }
  // The highest cube of the set, -1 for none.
  int last() const {
    for (size_t w = kWords; w-- > 0;)
      if (w_[w]) return static_cast<int>(w * 64 + 63 - static_cast<size_t>(std::countl_zero(w_[w])));
    return -1;
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (size_t w = 0; w < kWords; ++w)
      for (uint64_t bits = w_[w]; bits; bits &= bits - 1) visit(static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
  }
  CubeBits operator&(const CubeBits& o) const { return Combine(o, [](uint64_t a, uint64_t b) { return a & b; }); }
  CubeBits operator|(const CubeBits& o) const { return Combine(o, [](uint64_t a, uint64_t b) { return a | b; }); }
  CubeBits operator~() const {
    CubeBits bits;
    for (size_t w = 0; w < kWords; ++w) bits.w_[w] = ~w_[w];
    return bits;
  }
  bool operator==(const CubeBits&) const = default;

 private:
  static constexpr size_t kWords = (kMaxBoardCubes + 63) / 64;
  template <class Op>
  CubeBits Combine(const CubeBits& o, Op op) const {
    CubeBits bits;
    for (size_t w = 0; w < kWords; ++w) bits.w_[w] = op(w_[w], o.w_[w]);
    return bits;
  }
  std::array<uint64_t, kWords> w_{};
};

// A cell or a unit step, small enough to keep many of.
struct Cell8 {
  int8_t x = 0, y = 0, z = 0;
  Cell8() = default;
  Cell8(glm::ivec3 v) : x(static_cast<int8_t>(v.x)), y(static_cast<int8_t>(v.y)), z(static_cast<int8_t>(v.z)) {}
  glm::ivec3 vec() const { return {x, y, z}; }
  bool operator==(const Cell8&) const = default;
};

// A cube kind in one byte: a push's path keeps one per step, and boards are copied by the thousand.
class KindByte {
 public:
  KindByte() = default;
  explicit KindByte(CubeType kind) : v_(static_cast<uint8_t>(kind)) {}
  KindByte& operator=(CubeType kind) {
    v_ = static_cast<uint8_t>(kind);
    return *this;
  }
  operator CubeType() const { return static_cast<CubeType>(v_); }

 private:
  uint8_t v_ = 0;
};

// One cube of the board. Its index in BoardState::cubes is its age: the rules meet the cubes of one
// cell oldest first, as the game's cell queries do.
struct CubeState {
  static constexpr size_t kMaxPath = 40;  // steps a push can plan for one cube

  CubeType kind = CubeType::Gold;
  CubeType origin = CubeType::Gold;
  int8_t group = -1;      // into LevelRules::groups; -1 for a cube made in play
  int8_t portal = -1;     // the record's portal index (-1 once its kind changed)
  CubeDirection direction = CubeDirection::UP;
  bool alive = true;
  bool canMove = false;
  bool canRemoved = false;
  bool isEvent = false;      // a finishing point reached; a portal whose exit is taken
  bool isAnimation = false;  // a timed effect runs on it
  bool hasLabel = false;     // the count its faces show, once a limited gold cube wrote one
  bool labelShown = false;
  int16_t label = 0;
  Cell8 cell;               // where the cell queries find it
  Cell8 slideFrom;          // while sliding: the cell it left (until it starts, the cell it goes to)
  int8_t slideFrames = 0;   // frames of its slide still to come (0: at rest)
  bool slideStarted = false;
  bool slideFresh = false;  // made in this frame
  int64_t bumpUntil = 0;    // the frame its bump after a stop ends in

  // The push under way.
  Cell8 predictionPos;
  Cell8 lastDirection;
  int16_t moveNum = 0;
  bool moveDone = false;
  int8_t predictPriority = 0;
  int16_t movingPriority = 0;
  uint8_t stepCount = 0;  // planned steps left, next first
  uint8_t eventCount = 0;
  std::array<Cell8, kMaxPath> steps{};
  std::array<KindByte, kMaxPath> events{};
};

// A timed effect waiting to land.
struct PendingEffect {
  enum class Kind : uint8_t { FireSpread, WaterWash, ObstacleDissolve, GrimeDissolve };
  Kind kind = Kind::FireSpread;
  int8_t cube = -1;   // the cube fire leaves, or the cube dissolving
  Cell8 source;       // where fire or water spreads from
  double landsAt = 0.0;  // level time of the frame clock
};

// The game's random source as a seed and the number of draws taken from it since: a value, where
// the generator itself is five kilobytes.
struct RandomState {
  uint32_t seed = 1;
  uint64_t draws = 0;
};

// The whole state of play of one level as one value: cubes, the live grid, the player's cursor and
// selection, the push under way, the effects still to land, the task flow's position, the clock and
// the random source. No engine object is in it; the rules that change it are in BoardRules.h.
struct BoardState {
  static constexpr size_t kMaxCubes = kMaxBoardCubes;
  static constexpr size_t kMaxCells = OccupancyGrid::kMaxCells;  // of the largest stage

  int32_t extent = 0;
  OccupancyGrid grid;  // the live grid, of the stage's extent
  // kMaxCubes for the boards the rules play; a live stage's board is widened to hold one cube per
  // cell, which only the live scene needs (the rules refuse larger levels).
  WidenableList<CubeState, kMaxCubes> cubes;

  // The player.
  Cell8 cursor;
  int8_t selected = -1;
  int8_t hover = -1;              // what a select would pick up
  int8_t selectedGroup = -1;
  CubeBits cursorTouching;        // cubes touching the cursor at the last frame's end
  int32_t stepCount = 0;
  bool playerCanMove = true;

  // The push under way.
  bool staticPredict = false;
  bool dynamicPredict = false;
  float predictTimer = 0.0f;
  int32_t moveDoneSum = 0;
  FixedList<int8_t, kMaxCubes> woodCubes;
  FixedList<int8_t, kMaxCubes> waterCubes;
  bool isTweenMoving = false;  // the selected cube and the cursor slide together
  int8_t tweenCube = -1;
  int8_t tweenFrames = 0;      // frames of the pair's slide still to come
  Cell8 tweenTarget;
  bool tweenStarted = false;
  bool tweenFresh = false;

  // Portals: the cube each exit volume last saw come in (-1 none), and what touched it.
  std::array<int8_t, kMaxCubes> portalOccupant{};
  std::array<CubeBits, kMaxCubes> portalTouching{};

  FixedList<PendingEffect, 64> effects;  // in the order they started

  // The task flow: 0 the start batch, 1..n the middle ones, n + 1 the end batch, -1 none.
  int16_t batch = -1;
  bool isProceeding = false;
  bool isGameEnd = false;
  int32_t cleanCount = 0;
  enum class Result : uint8_t { Playing, Won, Lost };
  Result result = Result::Playing;
  double endsAt = 0.0;  // when an ending level shows its result

  // The clock.
  double time = 0.0;     // the frame clock the timed effects run on
  int64_t frame = 0;
  // Frames that change nothing but the clocks are played as such: set once a frame changed nothing
  // the lasers, the portal exits or the cursor look at, and the push has no slide or tick to come.
  bool quiet = false;
  int8_t sliding = 0;  // cubes in the middle of a slide
  uint32_t stir = 1;  // counts changes to cubes' places, kinds and flags, the cursor and the contacts
  uint32_t stirSeenByBeams = 0;     // as the lasers and portal exits last looked
  uint32_t cursorStir = 0;  // counts moves of the cursor and changes of the cube held
  CubeBits moved;  // cubes that moved, came or went since the trigger volumes last looked
  uint32_t cursorStirSeenByContacts = 0;  // as the trigger volumes last looked
  double timer = 0.0;    // the level clock
  double timerMOK = 0.0; // since the guide last spoke
  bool countingDown = false;
  int32_t countDownNum = 0;
  int32_t warningAt = 10;
  float remaining = 0.0f;
  double countDownAt = 0.0;  // its next update

  // Random cubes.
  bool isMoveRandomEvent = false;
  int32_t moveRandomEventStep = 0;
  int32_t tempCount = 0;
  RandomState random;

  std::optional<CubeType> KindAt(glm::ivec3 c) const { return grid.Get(c); }
  void SetKind(glm::ivec3 c, std::optional<CubeType> kind) { grid.Set(c, kind); }
  bool Contains(glm::ivec3 c) const {
    return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < extent && c.y < extent && c.z < extent;
  }
  size_t Index(glm::ivec3 c) const {
    return (static_cast<size_t>(c.x) * static_cast<size_t>(extent) + static_cast<size_t>(c.y)) *
               static_cast<size_t>(extent) + static_cast<size_t>(c.z);
  }
};

#include "mechanics/BoardSolver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

namespace {

using Clock = std::chrono::steady_clock;
using board_rules::Frame;

constexpr float kRestLimitSeconds = 30.0f;
constexpr float kPushLimitSeconds = 30.0f;
constexpr int kJudgeFrames = 8;  // each batch passed is judged a frame after the one before
constexpr float kResultLimitSeconds = 2.0f;
constexpr size_t kJobsWorthSharing = 48;  // cubes to walk to and push, of a set of boards
constexpr size_t kJobsPerThread = 96;     // of the cheapest boards taken at once when threads share them

struct Cost {
  int32_t steps = 0;
  int32_t tokens = 0;
  auto operator<=>(const Cost&) const = default;
};

// What tells boards apart: every cube's cell, kind, count and flags, the player's cursor and hold
// (unless `withPlayer` is false), the flow's progress, and the random source when the level draws
// random cubes. Written over `key`, whose room is kept from one board to the next.
void WriteStateKey(const BoardState& s, bool withRandom, std::string& key, bool withPlayer = true) {
  constexpr size_t kCubeBytes = 7;  // a cube that left play writes them all 0xff, which no cube in play can
  key.resize(s.cubes.size() * kCubeBytes);
  char* at = key.data();
  for (const CubeState& c : s.cubes) {
    if (!c.alive) {
      at = std::fill_n(at, kCubeBytes, '\xff');
      continue;
    }
    const char bytes[kCubeBytes] = {c.cell.x, c.cell.y, c.cell.z, static_cast<char>(c.kind), static_cast<char>(c.origin),
                                    static_cast<char>(c.hasLabel ? c.label : -1),
                                    static_cast<char>(c.isEvent | c.isAnimation << 1 | c.canMove << 2)};
    std::memcpy(at, bytes, kCubeBytes);
    at += kCubeBytes;
  }
  const auto add = [&key](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  if (withPlayer) {
    add(s.cursor);
    add(s.selected);
    add(s.hover);
  }
  add(s.batch);
  add(s.isProceeding);
  add(s.cleanCount);
  add(s.tempCount);
  add(s.playerCanMove);
  if (withRandom) add(s.random.draws);
}

size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Boards kept for reuse once their pushes are played: a board is large, and taking fresh memory for
// every board reached costs more than the push that reached it.
class BoardPool {
 public:
  std::unique_ptr<BoardState> Copy(const BoardState& from) {
    std::unique_ptr<BoardState> board;
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        board = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!board) return std::make_unique<BoardState>(from);
    *board = from;
    return board;
  }
  void Return(std::unique_ptr<BoardState> board) {
    if (!board) return;
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(board));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<BoardState>> spare_;
};

struct Node {
  std::unique_ptr<BoardState> board;  // dropped once the node's pushes are played
  std::string key;
  int32_t parent = -1;
  std::vector<std::string> tokens;  // from the parent's board to this one
  Cost cost;
  int32_t pushes = 0;
  bool won = false;
};

// Where each board's node is, by its key: open addressing over the keys' hashes. Read by every
// thread while pushes are played, written only between.
class BoardIndex {
 public:
  // The node of that key, -1 for none.
  int32_t Find(std::string_view key, size_t hash, const std::vector<Node>& nodes) const {
    if (slots_.empty()) return -1;
    for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.node < 0) return -1;
      if (slot.hash == hash && nodes[static_cast<size_t>(slot.node)].key == key) return slot.node;
    }
  }
  // For a key not in the index.
  void Insert(size_t hash, int32_t node) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    Place({hash, node});
    ++size_;
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    size_t hash = 0;
    int32_t node = -1;
  };
  size_t Mask() const { return slots_.size() - 1; }
  void Place(Slot slot) {
    size_t at = slot.hash & Mask();
    while (slots_[at].node >= 0) at = (at + 1) & Mask();
    slots_[at] = slot;
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.node >= 0) Place(slot);
  }
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// One push played from a board: where it leads, or nothing.
struct Reached {
  bool played = false;  // a push was made at all
  std::unique_ptr<BoardState> board;  // none as well when the board is known at no higher cost
  // With the board: its key, and the tokens from the board pushed from.
  std::string key;
  size_t hash = 0;
  std::vector<std::string> tokens;
  bool won = false;
  bool lost = false;
};

class Push {
 public:
  // What the pushes serve. A search for the cheapest win tells boards apart by the player's cursor
  // and hold too, and needs no key of a board known already; a walk over every board reached counts
  // boards that differ only in the cursor and hold as one, and links each push to the board it reached.
  enum class Use { Solve, Explore };
  Push(const LevelRules& level, float dt, bool withRandom, BoardPool& pool, Use use = Use::Solve)
      : level_(level), dt_(dt), withRandom_(withRandom), pool_(pool), use_(use) {}

  // Whether a board of that key is known at that cost or less.
  using Known = std::function<bool(std::string_view key, size_t hash, Cost cost)>;

  using Pushes = std::array<Reached, kPushDirections.size()>;

  // Drop the cube held (unless it is the one), walk the cursor onto the cube and pick it up; then,
  // from there, each push and the wait for rest.
  Pushes Play(const BoardState& from, Cost cost, int cube, const Known& known) const {
    Pushes pushes;
    // Walked in the thread's own board and tokens; a cube held already is pushed from the board as it is.
    thread_local BoardState walked;
    thread_local std::vector<std::string> walk;
    walk.clear();
    const BoardState* picked = &from;
    if (from.selected != cube) {
      walked = from;
      WalkToAndPick(walked, cube, walk);
      if (walked.selected != cube) return pushes;  // the cube could not be picked up
      picked = &walked;
    }
    for (size_t d = 0; d < kPushDirections.size(); ++d) pushes[d] = PushFrom(*picked, cost, walk, d, known);
    return pushes;
  }

 private:
  // From the board `walk` led to from a board of `cost`, the push along kPushDirections[direction].
  Reached PushFrom(const BoardState& picked, Cost cost, const std::vector<std::string>& walk, size_t direction,
                   const Known& known) const {
    Reached reached;
    // Played in the thread's own board and key: most pushes lead to boards known already.
    thread_local BoardState played;
    thread_local std::string key;
    played = picked;
    BoardState& s = played;
    board_rules::MoveToNext(s, level_, kPushDirections[direction], nullptr);
    const bool started = board_rules::Pushing(s);
    reached.played = true;
    if (started && NothingMoves(s)) return reached;
    Frame(s, level_, dt_, nullptr);
    if (started) {
      const double end = s.time + kPushLimitSeconds;
      while (board_rules::Pushing(s)) {
        if (s.time >= end) return reached;
        Frame(s, level_, dt_, nullptr);
      }
      Frame(s, level_, dt_, nullptr);
    }
    const std::optional<int> waited = WaitForRest(s);
    if (!waited) return reached;
    const BoardState::Result outcome = Outcome(s);
    reached.lost = outcome == BoardState::Result::Lost;
    if (reached.lost) return reached;
    reached.won = outcome == BoardState::Result::Won;
    if (reached.won)
      key = "won";
    else
      WriteStateKey(s, withRandom_, key, use_ == Use::Solve);
    reached.hash = HashOf(key);
    const auto tokens = static_cast<int32_t>(walk.size()) + (*waited > 0 ? 2 : 1);
    const bool isKnown = known(key, reached.hash, {s.stepCount, cost.tokens + tokens});
    if (isKnown && use_ == Use::Solve) return reached;
    reached.key = key;
    if (isKnown) return reached;
    reached.tokens.reserve(static_cast<size_t>(tokens));
    reached.tokens = walk;
    reached.tokens.emplace_back(kPushDirectionNames[direction]);
    if (*waited > 0) reached.tokens.push_back(WaitToken(*waited, dt_));
    reached.board = pool_.Copy(s);
    return reached;
  }

 public:
  // The frames played until nothing moves and no effect is still to land; none when that takes too
  // long.
  std::optional<int> WaitForRest(BoardState& s) const {
    int frames = 0;
    const int limit = static_cast<int>(kRestLimitSeconds / dt_);
    while (!board_rules::AtRest(s)) {
      if (++frames > limit) return std::nullopt;
      Frame(s, level_, dt_, nullptr);
    }
    return frames;
  }

 private:
  void WalkToAndPick(BoardState& s, int cube, std::vector<std::string>& tokens) const {
    if (s.selected >= 0) Select(s, tokens);
    const glm::ivec3 target = s.cubes[static_cast<size_t>(cube)].cell.vec();
    const glm::ivec3 cursor = s.cursor.vec();
    for (int axis = 0; axis < 3; ++axis) {
      const int delta = target[axis] - cursor[axis];
      const size_t step = static_cast<size_t>(axis * 2 + (delta < 0));
      for (int k = 0; k < std::abs(delta); ++k) {
        board_rules::MoveToNext(s, level_, kPushDirections[step], nullptr);
        Frame(s, level_, dt_, nullptr);
        tokens.emplace_back(kPushDirectionNames[step]);
      }
    }
    Select(s, tokens);
  }

  void Select(BoardState& s, std::vector<std::string>& tokens) const {
    board_rules::SelectCube(s, level_, nullptr);
    Frame(s, level_, dt_, nullptr);
    tokens.emplace_back("select");
  }

  // A push in which no cube moves only counts a step (when the held cube is gold, rests off a
  // finishing point and no random cubes come with steps): the board it leads to is known already.
  bool NothingMoves(const BoardState& s) const {
    const CubeState& held = s.cubes[static_cast<size_t>(s.selected)];
    if (withRandom_ || held.stepCount > 0 || !s.waterCubes.empty()) return false;
    if (held.kind != CubeType::Gold && held.kind != CubeType::LimitGoldM) return false;
    if (s.KindAt(held.cell.vec()) == CubeType::FinishingPoint) return false;
    return std::all_of(s.woodCubes.begin(), s.woodCubes.end(), [&](int8_t w) {
      return !s.cubes[static_cast<size_t>(w)].alive || s.cubes[static_cast<size_t>(w)].stepCount == 0;
    });
  }

  // How the level stands once the batches left to judge are judged; judged on a copy, as the next
  // input's frames would judge them.
  BoardState::Result Outcome(const BoardState& board) const {
    if (!board.isProceeding && !board.isGameEnd) return BoardState::Result::Playing;
    BoardState s = board;
    for (int k = 0; k < kJudgeFrames && s.isProceeding && s.batch >= 0 && !s.isGameEnd; ++k) Frame(s, level_, dt_, nullptr);
    if (!s.isGameEnd) return BoardState::Result::Playing;
    const double end = s.time + kResultLimitSeconds;
    while (s.batch >= 0 && s.time < end) Frame(s, level_, dt_, nullptr);
    return s.result;
  }

  const LevelRules& level_;
  float dt_;
  bool withRandom_;
  BoardPool& pool_;
  Use use_;
};

// Threads kept for the whole search once it needs them, each running the same work alongside the
// caller.
class Workers {
 public:
  explicit Workers(size_t helpers) : helpers_(helpers) {}
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Runs `work` on the caller and on every thread that wakes before the caller is through it; returns
  // when all that took it up are through. The work shares itself out, so a thread that wakes late
  // (on a busy machine, often) would find none left: the caller does not wait for it.
  void Run(const std::function<void()>& work) {
    while (threads_.size() < helpers_) threads_.emplace_back([this] { Serve(); });
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      ++generation_;
      open_ = true;
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return inside_ == 0; });
  }

 private:
  void Serve() {
    uint64_t seen = 0;
    while (true) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      if (!open_) continue;
      ++inside_;
      const std::function<void()>* work = work_;
      lock.unlock();
      (*work)();
      lock.lock();
      if (--inside_ == 0) done_.notify_one();
    }
  }

  size_t helpers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* work_ = nullptr;
  uint64_t generation_ = 0;
  bool open_ = false;  // the caller is still at the work
  size_t inside_ = 0;  // threads at the work
  bool stopping_ = false;
};

class Search {
 public:
  Search(const LevelRules& level, const SolverLimits& limits)
      : level_(level), limits_(limits), push_(level, limits.dt, level.hasMoveRandom, pool_) {}

  SolverResult Run(const BoardState& start) {
    SolverResult result;
    const Clock::time_point begun = Clock::now();
    BoardState root = start;
    const std::optional<int> waited = push_.WaitForRest(root);
    if (!waited) return result;
    std::vector<std::string> opening;
    if (*waited > 0) opening.push_back(WaitToken(*waited, limits_.dt));
    std::string key;
    WriteStateKey(root, level_.hasMoveRandom, key);
    const size_t hash = HashOf(key);
    AddNode(std::make_unique<BoardState>(root), std::move(key), hash, -1, std::move(opening),
            {0, static_cast<int32_t>(*waited > 0)}, 0, false);
    const size_t threads = limits_.threads > 0 ? static_cast<size_t>(limits_.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
    // One thread plays the cheapest board alone; threads share the pushes of the cheapest few.
    const size_t jobsPerBatch = threads == 1 ? 1 : threads * kJobsPerThread;
    Workers workers(threads - 1);
    std::vector<int32_t> batch;
    while (!queue_.empty()) {
      if (limits_.cancel && limits_.cancel->load()) {
        result.cancelled = true;
        break;
      }
      if (limits_.maxStates > 0 && static_cast<int64_t>(index_.size()) >= limits_.maxStates) {
        result.statesCapped = true;
        break;
      }
      // The cheapest boards; a win among them stands once every cheaper board is played.
      batch.clear();
      size_t jobs = 0;
      while (!queue_.empty() && jobs < jobsPerBatch) {
        const auto [cost, id] = queue_.top();
        Node& node = nodes_[static_cast<size_t>(id)];
        if (node.cost != cost || !node.board) {
          queue_.pop();
          continue;
        }
        if (node.won) break;
        queue_.pop();
        batch.push_back(id);
        jobs += CubesToPush(node).size();
      }
      if (batch.empty()) {
        const int32_t id = queue_.top().second;
        result.tokens = Tokens(id);
        result.steps = nodes_[static_cast<size_t>(id)].cost.steps;
        break;
      }
      Expand(batch, workers);
      if (limits_.progress) {
        limits_.progress->statesSearched = static_cast<int64_t>(index_.size());
        limits_.progress->pushesDeep = nodes_[static_cast<size_t>(batch.back())].pushes;
      }
    }
    result.statesSearched = static_cast<int64_t>(index_.size());
    result.pushesPlayed = pushesPlayed_;
    result.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    return result;
  }

 private:
  using Entry = std::pair<Cost, int32_t>;

  struct Job {
    int32_t node;
    int cube;
    Push::Pushes pushes;
  };

  void AddNode(std::unique_ptr<BoardState> board, std::string key, size_t hash, int32_t parent,
               std::vector<std::string> tokens, Cost cost, int32_t pushes, bool won) {
    const int32_t found = index_.Find(key, hash, nodes_);
    if (found >= 0) {
      Node& known = nodes_[static_cast<size_t>(found)];
      if (!(cost < known.cost)) {
        pool_.Return(std::move(board));
        return;
      }
      pool_.Return(std::move(known.board));
      known = {std::move(board), std::move(known.key), parent, std::move(tokens), cost, pushes, won};
      queue_.emplace(cost, found);
      return;
    }
    const auto id = static_cast<int32_t>(nodes_.size());
    index_.Insert(hash, id);
    queue_.emplace(cost, id);
    nodes_.push_back({std::move(board), std::move(key), parent, std::move(tokens), cost, pushes, won});
  }

  // The cubes of a node's board to walk to and push: every movable one, unless its line is as long as
  // a line may be.
  FixedList<int8_t, BoardState::kMaxCubes> CubesToPush(const Node& node) const {
    FixedList<int8_t, BoardState::kMaxCubes> cubes;
    if (node.pushes >= limits_.maxPushes) return cubes;
    for (size_t i = 0; i < node.board->cubes.size(); ++i) {
      const CubeState& c = node.board->cubes[i];
      if (c.alive && c.canMove) cubes.push_back(static_cast<int8_t>(i));
    }
    return cubes;
  }

  void Expand(const std::vector<int32_t>& batch, Workers& workers) {
    std::vector<Job>& jobs = jobs_;
    jobs.clear();
    for (int32_t id : batch)
      for (int8_t cube : CubesToPush(nodes_[static_cast<size_t>(id)])) jobs.push_back({id, cube, {}});
    // The set of boards is only read while the pushes are played.
    const Push::Known known = [this](std::string_view key, size_t hash, Cost cost) {
      const int32_t found = index_.Find(key, hash, nodes_);
      return found >= 0 && !(cost < nodes_[static_cast<size_t>(found)].cost);
    };
    std::atomic<size_t> next{0};
    const auto work = [&] {
      for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
        Job& job = jobs[k];
        const Node& node = nodes_[static_cast<size_t>(job.node)];
        job.pushes = push_.Play(*node.board, node.cost, job.cube, known);
      }
    };
    // Waking the threads costs more than a few pushes.
    if (jobs.size() < kJobsWorthSharing)
      work();
    else
      workers.Run(std::function<void()>(work));
    // Played boards are done with, unless a cheaper line to one of them comes up below.
    for (int32_t id : batch) pool_.Return(std::move(nodes_[static_cast<size_t>(id)].board));
    // The boards are taken in the order a single thread would reach them.
    for (Job& job : jobs)
      for (Reached& reached : job.pushes) {
        if (reached.played) ++pushesPlayed_;
        if (!reached.board) continue;
        const Node& from = nodes_[static_cast<size_t>(job.node)];
        const Cost cost{reached.board->stepCount, from.cost.tokens + static_cast<int32_t>(reached.tokens.size())};
        const int32_t pushes = from.pushes + 1;
        AddNode(std::move(reached.board), std::move(reached.key), reached.hash, job.node, std::move(reached.tokens), cost,
                pushes, reached.won);
      }
  }

  std::vector<std::string> Tokens(int32_t id) const {
    std::vector<const Node*> path;
    for (int32_t at = id; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) path.push_back(&nodes_[static_cast<size_t>(at)]);
    std::vector<std::string> tokens;
    for (auto node = path.rbegin(); node != path.rend(); ++node)
      tokens.insert(tokens.end(), (*node)->tokens.begin(), (*node)->tokens.end());
    return tokens;
  }

  const LevelRules& level_;
  const SolverLimits& limits_;
  BoardPool pool_;  // before the pushes that take boards from it
  Push push_;
  std::vector<Node> nodes_;
  std::vector<Job> jobs_;  // of the boards being played, kept for their room
  BoardIndex index_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
  int64_t pushesPlayed_ = 0;
};


// Breadth first by pushes, a whole round of boards of one push count before the next, so the first
// round that reaches a board reaches it by the fewest pushes. Only the round under way keeps its
// boards whole.
class Exploration {
 public:
  Exploration(const LevelRules& level, const ExploreLimits& limits)
      : level_(level), limits_(limits), push_(level, limits.dt, level.hasMoveRandom, pool_, Push::Use::Explore) {}

  BoardGraph Run(const BoardState& start) {
    const Clock::time_point begun = Clock::now();
    BoardState root = start;
    if (push_.WaitForRest(root)) {
      std::vector<int32_t> round;
      std::string key;
      WriteStateKey(root, level_.hasMoveRandom, key, false);
      Add(std::make_unique<BoardState>(root), key, 0, -1, {}, round);
      const size_t threads = limits_.threads > 0 ? static_cast<size_t>(limits_.threads)
                                                 : std::max(1u, std::thread::hardware_concurrency());
      Workers workers(threads - 1);
      while (!round.empty() && !Stopped(begun) && !AtPushCap(round)) round = PlayRound(round, workers, begun);
    }
    graph_.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    return std::move(graph_);
  }

 private:
  struct Job {
    int32_t board;
    int cube;
    Push::Pushes pushes;
  };

  bool Stopped(Clock::time_point begun) {
    if (limits_.stopAtWin && graph_.fewestPushesToWin >= 0) return true;
    if (std::chrono::duration<double>(Clock::now() - begun).count() > limits_.timeLimitSeconds) graph_.timedOut = true;
    if (limits_.maxStates > 0 && static_cast<int64_t>(graph_.boards.size()) >= limits_.maxStates)
      graph_.statesCapped = true;
    return graph_.timedOut || graph_.statesCapped;
  }

  // A round's boards are all as many pushes from the start.
  bool AtPushCap(const std::vector<int32_t>& round) const {
    return limits_.maxPushes > 0 && graph_.boards[static_cast<size_t>(round.front())].pushes >= limits_.maxPushes;
  }

  static std::string PhaseKey(std::string key, int phase) {
    key.push_back(static_cast<char>(phase));
    return key;
  }

  // A new board, and the same board in each later phase it may move on to.
  int32_t Add(std::unique_ptr<BoardState> board, const std::string& key, int phase, int32_t parent,
              BoardGraph::Move via, std::vector<int32_t>& round) {
    const auto id = static_cast<int32_t>(graph_.boards.size());
    seen_.emplace(PhaseKey(key, phase), id);
    const int32_t pushes = parent < 0 ? 0 : graph_.boards[static_cast<size_t>(parent)].pushes + (via.cube >= 0);
    graph_.boards.push_back({pushes, static_cast<int8_t>(phase), parent, via, {}});
    round.push_back(id);
    if (static_cast<size_t>(phase) + 1 < limits_.phases.size()) {
      const BoardGraph::Move next{BoardGraph::kNextPhase, 0, 0};
      const int32_t later = Add(std::make_unique<BoardState>(*board), key, phase + 1, id, next, round);
      graph_.boards[static_cast<size_t>(id)].moves.push_back({BoardGraph::kNextPhase, 0, later});
    }
    boards_.resize(graph_.boards.size());
    boards_[static_cast<size_t>(id)] = std::move(board);
    return id;
  }

  bool MayPush(int phase, size_t cube) const {
    return limits_.phases.empty() || limits_.phases[static_cast<size_t>(phase)].test(cube);
  }

  // Plays the pushes of a round's boards, a share of them at a time, and gives the next round. The
  // share is the same on every machine, and the caps are looked at between shares, so a search cut
  // short by the cap of boards reaches the same boards whatever the threads.
  std::vector<int32_t> PlayRound(const std::vector<int32_t>& round, Workers& workers, Clock::time_point begun) {
    constexpr size_t share = 64;
    std::vector<int32_t> next;
    for (size_t from = 0; from < round.size(); from += share) {
      if (Stopped(begun)) break;
      std::vector<Job> jobs;
      for (size_t k = from; k < std::min(round.size(), from + share); ++k) {
        const int32_t id = round[k];
        const BoardState& board = *boards_[static_cast<size_t>(id)];
        for (size_t i = 0; i < board.cubes.size(); ++i)
          if (board.cubes[i].alive && board.cubes[i].canMove && MayPush(graph_.boards[static_cast<size_t>(id)].phase, i))
            jobs.push_back({id, static_cast<int>(i), {}});
      }
      Play(jobs, workers);
      for (size_t k = from; k < std::min(round.size(), from + share); ++k) {
        boards_[static_cast<size_t>(round[k])].reset();
        graph_.boards[static_cast<size_t>(round[k])].played = true;
      }
      for (Job& job : jobs) Take(job, next);
    }
    return next;
  }

  void Play(std::vector<Job>& jobs, Workers& workers) {
    // The set of boards is only read while the pushes are played.
    const auto known = [this](const std::string& key, int phase) { return seen_.contains(PhaseKey(key, phase)); };
    std::atomic<size_t> next{0};
    const std::function<void()> work = [&] {
      for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
        Job& job = jobs[k];
        const int phase = graph_.boards[static_cast<size_t>(job.board)].phase;
        job.pushes = push_.Play(*boards_[static_cast<size_t>(job.board)], {}, job.cube,
                                [&](std::string_view key, size_t, Cost) { return known(std::string(key), phase); });
      }
    };
    if (jobs.size() < kJobsWorthSharing)
      work();
    else
      workers.Run(work);
  }

  // What a board's pushes reached, in the order a single thread would reach it.
  void Take(Job& job, std::vector<int32_t>& next) {
    for (size_t d = 0; d < job.pushes.size(); ++d) {
      Reached& reached = job.pushes[d];
      if (reached.played) ++graph_.pushesPlayed;
      BoardGraph::Move move{static_cast<int8_t>(job.cube), static_cast<int8_t>(d), BoardGraph::kLost};
      const BoardGraph::Board& from = graph_.boards[static_cast<size_t>(job.board)];
      if (reached.won) {
        move.to = BoardGraph::kWon;
        if (graph_.fewestPushesToWin < 0) {
          graph_.fewestPushesToWin = from.pushes + 1;
          graph_.winningBoard = job.board;
        }
      } else if (reached.key.empty()) {
        if (!reached.lost) continue;  // nothing moved, or the push never came to rest
      } else if (const auto found = seen_.find(PhaseKey(reached.key, from.phase)); found != seen_.end()) {
        if (found->second == job.board) continue;
        move.to = found->second;
      } else {
        move.to = Add(std::move(reached.board), reached.key, from.phase, job.board, move, next);
      }
      graph_.boards[static_cast<size_t>(job.board)].moves.push_back(move);
    }
  }

  const LevelRules& level_;
  const ExploreLimits& limits_;
  BoardPool pool_;  // before push_, which holds it
  Push push_;
  BoardGraph graph_;
  std::vector<std::unique_ptr<BoardState>> boards_;  // by board, while its round is under way
  std::unordered_map<std::string, int32_t> seen_;    // board and phase to board
};
}  // namespace

std::string WaitToken(int frames, float dt) {
  for (int decimals = 2;; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double seconds = std::floor(frames * static_cast<double>(dt) * scale) / scale;
    const auto asFloat = static_cast<float>(seconds);
    const double played = std::ceil(static_cast<double>(asFloat) / dt - 1e-6);
    if (std::max(1.0, played) == frames || decimals > 9) return fmt::format("wait:{:.{}f}", seconds, decimals);
  }
}

SolverResult SolveBoard(const LevelRules& level, const BoardState& start, const SolverLimits& limits) {
  return Search(level, limits).Run(start);
}

BoardGraph ExploreBoards(const LevelRules& level, const BoardState& start, const ExploreLimits& limits) {
  return Exploration(level, limits).Run(start);
}

std::vector<bool> BoardGraph::Winnable(bool unplayedWinnable) const {
  std::vector<bool> winnable(boards.size(), false);
  std::vector<std::vector<int32_t>> reachedFrom(boards.size());
  std::vector<int32_t> open;
  for (size_t b = 0; b < boards.size(); ++b) {
    if (!boards[b].played && unplayedWinnable) {
      winnable[b] = true;
      open.push_back(static_cast<int32_t>(b));
    }
    for (const Move& move : boards[b].moves) {
      if (move.to >= 0) reachedFrom[static_cast<size_t>(move.to)].push_back(static_cast<int32_t>(b));
      if (move.to == kWon && !winnable[b]) {
        winnable[b] = true;
        open.push_back(static_cast<int32_t>(b));
      }
    }
  }
  while (!open.empty()) {
    const int32_t b = open.back();
    open.pop_back();
    for (int32_t from : reachedFrom[static_cast<size_t>(b)])
      if (!winnable[static_cast<size_t>(from)]) {
        winnable[static_cast<size_t>(from)] = true;
        open.push_back(from);
      }
  }
  return winnable;
}

std::vector<BoardGraph::Move> BoardGraph::ShortestWin() const {
  std::vector<Move> moves;
  if (winningBoard < 0) return moves;
  for (const Move& move : boards[static_cast<size_t>(winningBoard)].moves)
    if (move.to == kWon) {
      moves.push_back(move);
      break;
    }
  for (int32_t at = winningBoard; boards[static_cast<size_t>(at)].parent >= 0; at = boards[static_cast<size_t>(at)].parent) {
    Move via = boards[static_cast<size_t>(at)].via;
    via.to = at;
    moves.push_back(via);
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

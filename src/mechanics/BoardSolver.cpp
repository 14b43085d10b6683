#include "mechanics/BoardSolver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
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

struct Cost {
  int32_t steps = 0;
  int32_t tokens = 0;
  auto operator<=>(const Cost&) const = default;
};

// What tells boards apart: every cube's cell, kind, count and flags, the player's cursor and hold
// (unless `withPlayer` is false), the flow's progress, and the random source when the level draws
// random cubes.
std::string StateKey(const BoardState& s, bool withRandom, bool withPlayer = true) {
  std::string key;
  key.reserve(s.cubes.size() * 8 + 32);
  for (const CubeState& c : s.cubes) {
    if (!c.alive) {
      key.push_back('\xff');
      continue;
    }
    const char bytes[] = {c.cell.x, c.cell.y, c.cell.z, static_cast<char>(c.kind), static_cast<char>(c.origin),
                          static_cast<char>(c.hasLabel ? c.label : -1),
                          static_cast<char>(c.isEvent | c.isAnimation << 1 | c.canMove << 2)};
    key.append(bytes, sizeof bytes);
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
  return key;
}

struct Node {
  std::unique_ptr<BoardState> board;  // dropped once the node's pushes are played
  int32_t parent = -1;
  std::vector<std::string> tokens;  // from the parent's board to this one
  Cost cost;
  int32_t pushes = 0;
  bool won = false;
};

// One push played from a board: where it leads, or nothing.
struct Reached {
  bool played = false;  // a push was made at all
  std::unique_ptr<BoardState> board;  // none as well when the board is known at no higher cost
  std::string key;
  std::vector<std::string> tokens;
  bool won = false;
  bool lost = false;
};

class Push {
 public:
  // `withPlayer` false: boards that differ only in the player's cursor and hold are one board.
  Push(const LevelRules& level, float dt, bool withRandom, bool withPlayer = true)
      : level_(level), dt_(dt), withRandom_(withRandom), withPlayer_(withPlayer) {}

  using Pushes = std::array<Reached, kPushDirections.size()>;
  // Whether a board of that key is known at that cost or less.
  using Known = std::function<bool(const std::string& key, Cost cost)>;

  // Drop the cube held (unless it is the one), walk the cursor onto the cube and pick it up; then,
  // from there, each push and the wait for rest.
  Pushes Play(const BoardState& from, Cost cost, int cube, const Known& known) const {
    Pushes pushes;
    BoardState picked = from;
    std::vector<std::string> tokens;
    if (picked.selected != cube) {
      if (picked.selected >= 0) Select(picked, tokens);
      const glm::ivec3 target = picked.cubes[static_cast<size_t>(cube)].cell.vec();
      const glm::ivec3 cursor = picked.cursor.vec();
      for (int axis = 0; axis < 3; ++axis) {
        const int delta = target[axis] - cursor[axis];
        const size_t step = static_cast<size_t>(axis * 2 + (delta < 0));
        for (int k = 0; k < std::abs(delta); ++k) {
          board_rules::MoveToNext(picked, level_, kPushDirections[step], nullptr);
          Frame(picked, level_, dt_, nullptr);
          tokens.emplace_back(kPushDirectionNames[step]);
        }
      }
      Select(picked, tokens);
    }
    if (picked.selected != cube) return pushes;  // the cube could not be picked up
    for (size_t d = 0; d < kPushDirections.size(); ++d) pushes[d] = PushFrom(picked, cost, tokens, d, known);
    return pushes;
  }

 private:
  Reached PushFrom(const BoardState& picked, Cost cost, const std::vector<std::string>& tokens,
                   size_t direction, const Known& known) const {
    Reached reached;
    reached.tokens = tokens;
    // Played in the thread's own board: most pushes lead to boards known already.
    thread_local BoardState played;
    played = picked;
    BoardState& s = played;
    reached.tokens.emplace_back(kPushDirectionNames[direction]);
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
    if (!WaitForRest(s, reached.tokens)) return reached;
    const BoardState::Result outcome = Outcome(s);
    reached.lost = outcome == BoardState::Result::Lost;
    if (reached.lost) return reached;
    reached.won = outcome == BoardState::Result::Won;
    reached.key = reached.won ? std::string("won") : StateKey(s, withRandom_, withPlayer_);
    if (known(reached.key, {s.stepCount, cost.tokens + static_cast<int32_t>(reached.tokens.size())})) return reached;
    reached.board = std::make_unique<BoardState>(s);
    return reached;
  }

 public:
  // Frames (played as a wait token) until nothing moves and no effect is still to land.
  bool WaitForRest(BoardState& s, std::vector<std::string>& tokens) const {
    int frames = 0;
    const int limit = static_cast<int>(kRestLimitSeconds / dt_);
    while (!board_rules::AtRest(s)) {
      if (++frames > limit) return false;
      Frame(s, level_, dt_, nullptr);
    }
    if (frames > 0) tokens.push_back(WaitToken(frames, dt_));
    return true;
  }

 private:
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
  bool withPlayer_;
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

  // Runs `work` on every thread and on the caller; returns when all have finished it.
  void Run(const std::function<void()>& work) {
    while (threads_.size() < helpers_) threads_.emplace_back([this] { Serve(); });
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      ++generation_;
      busy_ = threads_.size();
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  void Serve() {
    uint64_t seen = 0;
    while (true) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      const std::function<void()>* work = work_;
      lock.unlock();
      (*work)();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  size_t helpers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* work_ = nullptr;
  uint64_t generation_ = 0;
  size_t busy_ = 0;
  bool stopping_ = false;
};

class Search {
 public:
  Search(const LevelRules& level, const SolverLimits& limits)
      : level_(level), limits_(limits), push_(level, limits.dt, level.hasMoveRandom) {}

  SolverResult Run(const BoardState& start) {
    SolverResult result;
    const Clock::time_point begun = Clock::now();
    BoardState root = start;
    std::vector<std::string> opening;
    if (!push_.WaitForRest(root, opening)) return result;
    AddNode(std::make_unique<BoardState>(root), StateKey(root, level_.hasMoveRandom), -1, opening, {0, static_cast<int32_t>(opening.size())}, 0, false);
    const size_t threads = limits_.threads > 0 ? static_cast<size_t>(limits_.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
    const size_t batchSize = threads == 1 ? 1 : threads * 8;
    Workers workers(threads - 1);
    while (!queue_.empty()) {
      if (limits_.cancel && limits_.cancel->load()) {
        result.cancelled = true;
        break;
      }
      if (std::chrono::duration<double>(Clock::now() - begun).count() > limits_.timeLimitSeconds) {
        result.timedOut = true;
        break;
      }
      if (limits_.maxStates > 0 && static_cast<int64_t>(seen_.size()) >= limits_.maxStates) {
        result.statesCapped = true;
        break;
      }
      // The cheapest boards; a win among them stands once every cheaper board is played.
      std::vector<int32_t> batch;
      while (!queue_.empty() && batch.size() < batchSize) {
        const auto [cost, id] = queue_.top();
        Node& node = nodes_[static_cast<size_t>(id)];
        if (node.cost != cost || !node.board) {
          queue_.pop();
          continue;
        }
        if (node.won) break;
        queue_.pop();
        batch.push_back(id);
      }
      if (batch.empty()) {
        const int32_t id = queue_.top().second;
        result.tokens = Tokens(id);
        result.steps = nodes_[static_cast<size_t>(id)].cost.steps;
        break;
      }
      Expand(batch, workers);
      if (limits_.progress) {
        limits_.progress->statesSearched = static_cast<int64_t>(seen_.size());
        limits_.progress->pushesDeep = nodes_[static_cast<size_t>(batch.back())].pushes;
      }
    }
    result.statesSearched = static_cast<int64_t>(seen_.size());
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

  void AddNode(std::unique_ptr<BoardState> board, std::string key, int32_t parent, std::vector<std::string> tokens,
               Cost cost, int32_t pushes, bool won) {
    auto [found, fresh] = seen_.try_emplace(std::move(key), static_cast<int32_t>(nodes_.size()));
    if (!fresh) {
      Node& known = nodes_[static_cast<size_t>(found->second)];
      if (!(cost < known.cost)) return;
      known = {std::move(board), parent, std::move(tokens), cost, pushes, won};
      queue_.emplace(cost, found->second);
      return;
    }
    queue_.emplace(cost, static_cast<int32_t>(nodes_.size()));
    nodes_.push_back({std::move(board), parent, std::move(tokens), cost, pushes, won});
  }

  void Expand(const std::vector<int32_t>& batch, Workers& workers) {
    std::vector<Job> jobs;
    for (int32_t id : batch) {
      const Node& node = nodes_[static_cast<size_t>(id)];
      if (node.pushes >= limits_.maxPushes) continue;
      for (size_t i = 0; i < node.board->cubes.size(); ++i) {
        const CubeState& c = node.board->cubes[i];
        if (!c.alive || !c.canMove) continue;
        jobs.push_back({id, static_cast<int>(i), {}});
      }
    }
    // The set of boards is only read while the pushes are played.
    const Push::Known known = [this](const std::string& key, Cost cost) {
      const auto found = seen_.find(key);
      return found != seen_.end() && !(cost < nodes_[static_cast<size_t>(found->second)].cost);
    };
    std::atomic<size_t> next{0};
    const std::function<void()> work = [&] {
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
      workers.Run(work);
    // Played boards are done with, unless a cheaper line to one of them comes up below.
    for (int32_t id : batch) nodes_[static_cast<size_t>(id)].board.reset();
    // The boards are taken in the order a single thread would reach them.
    for (Job& job : jobs)
      for (Reached& reached : job.pushes) {
        if (reached.played) ++pushesPlayed_;
        if (!reached.board) continue;
        const Node& from = nodes_[static_cast<size_t>(job.node)];
        const Cost cost{reached.board->stepCount, from.cost.tokens + static_cast<int32_t>(reached.tokens.size())};
        AddNode(std::move(reached.board), std::move(reached.key), job.node, std::move(reached.tokens), cost,
                from.pushes + 1, reached.won);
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
  Push push_;
  std::vector<Node> nodes_;
  std::unordered_map<std::string, int32_t> seen_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
  int64_t pushesPlayed_ = 0;
};


// Breadth first by pushes, a whole round of boards of one push count before the next, so the first
// round that reaches a board reaches it by the fewest pushes. Only the round under way keeps its
// boards whole.
class Exploration {
 public:
  Exploration(const LevelRules& level, const ExploreLimits& limits)
      : level_(level), limits_(limits), push_(level, limits.dt, level.hasMoveRandom, false) {}

  BoardGraph Run(const BoardState& start) {
    const Clock::time_point begun = Clock::now();
    BoardState root = start;
    std::vector<std::string> opening;
    if (push_.WaitForRest(root, opening)) {
      std::vector<int32_t> round;
      Add(std::make_unique<BoardState>(root), StateKey(root, level_.hasMoveRandom, false), 0, -1, {}, round);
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
                                [&](const std::string& key, Cost) { return known(key, phase); });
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

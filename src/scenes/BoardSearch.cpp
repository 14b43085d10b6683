#include "scenes/BoardSearch.h"

#include <array>
#include <chrono>
#include <cmath>
#include <queue>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/FollowCamera.h"
#include "presentation/CameraPosition.h"
#include "scenes/BoardSnapshot.h"
#include "scenes/ReplaySandbox.h"
#include "scenes/ReplaySession.h"
#include "scenes/RunRecorder.h"
#include "scenes/UndoHistory.h"
#include "tasks/TaskManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kRestLimitSeconds = 30.0f;
constexpr int kJudgeFrames = 8;  // each batch passed is judged a frame after the one before
constexpr float kResultLimitSeconds = 2.0f;

struct Direction {
  const char* name;
  glm::ivec3 d;
};
constexpr std::array<Direction, 6> kDirections{{
    {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}}, {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}},
}};

struct Cost {
  int32_t steps = 0;
  int32_t tokens = 0;
  auto operator<=>(const Cost&) const = default;
};

struct Node {
  BoardSnapshot board;
  int32_t parent = -1;
  std::vector<std::string> tokens;  // from the parent's board to this one
  Cost cost;
  int32_t pushes = 0;
  bool won = false;
};

// A script of tokens, as text and as the inputs the session applies.
struct Script {
  std::vector<std::string> text;
  std::vector<ReplayToken> tokens;

  void Add(std::string word) {
    std::string error;
    std::optional<std::vector<ReplayToken>> parsed = ParseReplayTokens(word, error);
    if (parsed) tokens.insert(tokens.end(), parsed->begin(), parsed->end());
    text.push_back(std::move(word));
  }
};

// The shortest text of a wait that the session plays as exactly `frames` frames of `dt`.
std::string WaitToken(int frames, float dt) {
  for (int decimals = 2;; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double seconds = std::floor(frames * static_cast<double>(dt) * scale) / scale;
    const auto asFloat = static_cast<float>(seconds);
    const double played = std::ceil(static_cast<double>(asFloat) / dt - 1e-6);
    if (std::max(1.0, played) == frames || decimals > 9) return fmt::format("wait:{:.{}f}", seconds, decimals);
  }
}

// What tells boards apart: every cube's cell, kind, count, flags and group, the flow's progress, and
// the random generator when the level draws random cubes.
std::string StateKey(const BoardSnapshot& s, bool withRandom) {
  std::vector<std::tuple<int, int, int, int, int, std::string, bool, bool, std::string>> cubes;
  for (const BoardSnapshot::CubeState& c : s.cubes()) {
    const glm::ivec3 cell = CellOf(c.position);
    cubes.emplace_back(cell.x, cell.y, cell.z, static_cast<int>(c.cubeType), static_cast<int>(c.originType), c.label,
                       c.isEvent, c.isAnimation, c.cubeData.CubeGroupName);
  }
  std::sort(cubes.begin(), cubes.end());
  std::string key;
  for (const auto& [x, y, z, kind, origin, label, isEvent, isAnimation, group] : cubes)
    key += fmt::format("{},{},{},{},{},{},{}{},{};", x, y, z, kind, origin, label, isEvent, isAnimation, group);
  const BoardSnapshot::TaskState& t = s.tasks();
  key += fmt::format("|{}|{}|{}|{}|{}|{}|", static_cast<const void*>(t.proceedingBatch.get()), t.currentLayer,
                     t.lastPopIndex, t.cleanCount, t.isProceeding, t.tempCount);
  for (const TimelineData& loop : t.taskStack) key += fmt::format("{}:{},", loop.listIndex, loop.loopCount);
  for (int32_t target : t.targets) key += fmt::format("{},", target);
  if (withRandom) key += fmt::format("|{}", PlayState::instance->stepCount);
  return key;
}

// What one board kept by the search takes, near enough: its node with its cubes, their texts and
// filled cells, the key it is known by, and the bookkeeping of the map and the queue.
int64_t StateBytes(const Node& node, const std::string& key) {
  size_t bytes = sizeof(Node) + 2 * key.capacity() + 128;
  for (const BoardSnapshot::CubeState& cube : node.board.cubes())
    bytes += sizeof(cube) + sizeof(OccupancyGrid::Filled) + cube.label.capacity() +
             cube.cubeData.CubeGroupName.capacity();
  for (const std::string& token : node.tokens) bytes += sizeof(token) + token.capacity();
  return static_cast<int64_t>(bytes);
}

bool DrawsRandomCubes() {
  const DataManager* data = DataManager::instance.get();
  if (!data) return false;
  for (const auto& event : data->batchFlow.GlobalEventList)
    if (event && event->eventName == EventName::MoveRandom) return true;
  return false;
}

class Search {
 public:
  Search(const SearchLimits& limits, const ReplayOptions& replay, std::string levelText)
      : limits_(limits), replay_(replay), session_(replay_, std::move(levelText)) {}

  SearchResult Run() {
    SearchResult result;
    const Clock::time_point start = Clock::now();
    result.loaded = session_.StartLevel();
    if (!result.loaded) {
      result.error = "the level did not start";
      return result;
    }
    withRandom_ = DrawsRandomCubes();
    PlayUnseen();
    Script opening;
    if (!WaitForRest(opening)) {
      result.error = "the level never came to rest";
      return result;
    }
    std::optional<BoardSnapshot> root = BoardSnapshot::Capture();
    if (!root) {
      result.error = "the level has no board";
      return result;
    }
    Node first{std::move(*root), -1, opening.text, {0, static_cast<int32_t>(opening.text.size())}, 0, false};
    result.stateCap = limits_.maxStates.value_or(
        std::max<int64_t>(1, kSearchMemoryBytes / StateBytes(first, StateKey(first.board, withRandom_))));
    AddNode(std::move(first));
    while (!queue_.empty()) {
      if (std::chrono::duration<double>(Clock::now() - start).count() > limits_.timeLimitSeconds) {
        result.timedOut = true;
        break;
      }
      const auto [cost, id] = queue_.top();
      queue_.pop();
      if (nodes_[static_cast<size_t>(id)].cost != cost) continue;
      if (nodes_[static_cast<size_t>(id)].won) {
        result.tokens = Tokens(id);
        result.steps = cost.steps;
        break;
      }
      if (static_cast<int64_t>(seen_.size()) >= result.stateCap) {
        result.outOfStates = true;
        break;
      }
      Expand(id);
    }
    result.statesSearched = static_cast<int64_t>(seen_.size());
    result.pushesPlayed = pushesPlayed_;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  }

 private:
  using Entry = std::pair<Cost, int32_t>;

  void AddNode(Node node) {
    std::string key = StateKey(node.board, withRandom_);
    if (node.won) key = "won";
    auto [found, fresh] = seen_.try_emplace(std::move(key), static_cast<int32_t>(nodes_.size()));
    if (!fresh) {
      Node& known = nodes_[static_cast<size_t>(found->second)];
      if (!(node.cost < known.cost)) return;
      const Cost cost = node.cost;
      known = std::move(node);
      queue_.emplace(cost, found->second);
      return;
    }
    queue_.emplace(node.cost, static_cast<int32_t>(nodes_.size()));
    nodes_.push_back(std::move(node));
  }

  void Expand(int32_t id) {
    if (nodes_[static_cast<size_t>(id)].pushes >= limits_.maxPushes) return;
    const size_t cubes = nodes_[static_cast<size_t>(id)].board.cubes().size();
    for (size_t i = 0; i < cubes; ++i)
      for (const Direction& direction : kDirections) {
        BoardSnapshot& board = nodes_[static_cast<size_t>(id)].board;
        board.Restore(true);
        const Cube* cube = board.cubes()[i].object.get();
        if (!cube || !cube->canMove) break;
        Try(id, static_cast<int32_t>(i), direction);
      }
  }

  // Plays the push of cube i from node id's board and records the board it leads to.
  void Try(int32_t id, int32_t i, const Direction& direction) {
    const Node& from = nodes_[static_cast<size_t>(id)];
    Script script = PushScript(from.board, i, direction);
    CubeController* controller = ReplaySession::Controller();
    const Cube* cube = from.board.cubes()[static_cast<size_t>(i)].object.get();
    // Cursor steps are played in one frame: only where the cursor ends matters to what it picks up.
    bool walked = false;
    for (size_t k = 0; k + 1 < script.tokens.size(); ++k) {
      const ReplayToken& token = script.tokens[k];
      if (token.kind == ReplayToken::Kind::Move && controller) {
        controller->MoveToNext(token.direction.x, token.direction.y, token.direction.z);
        walked = true;
        continue;
      }
      if (walked) session_.Frame();
      walked = false;
      std::string error;
      session_.Apply(token, error);
    }
    if (!controller || controller->SelectedCube() != cube) return;  // the cube could not be picked up
    const bool started = session_.StartPush(direction.d);
    ++pushesPlayed_;
    if (started && NothingMoves()) return;
    if (!session_.FinishPush(started)) return;
    if (!WaitForRest(script)) return;
    std::optional<BoardSnapshot> board = BoardSnapshot::Capture();
    if (!board) return;
    const Cost cost{PlayState::instance->stepCount, from.cost.tokens + static_cast<int32_t>(script.text.size())};
    const int32_t pushes = from.pushes + 1;
    const std::string outcome = Outcome();
    if (outcome == "lost") return;
    AddNode({std::move(*board), id, std::move(script.text), cost, pushes, outcome == "won"});
  }

  // The search puts boards back itself, so a history of its pushes, or a run of them, would only grow; and nobody
  // watches it, so the camera and its wall fading stand still.
  void PlayUnseen() {
    if (CubeController* controller = ReplaySession::Controller()) {
      controller->onPushStarting = nullptr;
      if (auto* undo = controller->gameObject().GetComponent<UndoHistory>()) undo->SetEnabled(false);
      if (auto* recorder = controller->gameObject().GetComponent<RunRecorder>()) recorder->SetEnabled(false);
    }
    if (auto* walls = session_.world().FindComponent<CameraPosition>()) walls->SetEnabled(false);
    if (auto* rig = session_.world().FindComponent<engine::FollowCamera>()) rig->SetEnabled(false);
  }

  // A push in which no cube moves only counts a step (when the held cube is gold, rests off a
  // finishing point and no random cubes come with steps): the board it leads to is known already.
  bool NothingMoves() const {
    const PlayState& play = *PlayState::instance;
    const Cube* held = ReplaySession::Controller()->SelectedCube();
    const DataManager* data = DataManager::instance.get();
    if (withRandom_ || !held || !data || !held->movePrediction.empty() || !play.WaterCubes.empty()) return false;
    if (held->cubeType != CubeType::Gold && held->cubeType != CubeType::LimitGoldM) return false;
    if (data->cubeTypeArrayCopy.Get(CellOf(held->gameObject().position())) == CubeType::FinishingPoint) return false;
    return std::all_of(play.WoodCubes.begin(), play.WoodCubes.end(),
                       [](const engine::Handle<Cube>& wood) { return !wood || wood->movePrediction.empty(); });
  }

  // Drop the cube held (unless it is the one), walk the cursor onto the cube, pick it up, push.
  static Script PushScript(const BoardSnapshot& board, int32_t i, const Direction& direction) {
    Script script;
    if (board.selected() != i) {
      if (board.selected() >= 0) script.Add("select");
      const glm::ivec3 target = CellOf(board.cubes()[static_cast<size_t>(i)].position);
      const glm::ivec3 cursor(glm::round(board.cursor()));
      for (int axis = 0; axis < 3; ++axis) {
        const int delta = target[axis] - cursor[axis];
        for (int k = 0; k < std::abs(delta); ++k) script.Add(kDirections[static_cast<size_t>(axis * 2 + (delta < 0))].name);
      }
      script.Add("select");
    }
    script.Add(direction.name);
    return script;
  }

  // Frames (played as a wait token) until no timed effect runs.
  bool WaitForRest(Script& script) {
    int frames = 0;
    const int limit = static_cast<int>(kRestLimitSeconds / replay_.dt);
    while (!session_.AtRest()) {
      if (++frames > limit) return false;
      session_.Frame();
    }
    if (frames > 0) script.text.push_back(WaitToken(frames, replay_.dt));
    return true;
  }

  // How the level stands once the batches left to judge are judged: "won", "lost" or "playing".
  // Judging goes on past the board recorded for the search, so the push is played again by the
  // next expansion from a restored board.
  std::string Outcome() {
    TaskManager* tasks = TaskManager::instance.get();
    for (int k = 0; k < kJudgeFrames && tasks && tasks->isProceeding && tasks->proceedingBatch && !tasks->isGameEnd; ++k)
      session_.Frame();
    if (!tasks || !tasks->isGameEnd) return "playing";
    session_.world().RunUntil(ReplaySession::ResultShown, kResultLimitSeconds, replay_.dt);
    return ReplaySession::Result();
  }

  std::vector<std::string> Tokens(int32_t id) const {
    std::vector<const Node*> path;
    for (int32_t at = id; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) path.push_back(&nodes_[static_cast<size_t>(at)]);
    std::vector<std::string> tokens;
    for (auto node = path.rbegin(); node != path.rend(); ++node)
      tokens.insert(tokens.end(), (*node)->tokens.begin(), (*node)->tokens.end());
    return tokens;
  }

  const SearchLimits& limits_;
  const ReplayOptions& replay_;
  ReplaySession session_;
  bool withRandom_ = false;
  std::vector<Node> nodes_;
  std::unordered_map<std::string, int32_t> seen_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
  int64_t pushesPlayed_ = 0;
};

}  // namespace

SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay) {
  ReplaySandbox sandbox;
  if (!sandbox.ready()) {
    SearchResult result;
    result.error = sandbox.error();
    return result;
  }
  ReplaySession::ResetProcessState(replay);
  Search search(limits, replay, levelText);
  return search.Run();
}

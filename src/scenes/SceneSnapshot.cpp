/*
 * Copies the live board into plain values and writes them back, either into the scene or into a
 * level record with a saved play. Capture gives each cube an index, and the selection, cell
 * bindings, wood and water lists and effects refer to cubes by that index, so the references
 * outlive the cube objects. Restore brings the cubes back first, since the later steps turn
 * indices into live cubes through CubeOf. ToLevel renumbers the indices to the cubes' places in
 * the level's groups, and TakeSavedPlay reads those numbers back over a snapshot of the freshly
 * loaded level.
 */
#include "scenes/SceneSnapshot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_set>

#include <glm/common.hpp>

#include "data/CubePrototypes.h"
#include "data/DataManager.h"
#include "scenes/ObjectManager.h"
#include "events/EventManager.h"
#include "events/PortalDetector.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"

namespace {

// Null when the board, the player or its component is absent. Capture and Restore test for that
// before they touch anything; RestoreController relies on their having done so.
CubeController* Controller() {
  ObjectManager* objects = ObjectManager::instance.get();
  engine::GameObject* player = objects ? objects->Player.get() : nullptr;
  return player ? player->GetComponent<CubeController>() : nullptr;
}

// Every cube of the board: the level's, group by group, then those made during play. Cubes are
// children of their group or of the container of cubes made in play, never deeper.
std::vector<std::pair<Cube*, bool>> BoardCubes(const ObjectManager& objects) {
  std::vector<std::pair<Cube*, bool>> cubes;
  // The order in which cubes are taken here becomes their index in a snapshot, so cubes made in
  // play come after the level's own.
  auto take = [&](const engine::GameObject& holder, bool madeInPlay) {
    for (const engine::GameObject* member : holder.children())
      if (Cube* cube = member->GetComponent<Cube>()) cubes.emplace_back(cube, madeInPlay);
  };
  if (objects.CubeParent)
    for (const engine::GameObject* group : objects.CubeParent->children()) take(*group, false);
  if (objects.CubeCloneParent) take(*objects.CubeCloneParent, true);
  return cubes;
}

// Every cell condition of the flow, batch by batch in flow order.
void ForEachCondition(const BatchFlow& flow, const std::function<void(CubeDataInfo&)>& visit) {
  auto batch = [&](const std::shared_ptr<BatchData>& b) {
    if (!b) return;
    for (const auto& content : b->batchContentList)
      if (content)
        for (CubeDataInfo& info : content->cubeInfoList) visit(info);
  };
  batch(flow.startBatch);
  for (const auto& b : flow.midBatch) batch(b);
  batch(flow.endBatch);
}

// Kind definitions by kind, read once: putting boards back remakes and re-kinds cubes often.
std::optional<ScriptableCube> Definition(CubeType kind) {
  // The first result for a kind is kept for the life of the process, so a load that gave nothing
  // is not tried again.
  static std::map<CubeType, std::optional<ScriptableCube>> known;
  auto found = known.find(kind);
  if (found == known.end()) found = known.emplace(kind, LoadCubePrototype(kind)).first;
  return found->second;
}

// The whole label must be a number: "12" gives 12, while "12x", an empty label or a value too
// large for 32 bits gives `otherwise`.
int32_t LabelCount(const std::string& label, int32_t otherwise) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), value);
  return ec == std::errc() && end == label.data() + label.size() ? value : otherwise;
}

}  // namespace

std::optional<SceneSnapshot> SceneSnapshot::Capture() {
  DataManager* data = DataManager::instance.get();
  ObjectManager* objects = ObjectManager::instance.get();
  TaskManager* tasks = TaskManager::instance.get();
  CubeController* controller = Controller();
  if (!data || !objects || !tasks || !controller || !PlayState::instance) return std::nullopt;

  std::optional<SceneSnapshot> taken(std::in_place);
  SceneSnapshot& s = *taken;
  const std::vector<std::pair<Cube*, bool>> cubes = BoardCubes(*objects);
  std::vector<std::pair<const Cube*, int32_t>> index;  // by cube, for the few look-ups below
  index.reserve(cubes.size());
  s.cubes_.reserve(cubes.size());
  for (auto [cube, madeInPlay] : cubes) {
    // The size before the append is the index of the state added on the next line.
    index.emplace_back(cube, static_cast<int32_t>(s.cubes_.size()));
    CubeState& c = s.cubes_.emplace_back();
    c.object = cube;
    c.madeInPlay = madeInPlay;
    c.position = cube->gameObject().position();
    c.cubeType = cube->cubeType;
    c.originType = cube->originType;
    c.cubeData = cube->cubeData;
    c.portalIndex = cube->portal_index;
    c.isEvent = cube->isEvent;
    c.isAnimation = cube->isAnimation;
    c.moveNum = cube->moveNum;
    c.label = cube->CountText();
    c.labelShown = cube->CountShown();
  }
  // std::less orders pointers to unrelated objects consistently, which a plain < does not promise.
  // The sort and the binary search must share this order.
  auto byCube = [](const auto& a, const auto& b) { return std::less<const Cube*>()(a.first, b.first); };
  std::sort(index.begin(), index.end(), byCube);
  // A null object, or one without a Cube, makes `cube` null; no entry holds null, so the search
  // ends in -1. So does a cube that is not on the board.
  auto indexOf = [&](const engine::GameObject* object) {
    const Cube* cube = object ? object->GetComponent<Cube>() : nullptr;
    auto found = std::lower_bound(index.begin(), index.end(), std::pair<const Cube*, int32_t>(cube, 0), byCube);
    return found == index.end() || found->first != cube ? -1 : found->second;
  };

  s.tasks_.proceedingBatch = tasks->proceedingBatch;
  s.tasks_.taskStack = tasks->taskStack;
  s.tasks_.currentLayer = tasks->currentLayer;
  s.tasks_.lastPopIndex = tasks->lastPopIndex;
  s.tasks_.cleanCount = tasks->cleanCount;
  s.tasks_.isProceeding = tasks->isProceeding;
  s.tasks_.isGameEnd = tasks->isGameEnd;
  s.tasks_.tempCount = tasks->tempCount;
  s.tasks_.timer = tasks->Timer;
  // A condition with no target still adds a -1. RestoreTasks pairs conditions with targets by
  // position alone, so leaving one out would shift every binding after it.
  ForEachCondition(data->batchFlow, [&](CubeDataInfo& info) { s.tasks_.targets.push_back(indexOf(info.targetObject.get())); });

  s.grid_ = data->cubeTypeArrayCopy();
  s.stepCount_ = PlayState::instance->stepCount;
  s.playerCanMove = PlayState::instance->PlayerCanMove;
  s.cursor_ = controller->gameObject().position();
  s.selected_ = indexOf(controller->nowSelectCube.get());
  s.hover_ = indexOf(controller->hoverCube.get());
  s.selectedGroup_ = PlayState::instance->nowSelectCubeGroup;
  for (const auto& wood : PlayState::instance->WoodCubes)
    if (wood) s.woodCubes_.push_back(indexOf(&wood->gameObject()));
  for (const auto& water : PlayState::instance->WaterCubes)
    if (water) s.waterCubes_.push_back(indexOf(&water->gameObject()));
  if (EventManager::instance) {
    // Effects are due at a moment of the world clock, which goes on running after the capture, so
    // the time left is kept instead: due at 12.5 with the clock at 12.0 is stored as 0.5 s. The
    // subtraction is done before narrowing to float, so a long-running clock costs no precision.
    const double now = EventManager::instance->world().time.time;
    for (const EventManager::PendingEffect& effect : EventManager::instance->PendingEffects())
      s.effects_.push_back({effect.kind, effect.cube ? indexOf(&effect.cube->gameObject()) : -1,
                            effect.source, static_cast<float>(effect.landsAt - now)});
  }
  s.random_ = engine::Random::State();
  return taken;
}

// The order matters: running effects are stopped, cubes are put back or remade, leftover cubes are
// removed, and only then are tasks, controller and effects tied to cubes by index. The
// missing-board test comes before the first change, so false means the scene was not touched.
bool SceneSnapshot::Restore(bool withClock) {
  DataManager* data = DataManager::instance.get();
  ObjectManager* objects = ObjectManager::instance.get();
  TaskManager* tasks = TaskManager::instance.get();
  CubeController* controller = Controller();
  if (!data || !objects || !tasks || !controller || !PlayState::instance) return false;

  // Effects under way belong to the board being replaced and would otherwise land on the restored
  // one. RestoreEffects starts the captured ones afresh further down.
  if (EventManager::instance) EventManager::instance->StopAllRoutines();
  objects->CleanAllFragments();
  std::unordered_set<const Cube*> kept;
  for (CubeState& state : cubes_) {
    Cube* cube = LiveCube(state);
    // A cube that can be neither found nor remade is left out. Its state keeps its place in
    // cubes_, so the other indices still hold, and CubeOf gives null for it.
    if (!cube) continue;
    PutBack(state, *cube);
    // Remade cubes are noted as well; without this the sweep below would destroy them as cubes
    // made since the capture.
    kept.insert(cube);
  }
  for (auto [cube, madeInPlay] : BoardCubes(*objects))
    if (!kept.contains(cube)) objects->world().Destroy(&cube->gameObject());
  // The next physics step tells the cursor and the portal exits what stands in them now.
  for (CubeState& state : cubes_)
    if (Cube* cube = state.object.get(); cube && cube->portalCollider)
      if (auto* detector = cube->portalCollider->GetComponent<PortalDetector>()) detector->collideObject.reset();
  objects->world().physics.ForgetContacts();

  data->cubeTypeArrayCopy() = grid_;
  PlayState::instance->stepCount = stepCount_;
  PlayState::instance->PlayerCanMove = playerCanMove;
  // The push these flags stood for is gone with its motions. Left set, staticPredict would have
  // the board still count as being pushed.
  PlayState::instance->staticPredict = false;
  PlayState::instance->dynamicPredict = false;
  RestoreTasks(withClock);
  RestoreController();
  RestoreEffects();
  // Put back after the steps above, so that any numbers they drew do not shift the sequence the
  // board goes on with.
  if (random_) engine::Random::Restore(random_);
  if (MenuController::instance) MenuController::instance->UpdateStepCountUi();
  return true;
}

// The remade cube is stored in its state, so later CubeOf calls, and later restores of this same
// snapshot, find the new object and do not make another.
Cube* SceneSnapshot::LiveCube(CubeState& state) const {
  if (state.object) return state.object.get();
  state.object = RemakeCube(state);
  return state.object.get();
}

// Builds only the object, its kind, its parent and its turn. Counters, flags and label are written
// by PutBack, which Restore calls on the result straight away. Null when the template or the
// kind's definition cannot be loaded.
Cube* SceneSnapshot::RemakeCube(CubeState& state) const {
  ObjectManager& objects = *ObjectManager::instance;
  engine::World& world = objects.world();
  const engine::Template* source = engine::Resources::LoadTemplate(objects.cubeTemplate);
  std::optional<ScriptableCube> definition = Definition(state.cubeType);
  if (!source || !definition) return nullptr;
  engine::GameObject* copy = world.Instantiate(*source, state.position, engine::Quat(1, 0, 0, 0));
  Cube* cube = copy->GetComponent<Cube>();
  // The copy is already in the world at this point, so it has to be destroyed here or it would
  // stay on the board as an object no snapshot knows.
  if (!cube) {
    world.Destroy(copy);
    return nullptr;
  }
  cube->LoadFromCubePrototype(*definition, state.portalIndex, false);
  engine::GameObject* parent = objects.CubeCloneParent.get();
  // A level cube goes back under the group named in its record, and the group object is made anew
  // if it is gone. A cube made in play, or any cube when there is no CubeParent, goes under the
  // clone container.
  if (!state.madeInPlay && objects.CubeParent) {
    const std::vector<engine::GameObject*> groups = objects.CubeParent->children();
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const engine::GameObject* g) { return g->name == state.cubeData.CubeGroupName; });
    parent = group != groups.end() ? *group : world.CreateObject(state.cubeData.CubeGroupName, objects.CubeParent.get());
  }
  copy->SetParent(parent);
  objects.CubeSpin(copy, static_cast<CubeDirection>(state.cubeData.cubeDirection));
  return cube;
}

void SceneSnapshot::PutBack(CubeState& state, Cube& cube) const {
  engine::World& world = cube.world();
  // A motion still running would carry the cube away from the position set below.
  world.tweens.StopAll(cube.gameObject());
  // Loading a kind is skipped when the cube already has the right kind and portal index, which
  // leaves its present look in place.
  if (cube.cubeType != state.cubeType || cube.portal_index != state.portalIndex) {
    if (std::optional<ScriptableCube> definition = Definition(state.cubeType)) {
      // Loading a kind switches nothing off: grime washed into a trap would go on firing.
      cube.DropPartsNotOf(state.cubeType);
      cube.LoadFromCubePrototype(*definition, state.portalIndex, true);
      if (ObjectManager::instance)
        ObjectManager::instance->CubeSpin(&cube.gameObject(), static_cast<CubeDirection>(state.cubeData.cubeDirection));
    }
  }
  // The look a wash was fading out.
  if (cube.prototypeCube_old && cube.prototypeCube_old != cube.prototypeCube) world.Destroy(cube.prototypeCube_old.get());
  // Written whether or not a kind was loaded, and after the loading, so the captured values have
  // the last word over whatever the definition brought.
  cube.gameObject().SetPosition(state.position);
  cube.cubeType = state.cubeType;
  cube.originType = state.originType;
  cube.cubeData = state.cubeData;
  cube.portal_index = state.portalIndex;
  cube.isEvent = state.isEvent;
  cube.isAnimation = state.isAnimation;
  cube.moveNum = state.moveNum;
  // Left over from an interrupted push. They are not captured, so they are emptied instead of
  // being put back.
  cube.movePrediction.clear();
  cube.eventTypes.clear();
  cube.moveDone = false;
  cube.RefreshPriority();
  cube.WriteCount(state.label);
  cube.ShowCount(state.labelShown);
}

// Null for -1, for an index past the end, and for a cube that no longer exists, so callers need a
// single test.
Cube* SceneSnapshot::CubeOf(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < cubes_.size() ? cubes_[static_cast<size_t>(index)].object.get()
                                                                   : nullptr;
}

void SceneSnapshot::RestoreTasks(bool withClock) const {
  TaskManager& tasks = *TaskManager::instance;
  // A snapshot from before the level's end must not have the ending's routine finish on it. One
  // taken after the end leaves that routine running.
  if (!tasks_.isGameEnd) tasks.StopRoutine("StopTask");
  tasks.proceedingBatch = tasks_.proceedingBatch;
  tasks.taskStack = tasks_.taskStack;
  tasks.currentLayer = tasks_.currentLayer;
  tasks.lastPopIndex = tasks_.lastPopIndex;
  tasks.cleanCount = tasks_.cleanCount;
  tasks.isProceeding = tasks_.isProceeding;
  tasks.isGameEnd = tasks_.isGameEnd;
  tasks.tempCount = tasks_.tempCount;
  // Without the clock, a board taken at 30 s and put back at 42 s goes on from 42.
  if (withClock) tasks.Timer = tasks_.timer;
  // Counts conditions in the same walk Capture made, so the k-th condition gets the k-th target. A
  // condition beyond the list is unbound.
  size_t k = 0;
  ForEachCondition(DataManager::instance->batchFlow, [&](CubeDataInfo& info) {
    Cube* cube = k < tasks_.targets.size() ? CubeOf(tasks_.targets[k]) : nullptr;
    info.targetObject = cube ? &cube->gameObject() : nullptr;
    ++k;
  });
}

void SceneSnapshot::RestoreController() const {
  CubeController& controller = *Controller();
  engine::World& world = controller.world();
  world.tweens.StopAll(controller.gameObject());
  // The cursor's motion has just been stopped part-way, so the stepper's progress is cleared with
  // it; otherwise the next step would start from the counts of the broken-off one.
  controller.stepper.isTweenMoving = false;
  controller.stepper._completedMoves = 0;
  controller.stepper.predictTimer = 0.0f;
  controller.stepper.moveDoneSum = 0;
  controller.gameObject().SetPosition(cursor_);
  PlayState::instance->PlayerPosition = cursor_;
  Cube* selected = CubeOf(selected_);
  controller.nowSelectCube = selected ? &selected->gameObject() : nullptr;
  Cube* hover = CubeOf(hover_);
  controller.hoverCube = hover ? &hover->gameObject() : nullptr;
  // The group is held only together with a selected cube; if that cube could not be brought back,
  // the selection is empty as a whole.
  PlayState::instance->nowSelectCubeGroup = selected ? selectedGroup_ : nullptr;
  PlayState::instance->WoodCubes.clear();
  for (int32_t i : woodCubes_)
    if (Cube* wood = CubeOf(i)) PlayState::instance->WoodCubes.emplace_back(wood);
  PlayState::instance->WaterCubes.clear();
  for (int32_t i : waterCubes_)
    if (Cube* water = CubeOf(i)) PlayState::instance->WaterCubes.emplace_back(water);
}

// Needs Restore's earlier StopAllRoutines; without it an effect still running would be started a
// second time. It also has to follow the cube pass, as a remade cube is reached only through its
// updated state.
void SceneSnapshot::RestoreEffects() const {
  if (!EventManager::instance) return;
  for (const EffectState& state : effects_) {
    EventManager::PendingEffect effect;
    effect.kind = state.kind;
    effect.cube = CubeOf(state.cube);
    effect.source = state.source;
    EventManager::instance->ResumeEffect(effect, state.secondsLeft);
  }
}

DataFile SceneSnapshot::ToLevel(const DataFile& level) const {
  DataFile out = level;
  // The copied list shares its groups with `level` through pointers. Clearing it and filling newly
  // made groups keeps the caller's level unchanged.
  out.cubeGroupList.clear();
  std::vector<std::pair<size_t, size_t>> places;  // per cube: its group in `out` and its place there
  places.reserve(cubes_.size());
  for (const CubeState& c : cubes_) {
    const std::string& name = c.cubeData.CubeGroupName;
    // Groups are matched by name and appear in the order their first cube does. A cube made in
    // play joins the group its record names, and a group left without cubes does not appear.
    auto group = std::find_if(out.cubeGroupList.begin(), out.cubeGroupList.end(),
                              [&](const auto& g) { return g->groupName == name; });
    if (group == out.cubeGroupList.end()) {
      auto made = std::make_shared<CubeGroup>(name);
      for (const auto& original : level.cubeGroupList)
        if (original->groupName == name) made->isInitItem = original->isInitItem;
      group = out.cubeGroupList.insert(out.cubeGroupList.end(), made);
    }
    CubeData record = c.cubeData;
    const glm::ivec3 cell = CellOf(c.position);
    record.PosX = cell.x;
    record.PosY = cell.y;
    record.PosZ = cell.z;
    record.cubeType = static_cast<int32_t>(c.cubeType);
    record.originCubeType = static_cast<int32_t>(c.originType);
    record.portalArrayIndex = c.portalIndex;
    // The shown count is what remains of the limit: a cube whose record says 5 but whose label
    // reads "3" is saved with 3. A label that is not a number keeps the record's value.
    if (c.cubeType == CubeType::LimitGoldM) record.limitMoveStep = LabelCount(c.label, record.limitMoveStep);
    places.emplace_back(static_cast<size_t>(group - out.cubeGroupList.begin()), (*group)->cubeList.size());
    (*group)->cubeList.push_back(record);
  }
  // Running totals turn a group and a place into one file-wide index. Groups of 3 and 2 cubes give
  // starts 0, 3, 5, so place 1 in the second group is index 4.
  std::vector<int32_t> groupStart(out.cubeGroupList.size() + 1, 0);
  for (size_t g = 0; g < out.cubeGroupList.size(); ++g)
    groupStart[g + 1] = groupStart[g] + static_cast<int32_t>(out.cubeGroupList[g]->cubeList.size());
  // Snapshot indices cannot be saved as they are. With two cubes in group A, one in B and a cube
  // made in play that belongs to A, the last has snapshot index 3 but file place 2, and B's cube
  // moves from 2 to 3.
  std::vector<int32_t> placeInFile;
  for (auto [group, place] : places) placeInFile.push_back(groupStart[group] + static_cast<int32_t>(place));
  out.savedPlay = SavedPlayOf(placeInFile);
  return out;
}

// Expects one entry in placeInFile for each cube, in snapshot order. Effects still to land are not
// written, and TakeSavedPlay accordingly clears them.
SavedPlay SceneSnapshot::SavedPlayOf(const std::vector<int32_t>& placeInFile) const {
  auto inFile = [&](int32_t index) { return index >= 0 ? placeInFile[static_cast<size_t>(index)] : -1; };
  SavedPlay play;
  play.stepCount = stepCount_;
  // Rounded to the nearest millisecond, not cut off: 12.3456 s is saved as 12346.
  play.timerMilliseconds = static_cast<int32_t>(std::lround(static_cast<double>(tasks_.timer) * 1000.0));
  // A level that has ended has no batch in progress; its saved board plays the flow from the start.
  const int32_t batch = DataManager::instance ? DataManager::instance->GetIndexOfBatchData(tasks_.proceedingBatch) : 0;
  play.batch = std::max(batch, 0);
  play.cleanCount = tasks_.cleanCount;
  play.tempCount = tasks_.tempCount;
  // Rounding puts a cursor caught between cells in the nearer one; a plain conversion to int would
  // turn 2.98 into 2.
  const glm::ivec3 cursor(glm::round(cursor_));
  play.cursor = {cursor.x, cursor.y, cursor.z};
  play.selected = inFile(selected_);
  play.hovered = inFile(hover_);
  for (int32_t wood : woodCubes_) play.woodCubes.push_back(inFile(wood));
  for (int32_t water : waterCubes_) play.waterCubes.push_back(inFile(water));
  for (size_t i = 0; i < cubes_.size(); ++i)
    if (cubes_[i].isEvent) play.eventCubes.push_back(placeInFile[i]);
  // The loop above runs in snapshot order, whose file places need not rise.
  std::sort(play.eventCubes.begin(), play.eventCubes.end());
  for (int32_t target : tasks_.targets) play.targets.push_back(inFile(target));
  // Only cells holding a kind are listed, each as x, y, z and kind. TakeSavedPlay starts from an
  // empty grid, so an unlisted cell reads back as empty.
  const int32_t extent = grid_.Extent();
  for (int32_t x = 0; x < extent; ++x)
    for (int32_t y = 0; y < extent; ++y)
      for (int32_t z = 0; z < extent; ++z)
        if (std::optional<CubeType> kind = grid_.Get({x, y, z}))
          play.grid.push_back({x, y, z, static_cast<int32_t>(*kind)});
  if (random_) {
    std::ostringstream state;
    // The standard stream form of the generator holds its full state, so reading it back continues
    // the same sequence of draws.
    state << *random_;
    play.random = state.str();
  }
  return play;
}

// The checks that can refuse come before the first write, which is what lets a false result leave
// the snapshot as it was.
bool SceneSnapshot::TakeSavedPlay(const SavedPlay& play) {
  DataManager* data = DataManager::instance.get();
  if (!data) return false;
  BatchFlow& flow = data->batchFlow;
  const size_t middle = flow.midBatch.size();
  const auto at = static_cast<size_t>(play.batch);
  // Valid positions run from 0 for the start batch to middle + 1 for the end batch. The sign is
  // tested on the original number, since a negative one becomes huge once unsigned.
  if (play.batch < 0 || at > middle + 1) return false;
  size_t conditions = 0;
  ForEachCondition(flow, [&](CubeDataInfo&) { ++conditions; });
  // Targets are tied to conditions by position, so a different count means the bindings belong to
  // another flow.
  if (conditions != play.targets.size()) return false;

  // An index outside this board becomes -1, the mark for no cube, so the lists keep their length
  // and the lookups below stay in range.
  auto cube = [&](int32_t index) { return index >= 0 && static_cast<size_t>(index) < cubes_.size() ? index : -1; };
  for (size_t i = 0; i < cubes_.size(); ++i)
    cubes_[i].isEvent = std::find(play.eventCubes.begin(), play.eventCubes.end(), static_cast<int32_t>(i)) !=
                        play.eventCubes.end();
  // With three middle batches, 0 is the start, 1 to 3 are the middle ones and 4 is the end; 2
  // therefore picks midBatch[1].
  tasks_.proceedingBatch = at == 0 ? flow.startBatch : at == middle + 1 ? flow.endBatch : flow.midBatch[at - 1];
  tasks_.cleanCount = play.cleanCount;
  tasks_.tempCount = play.tempCount;
  tasks_.timer = static_cast<float>(play.timerMilliseconds / 1000.0);
  tasks_.isProceeding = true;
  tasks_.targets.clear();
  for (int32_t target : play.targets) tasks_.targets.push_back(cube(target));
  grid_ = OccupancyGrid(grid_.Extent());
  for (const std::vector<int32_t>& filled : play.grid)
    if (filled.size() == 4) grid_.Set({filled[0], filled[1], filled[2]}, static_cast<CubeType>(filled[3]));
  stepCount_ = play.stepCount;
  // A cursor without exactly three coordinates is passed over, and the one captured from the
  // level's start stays.
  if (play.cursor.size() == 3) cursor_ = glm::vec3(play.cursor[0], play.cursor[1], play.cursor[2]);
  selected_ = cube(play.selected);
  hover_ = cube(play.hovered);
  // The saved play holds no group, so it is looked up from the selected cube's record.
  selectedGroup_ = selected_ >= 0 ? data->GetCubeGroupByCube(cubes_[static_cast<size_t>(selected_)].cubeData) : nullptr;
  woodCubes_.clear();
  for (int32_t wood : play.woodCubes) woodCubes_.push_back(cube(wood));
  waterCubes_.clear();
  for (int32_t water : play.waterCubes) waterCubes_.push_back(cube(water));
  effects_.clear();
  if (!play.random.empty()) {
    // Read into a generator of its own, and taken over only if the whole state parses. Otherwise
    // the captured one is kept.
    auto generator = std::make_shared<std::mt19937>();
    std::istringstream state(play.random);
    if (state >> *generator) random_ = std::move(generator);
  }
  return true;
}

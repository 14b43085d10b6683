/*
 * Turns a level into JSON text from the root down: WriteLevelFile builds the top object, the
 * ToJson overloads build the records below it, and List calls them for the elements of a list.
 * Keys are literals here, so renaming a record's field leaves the file format unchanged.
 */
#include "data/LevelWriter.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// These must stand above the templates: the records are global, and argument-dependent lookup from
// there does not reach into the unnamed namespace.
Json ToJson(const CubeData& cube);
Json ToJson(const CubeGroup& group);
Json ToJson(const CubeDataInfo& info);
Json ToJson(const BatchContent& content);
Json ToJson(const EventData& event);
Json ToJson(const BatchData& batch);

template <class T>
Json ToJson(const std::shared_ptr<T>& record) {
  // A null record becomes {}, so in a list it still holds its place and later entries keep their
  // positions.
  return record ? ToJson(*record) : Json::object();
}

template <class T>
Json List(const std::vector<T>& records) {
  // Starts as an array so that an empty list is written as [] and not null.
  Json list = Json::array();
  for (const T& record : records) list.push_back(ToJson(record));
  return list;
}

Json ToJson(const CubeData& cube) {
  return {{"PosX", cube.PosX},
          {"PosY", cube.PosY},
          {"PosZ", cube.PosZ},
          {"CubeGroupName", cube.CubeGroupName},
          {"limitMoveStep", cube.limitMoveStep},
          {"cubeType", cube.cubeType},
          {"cubeDirection", cube.cubeDirection},
          {"originCubeType", cube.originCubeType},
          {"portalArrayIndex", cube.portalArrayIndex}};
}

Json ToJson(const CubeGroup& group) {
  return {{"isInitItem", group.isInitItem}, {"groupName", group.groupName}, {"cubeList", List(group.cubeList)}};
}

Json ToJson(const CubeDataInfo& info) {
  // The live binding is dropped; in a saved play, targets carries it as a cube number.
  return {{"isHitbox", info.isHitbox},
          {"isEventTriggered", info.isEventTriggered},
          {"targetCubeType", info.targetCubeType},
          {"PosX", info.PosX},
          {"PosY", info.PosY},
          {"PosZ", info.PosZ},
          {"targetObject", {{"instanceID", 0}}}};
}

Json ToJson(const BatchContent& content) {
  return {{"cubeGroupName", content.cubeGroupName}, {"cubeInfoList", List(content.cubeInfoList)}};
}

Json ToJson(const EventData& event) {
  // Stored as a number, so changing EventName's values changes what existing levels mean.
  return {{"eventName", static_cast<int32_t>(event.eventName)},
          {"inputFieldNum", event.inputFieldNum},
          {"isScale", event.isScale},
          {"isAxis", event.isAxis},
          {"dropDownString", event.dropDownString},
          {"arrayNum", event.arrayNum}};
}

Json ToJson(const BatchData& batch) {
  return {{"batchContentList", List(batch.batchContentList)}, {"eventDataList", List(batch.eventDataList)}};
}

// The cube and condition numbers stay valid because List writes every entry in order.
Json ToJson(const SavedPlay& play) {
  return {{"stepCount", play.stepCount},
          {"timerMilliseconds", play.timerMilliseconds},
          {"batch", play.batch},
          {"cleanCount", play.cleanCount},
          {"tempCount", play.tempCount},
          {"cursor", play.cursor},
          {"selected", play.selected},
          {"hovered", play.hovered},
          {"woodCubes", play.woodCubes},
          {"waterCubes", play.waterCubes},
          {"eventCubes", play.eventCubes},
          {"targets", play.targets},
          {"grid", play.grid},
          {"random", play.random}};
}

}  // namespace

std::string WriteLevelFile(const DataFile& file) {
  const BatchFlow& flow = file.batchFlow;
  Json level{{"stageSize", file.stageSize},
             {"portalArray", file.portalArray},
             {"portalPosition", file.portalPosition},
             {"cubeGroupList", List(file.cubeGroupList)},
             {"batchFlow",
              {{"startBatch", ToJson(flow.startBatch)},
               {"endBatch", ToJson(flow.endBatch)},
               {"midBatch", List(flow.midBatch)},
               {"GlobalEventList", List(flow.GlobalEventList)}}}};
  if (file.savedPlay) level["savedPlay"] = ToJson(*file.savedPlay);
  // Invalid UTF-8 becomes U+FFFD, where the default handler would throw and no text would be
  // produced.
  return level.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

/*
 * Times how fast level text becomes a loaded level. A generated JSON text is parsed by
 * ReadLevelFile and the result is handed to a DataManager component. Both steps run inside the
 * timed loop, while the text is built once before it, so formatting it does not count in the
 * result.
 */
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "platform/World.h"

namespace {

// A full 10 x 10 x 10 stage: ten groups of a hundred cubes; the end batch has a cell condition on
// every tenth cube and a countdown.
std::string LevelOf1000Cubes() {
  std::string groups, contents;
  for (int g = 0; g < 10; ++g) {
    std::string cubes, infos;
    for (int i = 0; i < 100; ++i) {
      int y = i / 10, z = i % 10;
      // Group g fills the plane x = g, so no two cubes share a cell. For g = 2 and i = 37 the cube
      // lies at (2, 3, 7) with cubeType 39 % 11 = 6 and cubeDirection 37 % 6 = 1.
      cubes += fmt::format(
          R"({}{{"PosX":{},"PosY":{},"PosZ":{},"CubeGroupName":"group{}","limitMoveStep":0,"cubeType":{},)"
          R"("cubeDirection":{},"originCubeType":0,"portalArrayIndex":-1}})",
          i ? "," : "", g, y, z, g, (g + i) % 11, i % 6);
      // The cubes that pass are i = 0, 10, 20 up to 90. The first is i = 0, so the comma test on i
      // below also suits this shorter list.
      if (z != 0) continue;
      infos += fmt::format(
          R"({}{{"isHitbox":true,"isEventTriggered":false,"targetCubeType":0,"PosX":{},"PosY":{},"PosZ":{},)"
          R"("targetObject":{{"instanceID":0}}}})",
          i ? "," : "", g, y, z);
    }
    groups += fmt::format(R"({}{{"isInitItem":true,"groupName":"group{}","cubeList":[{}]}})", g ? "," : "", g, cubes);
    contents += fmt::format(R"({}{{"cubeGroupName":"group{}","cubeInfoList":[{}]}})", g ? "," : "", g, infos);
  }
  return fmt::format(
      R"({{"stageSize":10,"portalArray":[0,0,0,0,0,0,0,0,0,0],"portalPosition":[{}],"cubeGroupList":[{}],)"
      R"("batchFlow":{{"startBatch":{{"batchContentList":[],"eventDataList":[]}},)"
      R"("endBatch":{{"batchContentList":[{}],"eventDataList":[{{"eventName":0,"inputFieldNum":120,)"
      R"("isScale":false,"isAxis":[false,false,false],"dropDownString":"","arrayNum":[]}}]}},)"
      R"("midBatch":[],"GlobalEventList":[]}}}})",
      fmt::join(std::vector<int>(30, 0), ","), groups, contents);
}

void BM_ReadLevel1000Cubes(benchmark::State& state) {
  const std::string text = LevelOf1000Cubes();
  engine::World world;
  auto* manager = world.CreateObject("DataManager")->AddComponent<DataManager>();
  for (auto _ : state) {
    LevelReadResult read = ReadLevelFile(text);
    if (!read.file || !manager->FileToDataManager(*read.file)) {
      state.SkipWithError(read.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(manager->cubeGroupList.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLevel1000Cubes)->Unit(benchmark::kMicrosecond);

}  // namespace

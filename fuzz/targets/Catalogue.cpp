// The level list of a level server: only plain level file names come through, each kept under a
// local name that stays inside the levels folder.
#include "FuzzTarget.h"
#include "data/OnlineLevelList.h"
#include "platform/Files.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  for (const OnlineLevel& level : ListOnlineLevels(AsText(data, size))) {
    Require(IsOnlineLevelName(level.serverName), "a listed level has a level file name");
    Require(engine::IsPlainFileName(level.localName) && level.localName.ends_with(".json"),
            "its local name is a plain .json name");
  }
  engine::Log::Clear();
  return 0;
}

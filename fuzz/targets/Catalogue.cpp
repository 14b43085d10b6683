// The level list of a level server: only plain level file names come through, each kept under a
// local name that stays inside the levels folder, fits a file name and is no other entry's; the
// list never names more levels than the game takes.
#include <set>

#include "FuzzTarget.h"
#include "data/OnlineLevelList.h"
#include "platform/Files.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::vector<OnlineLevel> levels = ListOnlineLevels(AsText(data, size));
  Require(levels.size() <= kMaxOnlineLevels, "a list gives no more levels than the game takes");
  std::set<std::string> localNames;
  for (const OnlineLevel& level : levels) {
    Require(IsOnlineLevelName(level.serverName), "a listed level has a level file name");
    Require(engine::IsPlainFileName(level.localName) && level.localName.ends_with(".json"),
            "its local name is a plain .json name");
    Require(level.localName.size() + 4 <= 255 && level.localName.front() != '.',
            "its local name, and the temporary file it is written through, can be stored and are not hidden");
    Require(localNames.insert(level.localName).second, "no two levels share a local name");
  }
  engine::Log::Clear();
  return 0;
}

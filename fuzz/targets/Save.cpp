// The save reader with its repair step, on the file as stored (scrambled) and on the plain text
// (which mutates far better): whatever reads is repaired into a save the game can hold, and writes
// back as itself.
#include <algorithm>

#include "FuzzTarget.h"
#include "data/SaveFile.h"

namespace {

constexpr int32_t kLevels = 30;

void Check(DataSave save) {
  SaveFile::Repair(save, kLevels);
  Require(save.unlockLevel >= 1 && save.unlockLevel <= kLevels + 1, "the unlocked levels are bounded");
  Require(save.levelRecords.size() >= static_cast<size_t>(save.unlockLevel), "every unlocked level has a record");
  for (size_t i = 0; i < save.levelRecords.size(); ++i) {
    const LevelRecord& r = save.levelRecords[i];
    Require(r.levelNum == static_cast<int32_t>(i + 1), "each record is numbered by its place");
    Require(r.starsGet >= 0 && r.starsGet <= 3, "stars are 0 to 3");
    Require(r.stepUsed >= 0 && r.timeUsed >= 0.0f, "no negative best run");
    Require(r.stepUsed <= SaveFile::kMostSteps && r.timeUsed <= SaveFile::kMostSeconds, "no best run beyond any play");
  }
  std::optional<DataSave> back = SaveFile::Decode(SaveFile::Encode(save));
  Require(back && *back == save, "a repaired save reads back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = AsText(data, size);
  if (std::optional<DataSave> save = SaveFile::Decode(text)) Check(std::move(*save));
  if (std::optional<DataSave> save = SaveFile::FromJson(text)) Check(std::move(*save));
  return 0;
}

/*
 * Holds seven independent checks over one list of level measurements, tied together by a table of
 * names that a test can walk. The checks share no state and only read the list, and a level's
 * number is its index plus one, so the list must be in level order without gaps. Bounds such as 9,
 * 40 and 50 are indices: a shorter list leaves the later checks with nothing to look at.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "scenes/LevelStats.h"

// The curve a collection of sixty levels in three chapters of twenty keeps, as rules over what
// levelstats says of each level (levels[0] is level 1). Each rule gives the levels that break it,
// in words; none when it holds.
namespace level_curve {

// The function takes the whole list because some rules compare levels with each other or count
// across them.
struct Rule {
  const char* name;
  std::function<std::vector<std::string>(const std::vector<LevelStats>&)> faults;
};

// Index 19 is still chapter 1 and index 20 starts chapter 2. Indices from 60 on give 4 or more,
// which LengthFaults treats like chapter 3.
inline int Chapter(size_t index) { return static_cast<int>(index / 20) + 1; }

inline std::vector<std::string> LengthFaults(const std::vector<LevelStats>& levels) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int chapter = Chapter(i);
    // The test for the last ten must come first, since they lie in chapter 3 too: level 50 may
    // take 8 pushes, level 51 needs 12. Both limits are inclusive.
    const int least = i >= 50 ? 12 : chapter == 1 ? 2 : chapter == 2 ? 5 : 8;
    const int most = chapter == 1 ? 6 : chapter == 2 ? 10 : 20;
    const std::optional<int32_t> pushes = levels[i].fewestPushes;
    // A level without a win has no length and counts as a fault; testing that first keeps the
    // empty optional from being read.
    if (!pushes || *pushes < least || *pushes > most)
      faults.push_back(fmt::format("level {}: {} pushes, not {}-{}", i + 1, pushes ? std::to_string(*pushes) : "no win",
                                   least, most));
  }
  return faults;
}

// From level 10 on, most levels tempt with a first push that loses.
inline std::vector<std::string> TemptationFaults(const std::vector<LevelStats>& levels) {
  size_t tempting = 0, counted = 0;
  for (size_t i = 9; i < levels.size(); ++i, ++counted) tempting += levels[i].losingFirstPushes.empty() ? 0 : 1;
  // Exactly half is not enough. Sixty levels give 51 counted, so 26 tempting ones pass (52 > 51)
  // and 25 fail (50). With nine levels or fewer nothing is counted and the rule holds.
  if (counted == 0 || tempting * 2 > counted) return {};
  return {fmt::format("{} of the {} levels from level 10 on have a first push that loses, not most", tempting, counted)};
}

inline std::vector<std::string> ForgivenessFaults(const std::vector<LevelStats>& levels) {
  std::vector<std::string> faults;
  // Starts at level 41 and runs to the end of the list; a share of exactly 0.70 passes.
  for (size_t i = 40; i < levels.size(); ++i)
    if (levels[i].winnableShare > 0.70)
      faults.push_back(fmt::format("level {}: {:.0f}% of its boards winnable, above 70%", i + 1, levels[i].winnableShare * 100));
  return faults;
}

// A kind other than the first level's gold cube and goal comes first in a level of its own, where
// it is essential.
inline std::vector<std::string> IntroductionFaults(const std::vector<LevelStats>& levels) {
  std::set<CubeType> seen{CubeType::Gold, CubeType::FinishingPoint};
  std::vector<std::string> faults;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Points into the level's own list, which stays unchanged while the pointers are in use.
    std::vector<const KindNeed*> fresh;
    for (const KindNeed& need : levels[i].kinds)
      if (!seen.contains(need.kind)) fresh.push_back(&need);
    if (fresh.size() > 1) {
      std::vector<std::string_view> names;
      for (const KindNeed* need : fresh) names.push_back(ToString(need->kind));
      faults.push_back(fmt::format("level {} brings in {} at once", i + 1, fmt::join(names, ", ")));
    }
    // Need is judged only for a kind that comes in alone; several at once are already reported
    // above.
    if (fresh.size() == 1 && !fresh[0]->essential)
      faults.push_back(fmt::format("level {} brings in {}, which it does not need", i + 1, ToString(fresh[0]->kind)));
    // Kinds are marked as seen only after the checks, and even when the level broke the rule, so a
    // kind is reported at its first level and not again.
    for (const KindNeed& need : levels[i].kinds) seen.insert(need.kind);
  }
  return faults;
}

// Levels without a win have no shape; another rule names them.
inline std::vector<std::string> LikenessFaults(const std::vector<LevelStats>& levels) {
  // Each pair is reported by itself, so three levels won alike give three faults.
  std::vector<std::string> faults;
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = i + 1; j < levels.size(); ++j)
      if (!levels[i].shape.empty() && levels[i].shape == levels[j].shape)
        faults.push_back(fmt::format("levels {} and {} are won alike: {}", i + 1, j + 1, levels[i].shape));
  return faults;
}

inline std::vector<std::string> EventFaults(const std::vector<LevelStats>& levels) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < levels.size(); ++i) {
    // A level without a countdown or drops passes; one with both can give two faults.
    if (levels[i].countdown && !levels[i].countdown->Binds())
      faults.push_back(fmt::format("level {}: its countdown leaves {:.1f} s to spare", i + 1, levels[i].countdown->Slack()));
    if (levels[i].drops && !levels[i].drops->binds)
      faults.push_back(fmt::format("level {}: its random drops change nothing", i + 1));
  }
  return faults;
}

inline std::vector<std::string> MeasureFaults(const std::vector<LevelStats>& levels) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < levels.size(); ++i)
    if (!levels[i].Measured()) faults.push_back(fmt::format("level {}: {}", i + 1, levels[i].error));
  return faults;
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. LevelCurveTest picks rules by these names, so a renamed rule must be renamed there too.
inline const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules{
      {"EveryLevelIsMeasured", MeasureFaults},
      {"ShortestSolutionsRiseByChapter", LengthFaults},
      {"MostLevelsFromTenOnTemptWithALosingPush", TemptationFaults},
      {"TheLastChapterForgivesAtMostSeventyPercent", ForgivenessFaults},
      {"EachKindComesInAloneWhereItIsEssential", IntroductionFaults},
      {"NoTwoLevelsAreWonAlike", LikenessFaults},
      {"CountdownsAndRandomDropsBind", EventFaults},
  };
  return rules;
}

}  // namespace level_curve

#pragma once
#include <iterator>
#include <string>
#include <vector>

// The fewest steps of each shipped level, as the solver that played the whole game found them.
inline constexpr int kFewestSteps[] = {3,  2,  4,  3,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  5,  5,  6,  6,  6,  4,
                                       6,  5,  6,  6,  6,  6,  7,  7,  7,  8,  8,  8,  8,  8,  9,  9,  9,  10, 8,  10,
                                       9,  10, 11, 11, 11, 11, 12, 12, 13, 15, 15, 15, 16, 16, 17, 18, 19, 19, 20, 20};

// One named case for each shipped level, for tests run over them all.
struct ShippedLevelCase {
  std::string name;
  int level;
};

inline std::vector<ShippedLevelCase> ShippedLevelCases() {
  std::vector<ShippedLevelCase> cases;
  for (int n = 1; n <= static_cast<int>(std::size(kFewestSteps)); ++n) cases.push_back({"Level" + std::to_string(n), n});
  return cases;
}

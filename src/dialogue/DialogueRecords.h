#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Enums.h"
#include "data/LevelRecords.h"  // ScriptableDialogue, the speaker list

// The guide character's moods; the names are the mood words of the hint files.
enum class MOK_Types : int32_t { happy, normal, angry, random };

// How the guide character picks its next line.
enum class Line_Types : int32_t { Specific, Random, Tutorial, Null };

template <>
struct EnumNames<MOK_Types> {
  static constexpr std::array<std::string_view, 4> names = {"happy", "normal", "angry", "random"};
};
template <>
struct EnumNames<Line_Types> {
  static constexpr std::array<std::string_view, 4> names = {"Specific", "Random", "Tutorial", "Null"};
};

// One speaker's turn of a story scene.
struct Dialogue {
  explicit Dialogue(std::string name) : speakerName(std::move(name)) {}

  std::string speakerName;
  std::vector<std::string> sentences;
};

struct IngameLine {
  MOK_Types mood = MOK_Types::random;
  std::string content;
};

// The background a level's scene changes to, in the order the scripts name them.
struct LevelBackground {
  int32_t level = 0;
  std::string name;
};

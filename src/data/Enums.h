#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include <glm/vec3.hpp>

// Enumerations shared by the whole game. Values are stored as 32-bit integers (also in level
// files); names are used as resource paths, preference values and language names, so they are
// spelled exactly as declared, misspellings included.

enum class CubeType : int32_t {
  Gold,
  LimitGoldM,
  LimitGoldCM,
  FinishingPoint,
  Fire,
  Water,
  Wood,
  Soil,
  Obastacle,
  Blockwood,
  Grimy,
  Portal,
  LaserTrap,
  TestCube,
  FireNew,
  WaterNew,
  WoodNew,
};

enum class CubeDirection : int32_t { UP, DOWN, LEFT, RIGHT, FRONT, BACK };

enum class EventName : int32_t {
  CountDown,
  MoveRandom,
  Stuff,
  Clean,
  Grimy,
  GcodeEndPoint,
  GcodePause,
  GcodeReturn,
  Test,
};

enum class EventType : int32_t { Global, Group };

enum class RandomCubeType : int32_t { FireNew, WaterNew, WoodNew, Soil, Obastacle, Blockwood, Grimy };

enum class DevelopmentMode : int32_t { InnerTest_local, InnerTest_cloud, Demo, Release };

enum class ControlKeys : int32_t { Up, Down, Right, Left, Front, Back, Select, ShowStep, Undo, Restart, OrbitLeft, OrbitRight, Hint };

enum class Language : int32_t { en, Tchinese, Schinese };

// Names by value; each table lists every enumerator in declaration order.
template <class E>
struct EnumNames;

template <>
struct EnumNames<CubeType> {
  static constexpr std::array<std::string_view, 17> names = {
      "Gold",      "LimitGoldM", "LimitGoldCM", "FinishingPoint", "Fire",     "Water",
      "Wood",      "Soil",       "Obastacle",   "Blockwood",      "Grimy",    "Portal",
      "LaserTrap", "TestCube",   "FireNew",     "WaterNew",       "WoodNew"};
};
template <>
struct EnumNames<CubeDirection> {
  static constexpr std::array<std::string_view, 6> names = {"UP", "DOWN", "LEFT", "RIGHT", "FRONT", "BACK"};
};
template <>
struct EnumNames<EventName> {
  static constexpr std::array<std::string_view, 9> names = {
      "CountDown", "MoveRandom", "Stuff", "Clean", "Grimy", "GcodeEndPoint", "GcodePause", "GcodeReturn", "Test"};
};
template <>
struct EnumNames<EventType> {
  static constexpr std::array<std::string_view, 2> names = {"Global", "Group"};
};
template <>
struct EnumNames<RandomCubeType> {
  static constexpr std::array<std::string_view, 7> names = {"FireNew",   "WaterNew",  "WoodNew", "Soil",
                                                            "Obastacle", "Blockwood", "Grimy"};
};
template <>
struct EnumNames<DevelopmentMode> {
  static constexpr std::array<std::string_view, 4> names = {"InnerTest_local", "InnerTest_cloud", "Demo",
                                                            "Release"};
};
template <>
struct EnumNames<ControlKeys> {
  static constexpr std::array<std::string_view, 13> names = {"Up",     "Down",     "Right", "Left",    "Front",
                                                             "Back",   "Select",   "ShowStep", "Undo", "Restart",
                                                             "OrbitLeft", "OrbitRight", "Hint"};
};
template <>
struct EnumNames<Language> {
  static constexpr std::array<std::string_view, 3> names = {"en", "Tchinese", "Schinese"};
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// True when the value is one of the declared enumerators (files may carry any integer).
template <NamedEnum E>
constexpr bool IsDeclared(E value) {
  auto raw = static_cast<int32_t>(value);
  return raw >= 0 && static_cast<size_t>(raw) < EnumNames<E>::names.size();
}

// The enumerator's name; the empty text for a value that names no enumerator.
template <NamedEnum E>
constexpr std::string_view ToString(E value) {
  return IsDeclared(value) ? EnumNames<E>::names[static_cast<size_t>(value)] : std::string_view{};
}

// Exact, case-sensitive inverse of ToString.
template <NamedEnum E>
constexpr std::optional<E> Parse(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// The unit cell step of a direction; (0, 0, 0) for a value outside the six directions.
glm::vec3 DirectionVector(CubeDirection direction);

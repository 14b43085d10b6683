/*
 * Turns JSON definitions of cube kinds into ScriptableCube values. LoadCubePrototype finds the
 * resource of a kind and logs failures; ParseCubePrototype checks the fields and hands back an
 * error text instead. An absent key keeps the struct's default, while a known key of the wrong
 * type rejects the whole definition.
 */
#include "data/CubePrototypes.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

std::optional<CubeType> KindOf(const nlohmann::json& value) {
  if (value.is_string()) return Parse<CubeType>(value.get<std::string>());
  if (!value.is_number_integer()) return std::nullopt;
  auto number = value.get<int64_t>();
  // Numbers run from 0 to one below the count of names: with 5 names, 4 passes and 5 does not.
  if (number < 0 || number >= static_cast<int64_t>(EnumNames<CubeType>::names.size())) return std::nullopt;
  return static_cast<CubeType>(number);
}

// False means a wrong type, null included; an absent key gives true and leaves out as it was.
bool ReadFlag(const nlohmann::json& data, const char* key, bool& out, std::string& error) {
  auto it = data.find(key);
  if (it == data.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + key + "\" is not true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

std::optional<ScriptableCube> ParseCubePrototype(const nlohmann::json& data, std::string& error) {
  if (!data.is_object()) {
    error = "the definition is not an object";
    return std::nullopt;
  }
  ScriptableCube cube;
  if (auto it = data.find("cubeType"); it != data.end()) {
    auto kind = KindOf(*it);
    if (!kind) {
      error = "\"cubeType\" " + it->dump() + " names no cube kind";
      return std::nullopt;
    }
    cube.cubeType = *kind;
  }
  // The || stops at the first bad flag, so error names that one.
  if (!ReadFlag(data, "canMove", cube.canMove, error) || !ReadFlag(data, "canRemoved", cube.canRemoved, error) ||
      !ReadFlag(data, "canSpin", cube.canSpin, error))
    return std::nullopt;
  if (auto it = data.find("description"); it != data.end()) {
    if (!it->is_string()) {
      error = "\"description\" is not text";
      return std::nullopt;
    }
    cube.description = it->get<std::string>();
  }
  return cube;
}

std::optional<ScriptableCube> LoadCubePrototype(CubeType type) {
  std::string path = "CubeData/" + std::string(ToString(type));
  // An undeclared type is not looked up and ends in the same error as a missing resource.
  auto data = IsDeclared(type) ? engine::Resources::LoadData(path) : std::nullopt;
  if (!data) {
    engine::Log::Error("no cube kind definition at \"" + path + "\"");
    return std::nullopt;
  }
  std::string error;
  auto cube = ParseCubePrototype(*data, error);
  if (!cube) engine::Log::Error("cube kind definition \"" + path + "\" is unusable: " + error);
  return cube;
}

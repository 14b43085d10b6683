#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"

// The definition of a cube kind, packed as "CubeData/<kind name>". None, with an error logged, when
// the resource is missing or malformed.
std::optional<ScriptableCube> LoadCubePrototype(CubeType type);

// A definition from its data: "cubeType" (the kind's name or its number), the flags "canMove",
// "canRemoved" and "canSpin", and "description"; a missing key keeps the default. None, with the
// reason in `error`, for a value of the wrong type or an unknown kind.
std::optional<ScriptableCube> ParseCubePrototype(const nlohmann::json& data, std::string& error);

/*
 * Builds an installation's settings in layers over the built-in defaults: first the configuration
 * file, then the environment's level server, then the mode option. Read fixes that order, and its
 * helpers write into the one GameConfig it made. A value of the wrong type or an unknown mode name
 * is logged and leaves the setting as the earlier layers had it.
 */
#include "data/GameConfig.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace {

// Takes off a whole run of slashes: "host:8000//" becomes "host:8000".
std::string WithoutTrailingSlashes(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

void SetMode(GameConfig& config, std::string_view name, std::string_view source) {
  if (std::optional<DevelopmentMode> mode = Parse<DevelopmentMode>(name))
    config.developmentMode = *mode;
  else
    engine::Log::Error("Unknown DevelopmentMode \"" + std::string(name) + "\" in " + std::string(source) +
                       "; keeping " + std::string(ToString(config.developmentMode)));
}

void ReadFileInto(GameConfig& config) {
  const std::filesystem::path file = engine::Paths::GameConfigFile();
  std::error_code ec;
  // An absent file passes without a log line; the error_code overload keeps a failed lookup from
  // throwing.
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  std::optional<std::string> text = engine::ReadFile(file, &error);
  if (!text) {
    engine::Log::Error("The game configuration could not be read (" + error + "); using the defaults");
    return;
  }
  // With exceptions off, text that does not parse gives a discarded value, which is no object
  // either, so one check catches both.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Error("The game configuration " + file.string() + " is not a JSON object; using the defaults");
    return;
  }
  auto textOf = [&](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    engine::Log::Error("\"" + std::string(key) + "\" in " + file.string() + " is not a text; ignored");
    return std::nullopt;
  };
  if (std::optional<std::string> server = textOf("levelServer")) config.levelServer = WithoutTrailingSlashes(*server);
  if (std::optional<std::string> mode = textOf("DevelopmentMode")) SetMode(config, *mode, file.string());
}

}  // namespace

GameConfig GameConfig::Read(std::optional<std::string_view> modeOption) {
  GameConfig config;
  ReadFileInto(config);
  // A variable set to empty text counts as unset.
  if (const char* server = std::getenv("CUBESHIFT_LEVEL_SERVER"); server && *server)
    config.levelServer = WithoutTrailingSlashes(server);
  if (modeOption) SetMode(config, *modeOption, "--mode");
  return config;
}

// The game in a web page: the page's address takes the place of the command line.
//   ?inputs=TOKENS       play these tokens from launch (the tokens of --inputs), then go on playing
//   ?level=N             go straight into level N first
//   ?frame-stats=N       with ?level: measure N frames and print the figures on the console
//   ?mode=MODE           a development mode over the configuration file's
// The page reads what the game shows through cubeshift_report (web/page/index.html).

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/WindowedGame.h"
#include "data/DataManager.h"
#include "data/Enums.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/World.h"
#include "scenes/ScriptedLaunch.h"

namespace {

std::optional<std::string> QueryValue(const std::string& name) {
  const std::string script = "new URLSearchParams(location.search).get('" + name + "') || ''";
  std::string value = emscripten_run_script_string(script.c_str());
  if (value.empty()) return std::nullopt;
  return value;
}

// None for a value that is missing or not a whole number from 1 on, with a line on the console
// for the latter.
std::optional<int> QueryNumber(const std::string& name) {
  const std::optional<std::string> text = QueryValue(name);
  if (!text) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error == std::errc() && end == text->data() + text->size() && value >= 1) return value;
  std::fprintf(stderr, "cubeshift: ?%s= wants a whole number from 1 on, not \"%s\"\n", name.c_str(), text->c_str());
  return std::nullopt;
}

}  // namespace

// What the interface shows now, with the stars won on each level: the report of --ui-json.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cubeshift_report() {
  static std::string text;
  const engine::World* world = engine::World::Current();
  nlohmann::ordered_json report = world ? UiReport(*world) : nlohmann::ordered_json::object();
  nlohmann::ordered_json stars = nlohmann::ordered_json::array();
  if (const DataManager* data = DataManager::instance.get())
    for (const LevelRecord& record : data->levelRecords) stars.push_back(record.starsGet);
  report["stars"] = std::move(stars);
  text = report.dump();
  return text.c_str();
}

int main() {
  // The console is the page's terminal: every log line goes there.
  engine::Log::SetVerbose(true);
  std::string error;
  if (!engine::Log::KeepRunFile(engine::Paths::DataFolder() / "Logs", error))
    engine::Log::Warning(error + "; the log is not kept");
  WindowedOptions options;
  options.inputs = QueryValue("inputs");
  options.level = QueryNumber("level");
  options.frameStats = QueryNumber("frame-stats");
  options.mode = QueryValue("mode");
  if (options.mode && !Parse<DevelopmentMode>(*options.mode)) {
    std::fprintf(stderr, "cubeshift: ?mode= is not a mode: InnerTest_local, InnerTest_cloud, Demo or Release\n");
    options.mode.reset();
  }
  options.playOn = !options.frameStats;
  return RunWindowed(options);
}

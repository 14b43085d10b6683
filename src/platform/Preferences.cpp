/*
 * Holds the settings as one JSON object in memory, shared by all calls, and saves it on request.
 * The first access loads the file; setters and DeleteKey then change the memory alone and note the
 * key. Flush lays the noted keys over what the file holds by then and writes the result, so a
 * change that is never flushed is lost when the program ends.
 */
#include "platform/Preferences.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/StoredFields.h"

namespace engine {
namespace {

struct Store {
  bool loaded = false;
  nlohmann::json values = nlohmann::json::object();
  std::set<std::string> changed;  // keys set or deleted since the last flush
  std::string lastFailure;        // of the last flush; said once, not at every flush
};

Store& State() {
  static Store store;
  return store;
}

Store& Load() {
  Store& store = State();
  if (store.loaded) return store;
  // Set before the file is read, so a missing or unreadable file is tried once, not at every
  // access.
  store.loaded = true;
  store.values = nlohmann::json::object();
  store.changed.clear();
  const std::filesystem::path file = Preferences::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return store;
  std::string error;
  std::optional<std::string> text = ReadFile(file, &error);
  nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (parsed.is_object()) {
    store.values = std::move(parsed);
    return store;
  }
  // Starting empty would overwrite the player's settings at the next flush; keep them aside.
  const std::string why = text ? "its text is not a JSON object" : error;
  // `why` is taken beforehand because a failure here writes its own reason into `error`.
  if (std::optional<std::filesystem::path> aside = SetFileAside(file, &error))
    Log::Warning("The preference file " + file.string() + " could not be read; kept it as " + aside->string() +
                 " and started with default settings: " + why);
  else
    Log::Warning("The preference file " + file.string() + " could not be read (" + error +
                 "); using default settings");
  return store;
}

StoredFields Fields() { return StoredFields(Load().values, "The preference file " + Preferences::FilePath().string()); }

// The settings as another game sharing the folder may have flushed them meanwhile, with this
// game's own changes over them: the last change of each key wins. Read under the file's lock.
nlohmann::json MergedWithFile(const Store& store) {
  std::optional<std::string> text = ReadFile(Preferences::FilePath());
  nlohmann::json merged = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  // With no readable object in the file there is nothing to merge, and the values in memory are
  // written whole.
  if (!merged.is_object()) return store.values;
  for (const std::string& key : store.changed) {
    auto mine = store.values.find(key);
    // A noted key without a value was deleted here; unless it is erased from the file's copy as
    // well, the merge would bring it back.
    if (mine == store.values.end())
      merged.erase(key);
    else
      merged[key] = *mine;
  }
  return merged;
}

nlohmann::json& Change(std::string_view key) {
  Store& store = Load();
  store.changed.emplace(key);
  // A new key gets a null value here, which the setters replace at once through the reference.
  return store.values[std::string(key)];
}

// The pointer leads into the store itself, so use it before the next change or reload.
const nlohmann::json* Find(std::string_view key) {
  const nlohmann::json& values = Load().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &*it;
}

}  // namespace

std::filesystem::path Preferences::FilePath() { return Paths::ConfigFolder() / "preferences.json"; }

int Preferences::GetInt(std::string_view key, int defaultValue, int lowest, int highest) {
  return static_cast<int>(Fields().Integer(key, defaultValue, lowest, highest));
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  const nlohmann::json* v = Find(key);
  // An integer in the file does not count as a float and gives the default. SetFloat's values do
  // read back: they are stored as doubles, which hold a float exactly, and 1 is written as 1.0.
  return v && v->is_number_float() ? v->get<float>() : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  return Fields().Text(key, defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Change(key) = value; }

void Preferences::SetFloat(std::string_view key, float value) { Change(key) = static_cast<double>(value); }

void Preferences::SetString(std::string_view key, std::string_view value) { Change(key) = std::string(value); }

bool Preferences::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  Store& store = Load();
  // Noted even if the key is absent here, since another game may have written it to the file
  // meanwhile.
  store.changed.emplace(key);
  store.values.erase(std::string(key));
}

bool Preferences::Flush() {
  Store& store = Load();
  std::string error;
  // The lock is held from the reading of the file to the end of the writing, so another game that
  // takes it cannot flush in between and have its changes overwritten.
  if (std::optional<FileLock> lock = FileLock::Acquire(FilePath(), &error)) {
    nlohmann::json merged = MergedWithFile(store);
    // Invalid UTF-8 in a string is replaced in the output; the strict handler would throw instead.
    const std::string text = merged.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (WriteFileAtomic(FilePath(), text, &error)) {
      // The other game's flushed settings become visible here from now on. The noted keys are
      // cleared only after the write succeeds, so a failed flush leaves them for the next one.
      store.values = std::move(merged);
      store.changed.clear();
      store.lastFailure.clear();
      return true;
    }
  }
  // A success empties lastFailure, so the same trouble is logged again if it comes back later.
  if (error != store.lastFailure) Log::Error("Could not save the preferences: " + error);
  store.lastFailure = std::move(error);
  return false;
}

// Changes not yet flushed are dropped, because Load replaces the values and clears the noted keys.
void Preferences::Reload() {
  State().loaded = false;
  Load();
}

}  // namespace engine

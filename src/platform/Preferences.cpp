#include "platform/Preferences.h"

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
};

Store& State() {
  static Store store;
  return store;
}

Store& Load() {
  Store& store = State();
  if (store.loaded) return store;
  store.loaded = true;
  store.values = nlohmann::json::object();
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
  if (std::optional<std::filesystem::path> aside = SetFileAside(file, &error))
    Log::Warning("The preference file " + file.string() + " could not be read; kept it as " + aside->string() +
                 " and started with default settings: " + why);
  else
    Log::Warning("The preference file " + file.string() + " could not be read (" + error +
                 "); using default settings");
  return store;
}

StoredFields Fields() { return StoredFields(Load().values, "The preference file " + Preferences::FilePath().string()); }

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
  return v && v->is_number_float() ? v->get<float>() : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  return Fields().Text(key, defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Load().values[std::string(key)] = value; }

void Preferences::SetFloat(std::string_view key, float value) {
  Load().values[std::string(key)] = static_cast<double>(value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  Load().values[std::string(key)] = std::string(value);
}

bool Preferences::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) { Load().values.erase(std::string(key)); }

bool Preferences::Flush() {
  const std::string text =
      Load().values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (WriteFileAtomic(FilePath(), text, &error)) return true;
  Log::Error("Could not save the preferences: " + error);
  return false;
}

void Preferences::Reload() {
  State().loaded = false;
  Load();
}

}  // namespace engine

/*
 * Serves translated texts from per-language tables that are read on first use and cached in one
 * shared state. Get asks the current language's table, then the default's, then falls back to the
 * key; Format builds on Get. Both lookups go through TableOf, which drops the cache once the
 * resource root differs from the one the tables came from. SetLanguage loads the table before it
 * runs the listeners, so their Get calls already see the new language.
 */
#include "platform/Localization.h"

#include <filesystem>
#include <map>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace engine {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct Listener {
  Handle<Object> owner;
  std::function<void()> callback;
};

struct State {
  std::string language = "en";
  std::string defaultLanguage = "en";
  std::map<std::string, Table, std::less<>> tables;
  std::filesystem::path tablesRoot;  // the resource root the tables were read from
  std::vector<Listener> listeners;
};

State& Current() {
  static State state;
  return state;
}

// A language may be known by a second name ("English" for "en"), listed in "Localization/aliases".
std::string TableName(const std::string& language) {
  // One hop only: the name found here is not looked up again, and a missing or malformed alias
  // leaves the language name as it is.
  auto aliases = Resources::LoadData("Localization/aliases");
  if (aliases && aliases->is_object() && aliases->contains(language) && (*aliases)[language].is_string())
    return (*aliases)[language].get<std::string>();
  return language;
}

// UTF-8 continuation bytes are 10xxxxxx; the cut goes before the character they belong to.
std::string Bounded(std::string text, const std::string& path, const std::string& key) {
  if (text.size() <= Localization::kLongestText) return text;
  // The size check above makes text[kLongestText] a valid byte. If a three-byte character starts
  // at 4095, byte 4096 is a continuation byte, so the cut steps back to 4095 and the whole
  // character goes.
  size_t cut = Localization::kLongestText;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  Log::Error("localisation table " + path + ": \"" + key + "\" holds " + std::to_string(text.size()) +
             " bytes; cut to the first " + std::to_string(cut));
  text.resize(cut);
  return text;
}

// Failures give an empty table, which TableOf caches like any other, so a missing language is not
// read and warned about again at every lookup.
Table ReadTable(const std::string& language) {
  Table table;
  std::string path = "Localization/" + TableName(language);
  auto data = Resources::LoadData(path);
  if (!data) {
    Log::Warning("no localisation table for language \"" + language + "\"");
    return table;
  }
  if (!data->is_object()) {
    Log::Error("localisation table " + path + " is not an object of texts");
    return table;
  }
  for (const auto& [key, text] : data->items()) {
    if (text.is_string())
      table.emplace(key, Bounded(text.get<std::string>(), path, key));
    else
      Log::Error("localisation table " + path + ": \"" + key + "\" is not a text");
  }
  return table;
}

const Table& TableOf(const std::string& language) {
  State& state = Current();
  auto& tables = state.tables;
  // Tables read from another resource root are not this root's texts.
  if (state.tablesRoot != Resources::Root()) {
    tables.clear();
    state.tablesRoot = Resources::Root();
  }
  auto it = tables.find(language);
  if (it == tables.end()) it = tables.emplace(language, ReadTable(language)).first;
  return it->second;
}

// The pointer leads into the cached table and holds only until the tables are cleared, so Get
// copies the text at once.
const std::string* Lookup(const std::string& language, std::string_view key) {
  const Table& table = TableOf(language);
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void Localization::SetLanguage(std::string_view name) {
  State& state = Current();
  state.language = std::string(name);
  TableOf(state.language);
  std::erase_if(state.listeners, [](const Listener& l) { return !l.owner; });
  // A listener may add listeners (they hear the next change) or reset everything.
  size_t count = state.listeners.size();
  for (size_t i = 0; i < count && i < state.listeners.size(); ++i) {
    // An earlier callback in this same pass may have destroyed the owner.
    if (!state.listeners[i].owner) continue;
    // Called through a copy: a callback that adds a listener can make the vector reallocate, which
    // would destroy the stored function while it runs.
    auto callback = state.listeners[i].callback;
    callback();
  }
}

const std::string& Localization::Language() { return Current().language; }

void Localization::SetDefaultLanguage(std::string_view name) { Current().defaultLanguage = std::string(name); }

const std::string& Localization::DefaultLanguage() { return Current().defaultLanguage; }

std::string Localization::Get(std::string_view key) {
  const State& state = Current();
  if (const std::string* text = Lookup(state.language, key)) return *text;
  if (const std::string* text = Lookup(state.defaultLanguage, key)) return *text;
  return std::string(key);
}

std::string Localization::Format(std::string_view key, const std::vector<std::string>& arguments) {
  std::string value = Get(key);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes after the inserted argument, so an argument that itself contains "{0}"
    // cannot be replaced forever. "{0} of {1}" with "3" and "9" gives "3 of 9".
    for (size_t at = value.find(mark); at != std::string::npos; at = value.find(mark, at + arguments[i].size()))
      value.replace(at, mark.size(), arguments[i]);
  }
  return value;
}

void Localization::OnLanguageChanged(Object& owner, std::function<void()> callback) {
  Current().listeners.push_back(Listener{Handle<Object>(&owner), std::move(callback)});
}

void Localization::Reset() { Current() = State{}; }

}  // namespace engine

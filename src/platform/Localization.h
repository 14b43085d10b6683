#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace engine {

// Translated texts by key. Each language has a flat table of key → text in the resource
// "Localization/<language>" (assets/Localization/<language>.json), read the first time it is needed
// from the resource root of the moment (a new root reads its own tables).
// A key missing from the current language's table is looked up in the default language's, and
// failing that is shown as the key itself. Both languages start as "en". A language may also be
// set by a second name that "Localization/aliases" maps to a table ("English" → "en").
class Localization {
 public:
  // A text longer than this many bytes is cut there (at a character's start), with an error: no
  // menu shows more, and a longer one only costs every frame that lays it out.
  static constexpr size_t kLongestText = 4096;

  // Any name; a language without a table shows keys (and the default language's texts).
  static void SetLanguage(std::string_view name);  // tells every listener, changed or not
  static const std::string& Language();
  static void SetDefaultLanguage(std::string_view name);
  static const std::string& DefaultLanguage();

  static std::string Get(std::string_view key);
  // The entry with "{0}", "{1}", ... replaced by the arguments in order.
  static std::string Format(std::string_view key, const std::vector<std::string>& arguments);

  // Called after every SetLanguage while `owner` lives.
  static void OnLanguageChanged(Object& owner, std::function<void()> callback);

  // Back to "en", forgetting the tables read and the listeners (tests, a new resource root).
  static void Reset();
};

}  // namespace engine

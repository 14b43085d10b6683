#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The fields of one object of a file the game keeps, read one by one so that a damaged value
// costs only itself: a field that is absent takes its default silently; one of another kind takes
// its default with one warning naming the file and the field; a number outside its range is
// brought to the nearer end of it (never wrapped), also with one warning.
class StoredFields {
 public:
  // `source` names the object in the warnings: the file, and the place in it where that helps.
  StoredFields(const nlohmann::json& object, std::string source);

  int64_t Integer(std::string_view key, int64_t fallback, int64_t lowest, int64_t highest) const;
  double Number(std::string_view key, double fallback, double lowest, double highest) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string Text(std::string_view key, std::string_view fallback) const;
  // The field when it is an array; none (and the warning) when it is of another kind.
  const nlohmann::json* Array(std::string_view key) const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  void WarnKind(std::string_view key, const nlohmann::json& value, std::string_view wanted,
                std::string_view fallback) const;

  const nlohmann::json& object_;
  std::string source_;
};

}  // namespace engine

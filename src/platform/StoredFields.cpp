/*
 * Reads typed values by key from one JSON object. Each reader looks the key up with Find, checks
 * the kind, and then converts the value or reports it through WarnKind and falls back. The object
 * is held by reference, so it must outlive the reader.
 */
#include "platform/StoredFields.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/Log.h"

namespace engine {
namespace {

// Worded to fit the sentence WarnKind builds. Signed and unsigned integers both end in the default
// case.
const char* KindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "a decimal number";
    default: return "a whole number";
  }
}

constexpr auto kInt64Max = std::numeric_limits<int64_t>::max();

// The JSON library keeps large positive integers as unsigned; reading 9223372036854775808 as
// int64_t would wrap to a negative number, so Integer asks here first.
bool BeyondInt64(const nlohmann::json& value) {
  return value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(kInt64Max);
}

}  // namespace

StoredFields::StoredFields(const nlohmann::json& object, std::string source)
    : object_(object), source_(std::move(source)) {}

const nlohmann::json* StoredFields::Find(std::string_view key) const {
  // A value that is not an object has no fields, so all readers take their defaults silently. A
  // field present but null is found, and so draws a warning.
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void StoredFields::WarnKind(std::string_view key, const nlohmann::json& value, std::string_view wanted,
                            std::string_view fallback) const {
  Log::Warning(fmt::format("{}: \"{}\" is {}, not {}; using {}", source_, key, KindName(value), wanted, fallback));
}

int64_t StoredFields::Integer(std::string_view key, int64_t fallback, int64_t lowest, int64_t highest) const {
  const nlohmann::json* value = Find(key);
  if (!value) return fallback;
  // Judged by how the number is stored: 5.0 is a decimal number and is refused.
  if (!value->is_number_integer()) {
    WarnKind(key, *value, "a whole number", fmt::format("{}", fallback));
    return fallback;
  }
  const int64_t read = BeyondInt64(*value) ? kInt64Max : value->get<int64_t>();
  // Needs lowest <= highest. The fallback itself is not clamped.
  const int64_t bounded = std::clamp(read, lowest, highest);
  // The second test matters when `highest` is the int64_t maximum: a larger value was already cut
  // to it, so `bounded` equals `read` although the file held something else. The warning prints
  // the value as stored.
  if (bounded != read || BeyondInt64(*value))
    Log::Warning(fmt::format("{}: \"{}\" is {}, outside {} to {}; using {}", source_, key, value->dump(), lowest,
                             highest, bounded));
  return bounded;
}

double StoredFields::Number(std::string_view key, double fallback, double lowest, double highest) const {
  const nlohmann::json* value = Find(key);
  if (!value) return fallback;
  // Whole numbers are accepted too and converted to double.
  if (!value->is_number()) {
    WarnKind(key, *value, "a number", fmt::format("{:g}", fallback));
    return fallback;
  }
  const double read = value->get<double>();
  const double bounded = std::clamp(read, lowest, highest);
  if (bounded != read)
    Log::Warning(fmt::format("{}: \"{}\" is {:g}, outside {:g} to {:g}; using {:g}", source_, key, read, lowest,
                             highest, bounded));
  return bounded;
}

bool StoredFields::Bool(std::string_view key, bool fallback) const {
  const nlohmann::json* value = Find(key);
  if (!value) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  WarnKind(key, *value, "true or false", fallback ? "true" : "false");
  return fallback;
}

std::string StoredFields::Text(std::string_view key, std::string_view fallback) const {
  const nlohmann::json* value = Find(key);
  if (!value) return std::string(fallback);
  if (value->is_string()) return value->get<std::string>();
  WarnKind(key, *value, "a text", fmt::format("\"{}\"", fallback));
  return std::string(fallback);
}

const nlohmann::json* StoredFields::Array(std::string_view key) const {
  const nlohmann::json* value = Find(key);
  // Covers two cases: null for an absent field, without a warning, or the array itself.
  if (!value || value->is_array()) return value;
  WarnKind(key, *value, "a list", "none");
  return nullptr;
}

}  // namespace engine

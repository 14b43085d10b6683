#pragma once
#include <cstdint>
#include <string_view>

namespace save_key_detail {

// The build setting CUBESHIFT_SAVE_KEY, a decimal integer.
constexpr int64_t Parse(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return INT64_MIN;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return INT64_MIN;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

constexpr int64_t kParsed = Parse(CUBESHIFT_SAVE_KEY);
static_assert(kParsed >= INT32_MIN && kParsed <= INT32_MAX, "CUBESHIFT_SAVE_KEY must be a 32-bit decimal integer");

// The save text is ASCII; no unit of it may scramble into a surrogate, which UTF-8 cannot carry.
constexpr bool KeepsAsciiClearOfSurrogates(int32_t key) {
  for (char16_t unit = 0; unit < 0x80; ++unit) {
    const auto scrambled = static_cast<char16_t>((unit ^ key) & 0xFFFF);
    if (scrambled >= 0xD800 && scrambled <= 0xDFFF) return false;
  }
  return true;
}
static_assert(KeepsAsciiClearOfSurrogates(static_cast<int32_t>(kParsed)),
              "CUBESHIFT_SAVE_KEY would turn save text into UTF-16 surrogates");

}  // namespace save_key_detail

// The key that scrambles the save file.
constexpr int32_t kSaveKey = static_cast<int32_t>(save_key_detail::kParsed);

#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Strict conversions between UTF-8 and UTF-16: malformed, overlong or surrogate-encoding UTF-8
// and unpaired UTF-16 surrogates give none rather than a silently altered text.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// Appends one code point, which the caller has checked is a scalar value.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace engine

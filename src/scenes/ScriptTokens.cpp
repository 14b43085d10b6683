/*
 * Turns the text of a script into tokens, and single tokens back into text or into board inputs.
 * ParseReplayTokens cuts the script into lines and words and hands each word to ParseToken, which
 * matches the whole-word tokens itself and passes the prefixed ones to a parser for their kind.
 * These parsers share one contract: they return a token, or no value and a message in `error` that
 * quotes the whole word. The first bad word ends the parse, and the tokens read before it are
 * dropped.
 */
#include "scenes/ScriptTokens.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "platform/Utf.h"

namespace {

constexpr float kLongestWait = 3600.0f;

// ParseToken has matched "wait:" already, so the five characters cut off are there. from_chars
// must use up the rest of the word: "wait:1.5" gives 1.5, while "wait:1.5s" is refused because
// `end` stops at the "s".
std::optional<ReplayToken> ParseWait(std::string_view word, std::string& error) {
  const std::string_view number = word.substr(5);
  float seconds = -1.0f;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
  // The range is tested as "not inside" so that NaN, which from_chars can read, is refused too: it
  // fails both comparisons. The bounds themselves, 0 and 3600, are allowed.
  if (ec != std::errc() || end != number.data() + number.size() || !(seconds >= 0.0f && seconds <= kLongestWait)) {
    error = fmt::format("bad token \"{}\": the wait must be a number of seconds from 0 to {}", word, kLongestWait);
    return std::nullopt;
  }
  return ReplayToken{.kind = ReplayToken::Kind::Wait, .seconds = seconds};
}

std::optional<ReplayToken> ParseKey(std::string_view word, std::string& error) {
  std::optional<engine::KeyCode> key = engine::ParseKeyCode(word.substr(4));
  // None is refused even if it parses, since it is the value carried by a token that has no key.
  if (!key || *key == engine::KeyCode::None) {
    error = fmt::format("bad token \"{}\": \"{}\" is not a key name", word, word.substr(4));
    return std::nullopt;
  }
  return ReplayToken{.kind = ReplayToken::Kind::Key, .key = *key};
}

std::optional<ReplayToken> ParsePad(std::string_view word, std::string& error) {
  std::optional<engine::PadButton> button = engine::ParsePadButton(word.substr(4));
  if (!button) {
    error = fmt::format("bad token \"{}\": \"{}\" is not a controller button (A, B, X, Y, Back, Start, LeftShoulder, "
                        "RightShoulder, LeftTrigger, RightTrigger, DpadUp ... DpadRight, LeftStickUp ... "
                        "LeftStickRight, RightStickUp ... RightStickRight)",
                        word, word.substr(4));
    return std::nullopt;
  }
  return ReplayToken{.kind = ReplayToken::Kind::Pad, .button = *button};
}

// `prefix` is the length of the kind's prefix with its colon: 6 for "click:", 5 for "text:" and
// "edit:". The conversion to UTF-16 serves only as a test that the bytes are valid; the token
// keeps the UTF-8. Whether a widget or an action of that name exists is not checked here.
std::optional<ReplayToken> ParseNamed(std::string_view word, size_t prefix, ReplayToken::Kind kind, std::string& error) {
  const std::string_view rest = word.substr(prefix);
  if (rest.empty() || !engine::Utf8ToUtf16(rest)) {
    error = fmt::format("bad token \"{}\": it needs a {} after the colon", word,
                        kind == ReplayToken::Kind::Click  ? "widget name"
                        : kind == ReplayToken::Kind::Edit ? "editor action"
                                                          : "text in UTF-8");
    return std::nullopt;
  }
  return ReplayToken{.kind = kind, .text = std::string(rest)};
}

std::optional<ReplayToken> ParseToken(std::string_view word, std::string& error) {
  static constexpr std::pair<std::string_view, glm::ivec3> kMoves[] = {
      {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}}, {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}},
  };
  for (const auto& [name, direction] : kMoves)
    if (word == name) return ReplayToken{.kind = ReplayToken::Kind::Move, .direction = direction};
  // A default ReplayToken is a Select already.
  if (word == "select") return ReplayToken{};
  if (word == "undo") return ReplayToken{.kind = ReplayToken::Kind::Undo};
  if (word == "hint") return ReplayToken{.kind = ReplayToken::Kind::Hint};
  if (word.starts_with("wait:")) return ParseWait(word, error);
  if (word.starts_with("key:")) return ParseKey(word, error);
  if (word.starts_with("pad:")) return ParsePad(word, error);
  if (word.starts_with("click:")) return ParseNamed(word, 6, ReplayToken::Kind::Click, error);
  if (word.starts_with("text:")) return ParseNamed(word, 5, ReplayToken::Kind::Text, error);
  if (word.starts_with("edit:")) return ParseNamed(word, 5, ReplayToken::Kind::Edit, error);
  error = fmt::format(
      "bad token \"{}\": expected +x, -x, +y, -y, +z, -z, select, undo, hint, wait:SECONDS, key:NAME, pad:NAME, click:NAME, "
      "text:STRING or edit:ACTION",
      word);
  return std::nullopt;
}

}  // namespace

// An empty script, or one with nothing but comments and separators, gives an empty list and not a
// failure. `error` is written only when a word is refused.
std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view script, std::string& error) {
  std::vector<ReplayToken> tokens;
  size_t at = 0;
  while (at < script.size()) {
    // Without a further newline find returns npos, which min turns into the script's size, so the
    // last line needs no newline. `at` may then end up one past the size, which ends the loop.
    const size_t lineEnd = std::min(script.find('\n', at), script.size());
    std::string_view line = script.substr(at, lineEnd - at);
    at = lineEnd + 1;
    // The cut comes before the split into words, so "#" ends a word it touches: "key:A#x" leaves
    // "key:A". It can't be part of a typed text or a widget's name for the same reason, nor can a
    // space or a comma.
    line = line.substr(0, line.find('#'));
    for (size_t start = 0; start < line.size();) {
      // Separators in a row give empty words, which are skipped: "+x, -y" yields "+x" at 0 to 2,
      // nothing at 3 and "-y" at 4 to 6. "\r" counts as a separator so that files with Windows
      // line endings read the same.
      const size_t end = std::min(line.find_first_of(" ,\t\r", start), line.size());
      if (end > start) {
        std::optional<ReplayToken> token = ParseToken(line.substr(start, end - start), error);
        if (!token) return std::nullopt;
        tokens.push_back(*token);
      }
      start = end + 1;
    }
  }
  return tokens;
}

std::string TokenText(const ReplayToken& token) {
  switch (token.kind) {
    case ReplayToken::Kind::Move: {
      const glm::ivec3 d = token.direction;
      // A parsed move has one part that is not zero, so the sum of the three is its sign: {0, -1,
      // 0} sums to -1 and is written "-y".
      const char axis = d.x != 0 ? 'x' : d.y != 0 ? 'y' : 'z';
      return fmt::format("{}{}", d.x + d.y + d.z > 0 ? '+' : '-', axis);
    }
    case ReplayToken::Kind::Select: return "select";
    case ReplayToken::Kind::Undo: return "undo";
    case ReplayToken::Kind::Hint: return "hint";
    case ReplayToken::Kind::Wait: return fmt::format("wait:{:.2f}", token.seconds);
    case ReplayToken::Kind::Key: return "key:" + std::string(engine::KeyCodeName(token.key));
    case ReplayToken::Kind::Click: return "click:" + token.text;
    case ReplayToken::Kind::Text: return "text:" + token.text;
    case ReplayToken::Kind::Pad: return "pad:" + std::string(engine::PadButtonName(token.button));
    case ReplayToken::Kind::Edit: return "edit:" + token.text;
  }
  // The switch has no default, so a compiler can warn when a new Kind lacks a case; this line
  // serves only values outside the enum.
  return {};
}

std::optional<PlayInput> BoardInputOf(const ReplayToken& token) {
  switch (token.kind) {
    case ReplayToken::Kind::Move: return PlayInput{PlayInput::Kind::Move, token.direction, 0.0f};
    case ReplayToken::Kind::Select: return PlayInput{PlayInput::Kind::Select, {}, 0.0f};
    case ReplayToken::Kind::Undo: return PlayInput{PlayInput::Kind::Undo, {}, 0.0f};
    case ReplayToken::Kind::Wait: return PlayInput{PlayInput::Kind::Wait, {}, token.seconds};
    // Hint and Edit end here too. So does a Kind added later, without a warning, until it gets a
    // case of its own.
    default: return std::nullopt;
  }
}

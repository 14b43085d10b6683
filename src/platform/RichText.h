#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// A piece of text that stays whole on a line: a word with its trailing spaces, one CJK character,
// an inline picture, or a line break.
struct TextAtom {
  enum class Kind { Word, Picture, Break };
  Kind kind = Kind::Word;
  std::string text;                   // the word, or the picture's resource path
  std::optional<glm::vec4> colour;    // from a <color> tag
  bool underline = false;             // inside <u>
  int characters = 0;                 // visible characters, for typewriter reveals
};

// Splits text into atoms. With `rich`, <sprite=N> and <sprite name="X"> become pictures
// ("Sprites/TextIcons/" + N or X), <color=#RRGGBB[AA]> and <u> style what follows, <br> breaks, and
// every other tag is dropped.
std::vector<TextAtom> SplitRichText(std::string_view text, bool rich);

// The atoms cut after `characters` visible characters (all of them when negative).
std::vector<TextAtom> FirstCharacters(const std::vector<TextAtom>& atoms, int characters);

bool HasCjk(std::string_view utf8);

}  // namespace engine

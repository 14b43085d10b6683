/*
 * Cuts UTF-8 text into the atoms a line breaker may not split, and trims such a list for gradual
 * reveals. Splitter walks the text once, gathering letters in a pending word while tags change the
 * current style. Flush stamps that style on the word and stores it, so it has to run before any
 * style change and before another atom is added. FirstCharacters later relies on the character
 * counts gathered on the way.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace engine {
namespace {

constexpr std::string_view kIconFolder = "Sprites/TextIcons/";

// Reads the sequence length from the lead byte's high bits: 0xE4 starts with 1110, so 3. A byte
// that cannot lead a sequence counts as 1, which keeps the callers' loops moving forward.
size_t CodepointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

char32_t Decode(std::string_view s, size_t at, size_t length) {
  // The lead byte gives its low bits and each following byte six more: E4 B8 AD becomes 4, then
  // 0x138, then 0x4E2D. The loop stops at the end of the text if the sequence is cut short.
  char32_t c = static_cast<unsigned char>(s[at]) & (length == 1 ? 0x7F : length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length && at + i < s.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return c;
}

bool IsCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

// Punctuation that never starts a line: it stays with the character before it.
bool ClosesCjk(char32_t c) {
  static constexpr char32_t kClosing[] = {U'。', U'，', U'、', U'！', U'？', U'；', U'：', U'」', U'』',
                                          U'）', U'》', U'〉', U'．', U'…'};
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

std::optional<glm::vec4> ParseColour(std::string_view value) {
  // Drops an opening quote together with the last character; a lone quote leaves an empty value,
  // which is refused below.
  if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
  if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) return std::nullopt;
  glm::vec4 colour(1.0f);
  // Takes two hex digits per channel: #FF8000 gives 1, about 0.5 and 0. With only six digits the
  // loop ends after blue and alpha keeps its 1.
  for (size_t i = 0; i + 1 < value.size() - 1; i += 2) {
    unsigned byte = 0;
    auto [end, ec] = std::from_chars(value.data() + 1 + i, value.data() + 3 + i, byte, 16);
    if (ec != std::errc()) return std::nullopt;
    colour[static_cast<int>(i / 2)] = static_cast<float>(byte) / 255.0f;
  }
  return colour;
}

class Splitter {
 public:
  explicit Splitter(bool rich) : rich_(rich) {}

  // A '<' with no '>' after it is kept as an ordinary character, as is every tag when `rich_` is
  // off. The result is moved out, so a Splitter serves a single run.
  std::vector<TextAtom> Run(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
      if (rich_ && text[at] == '<') {
        const size_t close = text.find('>', at);
        if (close != std::string_view::npos) {
          Tag(text.substr(at + 1, close - at - 1));
          at = close + 1;
          continue;
        }
      }
      const size_t length = std::min(CodepointLength(static_cast<unsigned char>(text[at])), text.size() - at);
      Character(text.substr(at, length), Decode(text, at, length));
      at += length;
    }
    Flush();
    return std::move(atoms_);
  }

 private:
  // Tags that match no branch do not flush, so a word continues across them: ab<b>cd</b> is the
  // one word "abcd".
  void Tag(std::string_view tag) {
    if (tag.starts_with("sprite")) {
      std::string_view name = tag.substr(6);
      if (name.starts_with(" name=")) name = name.substr(6);
      else if (name.starts_with("=")) name = name.substr(1);
      if (!name.empty() && name.front() == '"') name = name.substr(1, name.size() >= 2 ? name.size() - 2 : 0);
      Flush();
      atoms_.push_back({TextAtom::Kind::Picture, std::string(kIconFolder) + std::string(name), colour_, underline_, 1});
    } else if (tag.starts_with("color=")) {
      Flush();
      // A colour that cannot be parsed leaves the text unstyled. Colours do not nest: the closing
      // tag clears the colour instead of bringing back an outer one.
      colour_ = ParseColour(tag.substr(6));
    } else if (tag == "/color") {
      Flush();
      colour_.reset();
    } else if (tag == "u" || tag == "/u") {
      Flush();
      underline_ = tag == "u";
    } else if (tag == "br") {
      Break();
    }
  }

  void Character(std::string_view bytes, char32_t c) {
    if (c == '\n') return Break();
    if (IsCjk(c)) {
      Flush();
      // Closing punctuation also joins a Latin word, which the flush above has just stored. After
      // a picture or a line break there is no word to join, so it becomes an atom of its own.
      if (ClosesCjk(c) && !atoms_.empty() && atoms_.back().kind == TextAtom::Kind::Word) {
        atoms_.back().text += bytes;
        ++atoms_.back().characters;
        return;
      }
      atoms_.push_back({TextAtom::Kind::Word, std::string(bytes), colour_, underline_, 1});
      return;
    }
    // Spaces end a word once it has letters; spaces before them (after a tag) lead it.
    if (c != ' ' && trailingSpace_ && word_.text.find_first_not_of(' ') != std::string::npos) Flush();
    word_.text += bytes;
    ++word_.characters;
    trailingSpace_ = c == ' ';
  }

  void Break() {
    Flush();
    atoms_.push_back({TextAtom::Kind::Break, {}, std::nullopt, false, 0});
  }

  // Does nothing to the atoms when no word is pending, so callers need not check first.
  void Flush() {
    if (!word_.text.empty()) {
      word_.colour = colour_;
      word_.underline = underline_;
      atoms_.push_back(std::move(word_));
    }
    word_ = TextAtom{};
    trailingSpace_ = false;
  }

  bool rich_;
  std::vector<TextAtom> atoms_;
  TextAtom word_;
  bool trailingSpace_ = false;
  std::optional<glm::vec4> colour_;
  bool underline_ = false;
};

}  // namespace

std::vector<TextAtom> SplitRichText(std::string_view text, bool rich) { return Splitter(rich).Run(text); }

std::vector<TextAtom> FirstCharacters(const std::vector<TextAtom>& atoms, int characters) {
  if (characters < 0) return atoms;
  std::vector<TextAtom> kept;
  int left = characters;
  for (const TextAtom& atom : atoms) {
    // Once the budget is used up, even a line break, which costs nothing, is held back until a
    // further character is revealed.
    if (left <= 0) break;
    if (atom.characters <= left || atom.kind != TextAtom::Kind::Word) {
      kept.push_back(atom);
      left -= atom.characters;
      continue;
    }
    TextAtom part = atom;
    size_t at = 0;
    // Steps over whole code points, so the cut never lands inside one. With 8 characters of "Hello
    // world", "Hello " uses 6 and the next word is cut to "wo".
    for (int i = 0; i < left && at < part.text.size(); ++i)
      at += CodepointLength(static_cast<unsigned char>(part.text[at]));
    part.text.resize(std::min(at, part.text.size()));
    part.characters = left;
    kept.push_back(std::move(part));
    break;
  }
  return kept;
}

bool HasCjk(std::string_view utf8) {
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = std::min(CodepointLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    if (IsCjk(Decode(utf8, at, length))) return true;
    at += length;
  }
  return false;
}

}  // namespace engine

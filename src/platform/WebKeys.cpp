/*
 * Translates the key text of a browser's keyboard event into the engine's key code. The lookup
 * goes from the most specific case to the most general: number pad keys first, then single
 * characters, then the table of named keys, then the modifiers that exist on both sides. A key
 * that no stage knows gives None. The tables are constant and no state is kept between calls.
 */
#include "platform/WebKeys.h"

#include <array>
#include <utility>

namespace engine {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

constexpr std::array kNamedKeys{
    NamedKey{"Backspace", KeyCode::Backspace}, NamedKey{"Tab", KeyCode::Tab},
    NamedKey{"Clear", KeyCode::Clear},         NamedKey{"Enter", KeyCode::Return},
    NamedKey{"Pause", KeyCode::Pause},         NamedKey{"Escape", KeyCode::Escape},
    NamedKey{"Delete", KeyCode::Delete},       NamedKey{"ArrowUp", KeyCode::UpArrow},
    NamedKey{"ArrowDown", KeyCode::DownArrow}, NamedKey{"ArrowRight", KeyCode::RightArrow},
    NamedKey{"ArrowLeft", KeyCode::LeftArrow}, NamedKey{"Insert", KeyCode::Insert},
    NamedKey{"Home", KeyCode::Home},           NamedKey{"End", KeyCode::End},
    NamedKey{"PageUp", KeyCode::PageUp},       NamedKey{"PageDown", KeyCode::PageDown},
    NamedKey{"F1", KeyCode::F1},               NamedKey{"F2", KeyCode::F2},
    NamedKey{"F3", KeyCode::F3},               NamedKey{"F4", KeyCode::F4},
    NamedKey{"F5", KeyCode::F5},               NamedKey{"F6", KeyCode::F6},
    NamedKey{"F7", KeyCode::F7},               NamedKey{"F8", KeyCode::F8},
    NamedKey{"F9", KeyCode::F9},               NamedKey{"F10", KeyCode::F10},
    NamedKey{"F11", KeyCode::F11},             NamedKey{"F12", KeyCode::F12},
    NamedKey{"NumLock", KeyCode::Numlock},     NamedKey{"CapsLock", KeyCode::CapsLock},
    NamedKey{"ScrollLock", KeyCode::ScrollLock}, NamedKey{"AltGraph", KeyCode::AltGr},
    NamedKey{"Help", KeyCode::Help},           NamedKey{"PrintScreen", KeyCode::Print},
    NamedKey{"ContextMenu", KeyCode::Menu},
};

struct Twins {
  std::string_view name;
  KeyCode left, right;
};

constexpr std::array kModifiers{
    Twins{"Shift", KeyCode::LeftShift, KeyCode::RightShift},
    Twins{"Control", KeyCode::LeftControl, KeyCode::RightControl},
    Twins{"Alt", KeyCode::LeftAlt, KeyCode::RightAlt},
    Twins{"Meta", KeyCode::LeftWindows, KeyCode::RightWindows},
};

// The number pad's keys give their character (or, without Num Lock, a navigation name).
KeyCode NumpadKey(std::string_view key) {
  // Counts up from Keypad0, so the ten keypad digits must stay consecutive in KeyCode: "7" becomes
  // Keypad0 + 7.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (key[0] - '0'));
  constexpr std::array kSigns{std::pair{'.', KeyCode::KeypadPeriod}, std::pair{'/', KeyCode::KeypadDivide},
                              std::pair{'*', KeyCode::KeypadMultiply}, std::pair{'-', KeyCode::KeypadMinus},
                              std::pair{'+', KeyCode::KeypadPlus}, std::pair{'=', KeyCode::KeypadEquals}};
  if (key.size() == 1)
    for (const auto& [sign, code] : kSigns)
      if (key[0] == sign) return code;
  // Has to be caught here, because the general table maps the same name to Return.
  if (key == "Enter") return KeyCode::KeypadEnter;
  return KeyCode::None;
}

}  // namespace

KeyCode KeyCodeOfDomKey(std::string_view key, DomKeyLocation location) {
  // A miss is not final: without Num Lock the pad sends names such as "Home", which fall through
  // to the named table and give the ordinary navigation key.
  if (location == DomKeyLocation::Numpad)
    if (const KeyCode pad = NumpadKey(key); pad != KeyCode::None) return pad;
  // One byte means one ASCII character. An accented letter takes two or more bytes in UTF-8, so it
  // passes on to the name lookups and ends as None.
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The cast relies on printable keys having their ASCII value in KeyCode: "Q" (81) is lowered
    // to "q" (113) and cast as it is.
    if (c >= ' ' && c < 127) return static_cast<KeyCode>(c);
    return KeyCode::None;
  }
  if (key == "Spacebar") return KeyCode::Space;
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) return named.key;
  for (const Twins& twins : kModifiers)
    if (twins.name == key) return location == DomKeyLocation::Right ? twins.right : twins.left;
  return KeyCode::None;
}

}  // namespace engine

/*
 * Checks the translation of browser key names into engine key codes, one table row per key. Each
 * row passes a key name and a location to KeyCodeOfDomKey and compares the result with the code
 * expected. No world or window is needed, as the function is called directly.
 */
#include "platform/WebKeys.h"

#include <gtest/gtest.h>

#include "NamedCases.h"

using engine::DomKeyLocation;
using engine::KeyCode;

namespace {

using named_cases::PrintTo;

// A browser key as KeyboardEvent gives it, and the engine key the desktop's backend gives for the
// same key, so that bindings stored on one work on the other.
struct DomKeyCase {
  const char* name;
  // This is the text the key produces, so it changes with Shift: "w" and "W" must both give
  // KeyCode::W.
  const char* key;
  // Tells apart keys that share a name: "Enter" is Return in the standard place and KeypadEnter on
  // the numpad.
  DomKeyLocation location;
  KeyCode expected;
};

class DomKeyCases : public ::testing::TestWithParam<DomKeyCase> {};

TEST_P(DomKeyCases, ReadAsTheDesktopReadsTheSameKey) {
  const DomKeyCase& c = GetParam();
  EXPECT_EQ(engine::KeyCodeOfDomKey(c.key, c.location), c.expected);
}

// Names without an engine code must give None rather than a wrong key. The last row is one
// character in two bytes of UTF-8, so neither byte may be taken for a key by itself.
INSTANTIATE_TEST_SUITE_P(
    WebKeys, DomKeyCases,
    ::testing::Values(
        DomKeyCase{"LowerCaseLetter", "w", DomKeyLocation::Standard, KeyCode::W},
        DomKeyCase{"LetterWithShiftHeld", "W", DomKeyLocation::Standard, KeyCode::W},
        DomKeyCase{"Space", " ", DomKeyLocation::Standard, KeyCode::Space},
        DomKeyCase{"Digit", "7", DomKeyLocation::Standard, KeyCode::Alpha7},
        DomKeyCase{"PlusSign", "+", DomKeyLocation::Standard, KeyCode::Plus},
        DomKeyCase{"Enter", "Enter", DomKeyLocation::Standard, KeyCode::Return},
        DomKeyCase{"Escape", "Escape", DomKeyLocation::Standard, KeyCode::Escape},
        DomKeyCase{"Arrow", "ArrowLeft", DomKeyLocation::Standard, KeyCode::LeftArrow},
        DomKeyCase{"FunctionKey", "F11", DomKeyLocation::Standard, KeyCode::F11},
        DomKeyCase{"LeftAlt", "Alt", DomKeyLocation::Left, KeyCode::LeftAlt},
        DomKeyCase{"RightAlt", "Alt", DomKeyLocation::Right, KeyCode::RightAlt},
        DomKeyCase{"RightShift", "Shift", DomKeyLocation::Right, KeyCode::RightShift},
        DomKeyCase{"NumpadDigit", "4", DomKeyLocation::Numpad, KeyCode::Keypad4},
        DomKeyCase{"NumpadEnter", "Enter", DomKeyLocation::Numpad, KeyCode::KeypadEnter},
        DomKeyCase{"NumpadArrowWithoutNumLock", "ArrowUp", DomKeyLocation::Numpad, KeyCode::UpArrow},
        DomKeyCase{"OldSpacebarName", "Spacebar", DomKeyLocation::Standard, KeyCode::Space},
        DomKeyCase{"KeyTheGameHasNoCodeFor", "MediaPlayPause", DomKeyLocation::Standard, KeyCode::None},
        DomKeyCase{"DeadKey", "Dead", DomKeyLocation::Standard, KeyCode::None},
        DomKeyCase{"CharacterBeyondAscii", "\xc3\xa9", DomKeyLocation::Standard, KeyCode::None}),
    named_cases::ByName());

}  // namespace

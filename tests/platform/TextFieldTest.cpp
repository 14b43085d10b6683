/*
 * Checks how typed text is edited, first through TypedText alone as a table of cases, then through
 * a TextField living in a world that runs one frame at a time. The fixture queues input and then
 * runs frames, so a test reads the state the field reached after the frame used that input. Text
 * kept at the end of typing arrives in kept through onEndEdit, while the label shows the text as
 * it is being edited.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "platform/UiEventSystem.h"
#include "platform/Widgets.h"
#include "platform/World.h"

using namespace engine;

namespace {

using named_cases::PrintTo;

// Both erase and maxCharacters count characters, not bytes: erasing 1 from "遠方" leaves "遠", though
// each character takes three bytes in UTF-8.
struct TypingCase {
  const char* name;
  const char* before;
  int erase;
  const char* typed;
  size_t maxCharacters;
  const char* after;
};

class TypedTextTest : public testing::TestWithParam<TypingCase> {};

// Erasing comes before adding. With "cat", one erased and "r" typed under a cap of 3, the result
// is "car"; adding first would find the text full and lose the "r".
TEST_P(TypedTextTest, AFrameOfTypingErasesWholeCharactersThenAddsWhatFitsUnderTheCap) {
  const TypingCase& c = GetParam();
  EXPECT_EQ(TypedText(c.before, c.erase, c.typed, c.maxCharacters), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    testing::Values(TypingCase{"LettersAreAdded", "Fa", 0, "r", 32, "Far"},
                    TypingCase{"BackspaceTakesTheLastLetter", "Far", 1, "", 32, "Fa"},
                    TypingCase{"BackspaceOnNothingDoesNothing", "", 1, "", 32, ""},
                    TypingCase{"ChineseIsTypedWhole", "遠", 0, "方", 32, "遠方"},
                    TypingCase{"BackspaceTakesAWholeChineseCharacter", "遠方", 1, "", 32, "遠"},
                    TypingCase{"TheCapCountsCharactersNotBytes", "遠方", 0, "的路", 3, "遠方的"},
                    TypingCase{"NothingPassesTheCap", "abc", 0, "d", 3, "abc"},
                    TypingCase{"EraseThenTypeInOneFrame", "cat", 1, "r", 3, "car"},
                    TypingCase{"LineBreaksAndTabsAreLeftOut", "a", 0, "b\n\tc", 32, "abc"}),
    named_cases::ByName());

// A field and a button on a 1920 × 1080 screen, where layout units are pixels.
class TextFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    world.input.SetScreenSize(1920, 1080);
    world.CreateObject("EventSystem")->AddComponent<UiEventSystem>();
    GameObject* root = world.CreateObject("Canvas");
    GameObject* object = world.CreateObject("field", root);
    object->AddComponent<RectTransform>()->size = {400, 60};
    field = object->AddComponent<TextField>();
    field->text = "Gold";
    field->maxCharacters = 8;
    label = world.CreateObject("label", object)->AddComponent<Text>();
    field->label = label;
    field->onEndEdit.AddListener([this](const std::string& text) { kept.push_back(text); });
    world.Frame();
  }
  void Type(const std::string& text) {
    world.input.QueueText(text);
    world.Frame();
  }
  // Both halves of the tap reach the first frame. The second frame lets TakesKeys turn false
  // again, since it still holds in the frame where a key ends the typing.
  void Tap(KeyCode key) {
    world.input.QueueKeyDown(key);
    world.input.QueueKeyUp(key);
    world.Frame();
    world.Frame();
  }
  // Calls the click handler directly, so the tests do not depend on where the pointer is.
  void Begin() {
    field->OnPointerClick();
    world.Frame();
  }

  World world;
  TextField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> kept;
};

TEST_F(TextFieldTest, TypedTextAndBackspaceChangeItOnlyWhileItIsTypedIn) {
  Type("x");
  Tap(KeyCode::Backspace);
  EXPECT_EQ(field->text, "Gold");
  Begin();
  EXPECT_TRUE(TextField::TakesKeys(world));
  Tap(KeyCode::Backspace);
  // The backspace left "Gol", so the "d" typed here restores the old text before the new part.
  Type("d 金");
  EXPECT_EQ(field->text, "Gold 金");
  // The bar marks the typing position and is in the label only, so it must not show up in text or
  // in what is kept.
  EXPECT_EQ(label->text, "Gold 金|");
  Tap(KeyCode::Return);
  EXPECT_FALSE(field->typing());
  EXPECT_FALSE(TextField::TakesKeys(world));
  EXPECT_EQ(kept, std::vector<std::string>{"Gold 金"});
  EXPECT_EQ(label->text, "Gold 金");
}

TEST_F(TextFieldTest, EscapePutsBackWhatItHeldAndKeepsNothing) {
  Begin();
  Type("en");
  Tap(KeyCode::Escape);
  EXPECT_EQ(field->text, "Gold");
  EXPECT_TRUE(kept.empty());
}

TEST_F(TextFieldTest, TheFocusLeavingKeepsTheTypedText) {
  Begin();
  Type("!");
  field->OnFocusLost();
  EXPECT_FALSE(field->typing());
  EXPECT_EQ(kept, std::vector<std::string>{"Gold!"});
}

TEST_F(TextFieldTest, AClickElsewhereKeepsTheTypedText) {
  Begin();
  Type("s");
  // The field covers x 760 to 1160 and y 510 to 570, so this point is outside it. The press alone
  // ends typing; no release is queued.
  world.input.QueuePointerPosition({10, 10});
  world.input.QueuePointerButton(0, true);
  world.Frame();
  EXPECT_FALSE(field->typing());
  EXPECT_EQ(kept, std::vector<std::string>{"Golds"});
}

TEST_F(TextFieldTest, TheKeyThatEndsTypingIsStillTheFieldsInThatFrame) {
  Begin();
  world.input.QueueKeyDown(KeyCode::Escape);
  world.Frame();
  EXPECT_FALSE(field->typing());
  EXPECT_TRUE(TextField::TakesKeys(world));
  world.Frame();
  EXPECT_FALSE(TextField::TakesKeys(world));
}

TEST_F(TextFieldTest, TypingAnotherFieldEndsTypingInThisOne) {
  GameObject* other = world.CreateObject("other");
  other->AddComponent<RectTransform>();
  auto* second = other->AddComponent<TextField>();
  Begin();
  Type("en");
  second->OnPointerClick();
  world.Frame();
  EXPECT_FALSE(field->typing());
  EXPECT_TRUE(second->typing());
  EXPECT_EQ(kept, std::vector<std::string>{"Golden"});
}

}  // namespace

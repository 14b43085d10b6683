/*
 * Runs the dialogue panel in a simulated world and checks what the player sees: typed text,
 * portraits, background changes and fades. A scene is a list of Dialogue records, each with a
 * speaker and sentences; sentences such as "#fadein" act as commands and are not typed. Tests
 * start the world with StartScene, start a routine or call the manager directly, then advance
 * frame by frame. The static flag isEndDialogues reports the end of a scene, and some tests clear
 * it by hand to detect a second ending.
 */
#include <string>
#include <vector>

#include "dialogue/DialogueWorld.h"
#include "platform/Utf.h"

using engine::Colour;
using engine::LogLevel;

namespace {

Dialogue Say(std::string speaker, std::vector<std::string> sentences) {
  Dialogue d(std::move(speaker));
  d.sentences = std::move(sentences);
  return d;
}

const Colour kWhite{1, 1, 1, 1};
// The tint of the portrait whose character is not speaking; the speaker's is white.
const Colour kGrey{75.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f, 1};

}  // namespace

// Adds the two waits shared by the tests below. A failed ASSERT inside a helper leaves only that
// helper, so the calling test carries on with its own checks.
class DialoguePresentationTest : public DialogueWorld {
 protected:
  // Opens the panel on `scene` and runs until its first sentence is being typed or the scene ended.
  void Play(std::vector<Dialogue> scene) {
    dialogue->dialogues = std::move(scene);
    dialogue->StartRoutine(dialogue->ShowDialogue(), "ShowDialogue");
    // A scene made of commands alone may never type anything, hence the second condition. An
    // isEndDialogues left true from an earlier scene would satisfy the wait too early.
    ASSERT_TRUE(world.RunUntil([&] { return dialogue->isTyping || DialogueManager::isEndDialogues; }, 1.0f));
  }
  void TypeToTheEnd() { ASSERT_TRUE(world.RunUntil([&] { return !dialogue->isTyping; }, 5.0f)); }
};

TEST_F(DialoguePresentationTest, ASentenceIsTypedAndContinueFirstCompletesItThenMovesOn) {
  StartScene();
  // Starts false so that the true found at the end must come from the scene closing.
  tasks->isReloadBackground = false;
  dialogue->nameCurrent = {"Mok"};
  Play({Say("Mok", {"Hi, you", "Second"}), Say("Mok", {"Third"})});
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(dialogue->nameText->text, "Mok");
  EXPECT_EQ(TypedSentence(), "H");
  // Typing adds one character a frame and the first appears at once: "H", then "Hi", then "Hi,".
  world.Frames(2);
  EXPECT_EQ(TypedSentence(), "Hi,");

  // A click during typing shows the whole sentence with the sprite mark behind it and does not
  // advance.
  dialogue->continueButton->Click();
  EXPECT_EQ(TypedSentence(), "Hi, you<sprite=0>");
  EXPECT_FALSE(dialogue->isTyping);
  // Ten frames exceed the seven characters of "Hi, you", so a typing routine still alive would
  // have overwritten the text.
  world.Frames(10);
  EXPECT_EQ(TypedSentence(), "Hi, you<sprite=0>") << "typing went on after the sentence was shown whole";

  dialogue->continueButton->Click();
  EXPECT_TRUE(dialogue->isTyping);
  TypeToTheEnd();
  EXPECT_EQ(TypedSentence(), "Second<sprite=0>");

  dialogue->continueButton->Click();  // the next Dialogue
  // The finished Dialogue has left the list; the one remaining is the one being typed.
  EXPECT_EQ(dialogue->dialogues.size(), 1u);
  TypeToTheEnd();
  EXPECT_EQ(TypedSentence(), "Third<sprite=0>");
  EXPECT_FALSE(DialogueManager::isEndDialogues);

  // Nothing is left after "Third", so this click closes the panel instead of advancing.
  dialogue->continueButton->Click();
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  EXPECT_TRUE(tasks->isReloadBackground);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(dialogue->leftSticker->gameObject().activeSelf());
  EXPECT_TRUE(dialogue->dialogues.empty());
}

TEST_F(DialoguePresentationTest, TheSpeakersPlaceInTheNameListChoosesThePortraits) {
  struct Case {
    std::vector<std::string> names;
    std::string speaker;
    std::string name;  // in the name box
    bool leftActive, rightActive;
    Colour left, right;
    std::string rightPicture;
  };
  // Neither white nor grey, so a portrait that was not touched can be told from one that was
  // recoloured.
  const Colour unset{0.5f, 0.5f, 0.5f, 0.5f};
  const std::vector<std::string> three = {"Mok", "Ivy", "Bram"};
  // Place 0 lights the left portrait and greys the right; places 1 and 2 do the reverse and also
  // choose the right picture. "Bram" is at place 2 of three names and gets the third picture, but
  // with only two names he is not found and nothing changes.
  const Case cases[] = {
      {three, "Mok", "Mok", true, false, kWhite, kGrey, "none"},
      {three, "Ivy", "Ivy", false, true, kGrey, kWhite, "Portraits/Second"},
      {three, "Bram", "Bram", false, true, kGrey, kWhite, "Portraits/Third"},
      {three, "#", "", false, false, unset, unset, "none"},  // no name, portraits as they were
      {three, "?", "", false, false, unset, unset, "none"},
      {three, "Stranger", "Stranger", false, false, unset, unset, "none"},
      // A shorter list gives no portrait to the places it lacks.
      {{"Mok", "Ivy"}, "Bram", "Bram", false, false, unset, unset, "none"},
      {{"Mok"}, "Ivy", "Ivy", false, false, unset, unset, "none"},
      {{}, "Mok", "Mok", false, false, unset, unset, "none"},
  };
  StartScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speaker + " of " + std::to_string(c.names.size()) + " names");
    dialogue->nameCurrent = c.names;
    // All cases share the same objects, so what the previous case set is cleared first.
    dialogue->leftSticker->gameObject().SetActive(false);
    dialogue->rightSticker->gameObject().SetActive(false);
    dialogue->leftSticker->colour = dialogue->rightSticker->colour = unset;
    dialogue->rightSticker->sprite = "none";
    dialogue->nameText->text = "before";
    // Called directly, without opening the panel, so the effects can be checked in the same frame.
    dialogue->StartDialogue(Say(c.speaker, {"words"}));
    EXPECT_EQ(dialogue->nameText->text, c.name);
    EXPECT_EQ(dialogue->leftSticker->gameObject().activeSelf(), c.leftActive);
    EXPECT_EQ(dialogue->rightSticker->gameObject().activeSelf(), c.rightActive);
    EXPECT_EQ(dialogue->leftSticker->colour, c.left);
    EXPECT_EQ(dialogue->rightSticker->colour, c.right);
    EXPECT_EQ(dialogue->rightSticker->sprite, c.rightPicture);
    EXPECT_EQ(TypedSentence(), "w");
    // Lets the sentence finish so its typing cannot run into the next case.
    TypeToTheEnd();
  }
}

TEST_F(DialoguePresentationTest, ADialogueOfCommandsChangesTheBackgroundAndPassesStraightOn) {
  UseOwnAssets();
  // The name holds an underscore itself: only "#change_" is cut off, and the rest, "Dusk_Lake",
  // must stay in one piece.
  WritePicture("Sprites/Background/Dusk_Lake");
  StartScene();
  engine::Log::Clear();
  Play({Say("#", {"#change_Dusk_Lake", "#fadein", "#shake"}), Say("Mok", {"Hello"})});
  EXPECT_EQ(menu->gameBackground->sprite, "Sprites/Background/Dusk_Lake");
  EXPECT_EQ(engine::Log::Count("fadein"), 2);  // the change fades in, and so does the command
  // The command Dialogue was removed without a click, leaving the one from "Mok".
  EXPECT_EQ(dialogue->dialogues.size(), 1u);
  EXPECT_EQ(TypedSentence(), "H");
  EXPECT_FALSE(DialogueManager::isEndDialogues);

  // The fades bring the picture from black to full brightness.
  EXPECT_LT(menu->gameBackground->colour.r, 0.1f);
  // A fade takes about 60 frames, so 70 is enough to finish it.
  world.Frames(70);
  EXPECT_EQ(menu->gameBackground->colour, kWhite);
}

TEST_F(DialoguePresentationTest, AFinalDialogueOfCommandsEndsTheScene) {
  StartScene();
  Play({Say("Mok", {"Bye"}), Say("#", {"#fadeout"})});
  TypeToTheEnd();
  // This one click leaves "Bye", runs the command Dialogue behind it and, with nothing left to
  // type, ends the scene.
  dialogue->continueButton->Click();
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  EXPECT_FALSE(PanelShown());
  // The fade-out goes on after the panel closed.
  world.Frames(70);
  // The picture darkens through its colour while alpha stays 1, so it ends black and not
  // transparent.
  EXPECT_EQ(menu->gameBackground->colour, (Colour{0, 0, 0, 1}));
}

TEST_F(DialoguePresentationTest, AMissingBackgroundLeavesThePictureAndIsReported) {
  UseOwnAssets();
  StartScene();
  menu->gameBackground->sprite = "Sprites/Background/Meadow";
  // One command names a picture that does not exist, the other names none; neither may replace the
  // current picture.
  Play({Say("#", {"#change_Nowhere", "#change_"}), Say("Mok", {"Hello"})});
  EXPECT_EQ(menu->gameBackground->sprite, "Sprites/Background/Meadow");
  EXPECT_TRUE(LogHas(LogLevel::Warning, "Sprites/Background/Nowhere"));
  EXPECT_LT(menu->gameBackground->colour.r, 0.1f) << "the picture is black until the fade brings it back";
}

TEST_F(DialoguePresentationTest, SkippingInTheFirstOfThreeDialoguesEndsTheSceneOnce) {
  StartScene();
  dialogue->nameCurrent = {"Mok", "Ivy"};
  Play({Say("Mok", {"One long sentence", "two"}), Say("Ivy", {"three"}), Say("Mok", {"four"})});
  // Three frames in, the sentence is still incomplete, so the skip has a running typing routine to
  // stop.
  world.Frames(3);
  ASSERT_TRUE(dialogue->isTyping);

  dialogue->skipButton->Click();
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  EXPECT_TRUE(tasks->isReloadBackground);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(dialogue->dialogues.empty());
  EXPECT_FALSE(dialogue->leftSticker->gameObject().activeSelf());
  EXPECT_FALSE(dialogue->rightSticker->gameObject().activeSelf());

  // Cleared by hand so a second ending within the next 60 frames would be seen. Play at the end of
  // the test waits on the same flag and also needs it false.
  DialogueManager::isEndDialogues = false;
  const std::string shown = TypedSentence();
  world.Frames(60);
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  EXPECT_FALSE(dialogue->isTyping);
  EXPECT_EQ(TypedSentence(), shown) << "the skipped sentence went on typing";

  // The next scene starts with its own first sentence.
  Play({Say("Mok", {"Fresh"})});
  EXPECT_EQ(TypedSentence(), "F");
}

TEST_F(DialoguePresentationTest, SkippingWhileThePanelOpensEndsTheSceneOnce) {
  StartScene();
  dialogue->dialogues = {Say("Mok", {"never shown"})};
  dialogue->StartRoutine(dialogue->ShowDialogue(), "ShowDialogue");
  // No frame has passed since the routine started, so the skip arrives before any typing; the
  // empty text at the end shows that the opening routine did not go on to type.
  dialogue->SkipAllSentence();
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  DialogueManager::isEndDialogues = false;
  world.Frames(30);
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  EXPECT_EQ(TypedSentence(), "");
}

TEST_F(DialoguePresentationTest, TypingAddsWholeCharactersOfAnyScript) {
  StartScene();
  const std::string sentence = "莫克說：「你好」, ok";
  // Every character here takes one UTF-16 unit, so the count is 12, although the sentence has 28
  // bytes in UTF-8. Typing byte by byte would cut the three-byte characters apart, and the
  // conversion in the loop would then fail.
  const size_t characters = engine::Utf8ToUtf16(sentence)->size();
  Play({Say("#", {sentence})});
  // One character is already visible when the loop starts, and each frame adds the next. The frame
  // run after the twelfth adds the sprite mark checked below.
  for (size_t typed = 1; typed <= characters; ++typed) {
    auto text = engine::Utf8ToUtf16(TypedSentence());
    ASSERT_TRUE(text) << "broken character after " << typed;
    EXPECT_EQ(text->size(), typed);
    world.Frame();
  }
  EXPECT_EQ(TypedSentence(), sentence + "<sprite=0>");
}

TEST_F(DialoguePresentationTest, LevelStartEndsTheDialogueAtOnce) {
  StartScene();
  // From here each field gets a value that differs from the one expected afterwards, as if a
  // dialogue had been interrupted.
  data->currentLevel = 2;
  tasks->isReloadBackground = true;
  dialogue->animator->SetBool("isShow", true);
  dialogue->dialogues = {Say("Mok", {"left over"})};
  dialogue->sentences = {"left over"};
  dialogue->lineRandomCount = 4;
  dialogue->lineSpecificIndex = 1;

  dialogue->InitDialogue("2");
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  // Unlike a scene that is played or skipped to its end, which sets this flag, a level start
  // clears it.
  EXPECT_FALSE(tasks->isReloadBackground);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(dialogue->dialogues.empty());
  EXPECT_TRUE(dialogue->sentences.empty());
  EXPECT_EQ(dialogue->lineRandomCount, 0);
  EXPECT_EQ(dialogue->lineSpecificIndex, 0);
  EXPECT_EQ(dialogue->lineType, Line_Types::Specific);
}

TEST_F(DialoguePresentationTest, ClearingEmptiesBothTextBoxes) {
  StartScene();
  // Both boxes are filled first so that the empty results can only come from the clearing.
  dialogue->dialogueTextPro->text = "story";
  dialogue->dialogueTextMOK->text = "guide";
  dialogue->ClearDialogue();
  EXPECT_EQ(TypedSentence(), "");
  EXPECT_EQ(TypedLine(), "");
}

// t falls from 1 by the frame time from the frame the fade starts; the fade ends in the frame after
// t reached 0.
TEST_F(DialoguePresentationTest, FadesFollowTheCurveAndEndTheFrameAfterItsEnd) {
  using Image = engine::Handle<engine::Image>;
  struct Case {
    const char* name;
    // The lambdas below capture nothing and so convert to this plain function pointer; the black
    // screen fades ignore the image they are given.
    engine::Routine (*start)(DialogueManager&, Image background);
    bool blackScreen;
    Colour first, last;  // after the first step, and at the end
    bool activeAtEnd;
  };
  const float dt = engine::Time::kDefaultStep;
  // After the first step t is 1 - dt: fading in shows 1 - t, which is dt, and fading out shows t.
  // Image fades change the brightness at alpha 1. Black screen fades change alpha instead: fading
  // in first turns the colour black, while fading out keeps the .2 it finds and switches the
  // object off at the end.
  const Case cases[] = {
      {"ImageFadeIn", [](DialogueManager& d, Image i) { return d.ImageFadeIn(i); }, false, {dt, dt, dt, 1},
       {1, 1, 1, 1}, true},
      {"ImageFadeOut", [](DialogueManager& d, Image i) { return d.ImageFadeOut(i); }, false, {1 - dt, 1 - dt, 1 - dt, 1},
       {0, 0, 0, 1}, true},
      {"BlackScreenFadeIn", [](DialogueManager& d, Image) { return d.BlackScreenFadeIn(); }, true, {0, 0, 0, dt},
       {0, 0, 0, 1}, true},
      {"BlackScreenFadeOut", [](DialogueManager& d, Image) { return d.BlackScreenFadeOut(); }, true,
       {.2f, .2f, .2f, 1 - dt}, {.2f, .2f, .2f, 0}, false},
  };
  StartScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Image* image = c.blackScreen ? dialogue->blackScreenImage.get() : menu->gameBackground.get();
    image->colour = {0.2f, 0.2f, 0.2f, 1};
    // Starts inactive to show that both black screen fades switch their object on themselves.
    image->gameObject().SetActive(false);
    engine::Log::Clear();
    dialogue->StartRoutine(c.start(*dialogue, menu->gameBackground), "fade");
    EXPECT_NEAR(image->colour.r, c.first.r, 1e-4f);
    EXPECT_NEAR(image->colour.a, c.first.a, 1e-4f);
    EXPECT_EQ(engine::Log::Contains("fadein"), c.name == std::string("ImageFadeIn"));
    // For image fades this passes regardless, since their active state is not part of the check.
    EXPECT_TRUE(!c.blackScreen || image->gameObject().activeSelf());

    int frames = 0;
    // The exact comparison works only if the fade lands precisely on its last colour. The limit of
    // 100 keeps a fade that misses it from looping forever.
    while (image->colour != c.last && frames < 100) {
      world.Frame();
      ++frames;
    }
    // About 60 steps bring t from 1 to 0 and the first ran inside StartRoutine, leaving 59;
    // rounding in the repeated subtraction may shift this by one.
    EXPECT_NEAR(frames, 59, 1);
    EXPECT_TRUE(dialogue->IsRoutineRunning("fade")) << "ended in the frame t reached 0";
    world.Frame();
    EXPECT_FALSE(dialogue->IsRoutineRunning("fade"));
    EXPECT_EQ(image->colour, c.last);
    EXPECT_TRUE(!c.blackScreen || image->gameObject().activeSelf() == c.activeAtEnd);
  }
}

TEST_F(DialoguePresentationTest, ShowingNoDialogueIsReportedAndOpensNothing) {
  StartScene();
  dialogue->StartRoutine(dialogue->ShowDialogue(), "ShowDialogue");
  world.Frames(30);
  EXPECT_FALSE(PanelShown());
  // An empty start is not treated as a scene that ended, so code waiting for the flag gets no
  // signal from it.
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  EXPECT_TRUE(LogHas(LogLevel::Warning, "no dialogue"));
}

TEST_F(DialoguePresentationTest, TheFirstDialogueManagerStaysTheInstance) {
  StartScene();
  ASSERT_EQ(DialogueManager::instance.get(), dialogue);
  DialogueManager* second = world.CreateObject("Second")->AddComponent<DialogueManager>();
  world.Frame();
  EXPECT_EQ(DialogueManager::instance.get(), dialogue);
  world.Destroy(&dialogue->gameObject());
  // The instance is empty directly after the destruction, with no frame in between, and the
  // waiting second manager does not move up.
  EXPECT_FALSE(DialogueManager::instance);
  // With the place free, a newly added manager takes it as soon as it is added.
  DialogueManager* third = world.CreateObject("Third")->AddComponent<DialogueManager>();
  EXPECT_EQ(DialogueManager::instance.get(), third);
  EXPECT_NE(second, third);
}

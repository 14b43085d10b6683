/*
 * Checks what the guide says when it is tapped or told to speak, and with which sound, animation
 * and timer effects. The line type selects the source: remarks by mood, fixed lines in turn, or
 * the explicit lines of the tutorial. Most tests set the manager's fields directly instead of
 * reading files, trigger a line and then let Spoken run frames until it is typed out. Sound and
 * animation have to be checked per line, as their helpers reset what they report.
 */
#include <set>
#include <string>
#include <vector>

#include "dialogue/DialogueWorld.h"
#include "platform/Random.h"

class GuideCharacterTest : public DialogueWorld {
 protected:
  // The first frame must run before a tap, as it starts the dialogue's buttons. The fixed seed
  // makes the random picks the same in every run.
  void SetUp() override {
    DialogueWorld::SetUp();
    StartScene();
    engine::Random::Seed(7);
  }
  // The line the guide is typing, once typed out.
  std::string Spoken() {
    // Waits for the typing routine by name, for five seconds at most; if that is not enough the
    // test fails but still gets the text so far.
    EXPECT_TRUE(world.RunUntil([&] { return !dialogue->IsRoutineRunning("SentenceTypingMOK"); }, 5.0f));
    return TypedLine();
  }
  void Tap() { dialogue->pressMOK->Click(); }
  bool TapAnimationPlayed() {
    bool played = dialogue->animatorMOK->currentState() == "MOK_Hit";
    // Back to idle, so the next check sees a new tap and not this one.
    dialogue->animatorMOK->Play("MOK_Idle");
    return played;
  }
  // One line per mood, so the spoken text tells which mood was picked.
  void UseRemarks() {
    dialogue->lineType = Line_Types::Null;
    dialogue->linesHappy = {"happy line"};
    dialogue->linesNormal = {"normal line"};
    dialogue->linesAngry = {"angry line"};
  }
};

TEST_F(GuideCharacterTest, ATapWithoutFixedLinesSaysARemarkOfARandomMoodWithItsSound) {
  UseRemarks();
  ArmSounds({"MOK_happy"});
  std::set<std::string> heard;
  for (int i = 1; i <= 30; ++i) {
    // Any value but zero will do; it makes the reset by the tap visible.
    tasks->timerMOK = 9.0f;
    Tap();
    EXPECT_TRUE(TapAnimationPlayed());
    EXPECT_EQ(tasks->timerMOK, 0.0);
    EXPECT_EQ(dialogue->lineRandomCount, i);
    // Only the happy sound is armed, so a sound must be heard exactly when the happy line was
    // chosen. The chosen line is known right after the tap, before it is typed out.
    EXPECT_EQ(SoundPlayed(), dialogue->currenLineMOK == "happy line") << dialogue->currenLineMOK;
    std::string line = Spoken();
    heard.insert(line);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"happy line", "normal line", "angry line"}));
}

TEST_F(GuideCharacterTest, AGivenMoodPicksFromItsOwnListAndAGivenLineWins) {
  UseRemarks();
  dialogue->linesAngry = {"a1", "a2", "a3"};
  ArmSounds({"MOK_angry"});
  for (int i = 0; i < 10; ++i) {
    dialogue->ShowDialogueMOK(MOK_Types::angry, "", false);
    EXPECT_TRUE(SoundPlayed());
    EXPECT_EQ(Spoken().substr(0, 1), "a");
  }
  // Lines asked for by a direct call leave the tap animation alone.
  EXPECT_FALSE(TapAnimationPlayed());
  dialogue->ShowDialogueMOK(MOK_Types::angry, "Time is running out!", false);
  EXPECT_EQ(Spoken(), "Time is running out!");
}

TEST_F(GuideCharacterTest, FixedLinesComeInTurnWithTheirOwnMoods) {
  dialogue->lineType = Line_Types::Specific;
  dialogue->linesSpecific = {{MOK_Types::happy, "one"}, {MOK_Types::angry, "two"}, {MOK_Types::random, "three"}};
  // Starts above zero to show that a fixed line sets the count of random remarks back.
  dialogue->lineRandomCount = 5;
  ArmSounds({"MOK_angry"});
  struct Step {
    std::string line;
    bool sound;
  };
  // The fourth step wraps round to the first line. Only the angry sound is armed, so "two" alone
  // is heard.
  const Step steps[] = {{"one", false}, {"two", true}, {"three", false}, {"one", false}};
  for (const Step& s : steps) {
    Tap();
    EXPECT_TRUE(TapAnimationPlayed());
    EXPECT_EQ(SoundPlayed(), s.sound) << s.line;
    EXPECT_EQ(Spoken(), s.line);
    EXPECT_EQ(dialogue->lineRandomCount, 0);
  }
  // Mood and line given by the caller do not matter here.
  dialogue->ShowDialogueMOK(MOK_Types::happy, "ignored", false);
  // The fourth tap spoke "one", so the direct call goes on with "two" and drops its own text.
  EXPECT_EQ(Spoken(), "two");
}

TEST_F(GuideCharacterTest, AGuideLineIsTypedWithoutEndIconAndANewLineRestartsIt) {
  dialogue->lineType = Line_Types::Tutorial;
  dialogue->ShowDialogueMOK(MOK_Types::happy, "First line", false);
  // The first character appears within the call itself and each frame adds one more, so three
  // frames later four are shown.
  EXPECT_EQ(TypedLine(), "F");
  world.Frames(3);
  EXPECT_EQ(TypedLine(), "Firs");
  // The running routine has to be stopped here, or both would write into the same text box.
  dialogue->ShowDialogueMOK(MOK_Types::happy, "Next", false);
  EXPECT_EQ(TypedLine(), "N");
  EXPECT_EQ(Spoken(), "Next");
  EXPECT_FALSE(dialogue->isTyping);
}

TEST_F(GuideCharacterTest, TheLockLetsOnlyExplicitLinesThrough) {
  UseRemarks();
  dialogue->forceMOKLock = true;
  dialogue->dialogueTextMOK->text = "quiet";
  // Must survive both blocked attempts, as the timer is reset only when a line is really spoken.
  tasks->timerMOK = 16.0f;

  dialogue->ShowDialogueMOK(MOK_Types::random, "", false);  // the idle remark
  Tap();
  EXPECT_TRUE(TapAnimationPlayed());
  world.Frames(5);
  EXPECT_EQ(TypedLine(), "quiet");
  EXPECT_EQ(tasks->timerMOK, 16.0f);

  // The lock is still on; the line gets through because the caller supplies its text.
  dialogue->lineType = Line_Types::Tutorial;
  ArmSounds({"MOK_happy"});
  dialogue->ShowDialogueMOK(MOK_Types::happy, "Press [<sprite=15>]", false);
  EXPECT_TRUE(SoundPlayed());
  EXPECT_EQ(Spoken(), "Press [<sprite=15>]");
  EXPECT_EQ(tasks->timerMOK, 0.0);
}

TEST_F(GuideCharacterTest, AfterTheTutorialATapEmptiesTheTextBox) {
  dialogue->lineType = Line_Types::Tutorial;
  ArmSounds({"MOK_happy", "MOK_normal", "MOK_angry"});
  dialogue->ShowDialogueMOK(MOK_Types::happy, "That is everything!", false);
  EXPECT_EQ(Spoken(), "That is everything!");
  // Discards the sound of the line before, which would otherwise be taken for one made by the tap.
  SoundPlayed();
  // All three sounds are armed, so the silence comes from the tap having no line to say.
  Tap();
  EXPECT_TRUE(TapAnimationPlayed());
  EXPECT_FALSE(SoundPlayed());
  EXPECT_EQ(Spoken(), "");
}

// The idle timer is not reset without a line, so it asks again every frame: a sound each time
// would repeat at frame rate.
TEST_F(GuideCharacterTest, AnEmptyMoodListSaysNothingAndStaysSilent) {
  dialogue->lineType = Line_Types::Null;
  dialogue->linesAngry = {};
  ArmSounds({"MOK_angry"});
  dialogue->dialogueTextMOK->text = "previous";
  tasks->timerMOK = 12.0f;
  dialogue->ShowDialogueMOK(MOK_Types::angry, "", false);
  EXPECT_FALSE(SoundPlayed());
  world.Frames(5);
  EXPECT_EQ(TypedLine(), "previous");
  EXPECT_EQ(tasks->timerMOK, 12.0f);
  EXPECT_EQ(dialogue->lineRandomCount, 0);

  dialogue->ShowDialogueMOK(MOK_Types::angry, "Time is running out!", false);  // a given line still speaks
  EXPECT_TRUE(SoundPlayed());
  EXPECT_EQ(Spoken(), "Time is running out!");
}

TEST_F(GuideCharacterTest, FewerFixedLinesAfterALanguageChangeStartFromTheFirst) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint00.txt", "mood,remark\nhappy,hi\n");
  WriteAsset("Dialogues/en/en_hint01.txt",
             "level,mood,kind,line\n3,happy,fixed,one\n3,happy,fixed,two\n3,happy,fixed,three\n");
  WriteAsset("Dialogues/Tchinese/Tchinese_hint00.txt", "mood,remark\nhappy,你好\n");
  WriteAsset("Dialogues/Tchinese/Tchinese_hint01.txt", "level,mood,kind,line\n3,happy,fixed,一\n");
  data->currentLevel = 3;
  dialogue->InitDialogue("3");
  // The second tap comes while the first line is still being typed and already moves on to "two".
  Tap();
  Tap();
  EXPECT_EQ(Spoken(), "two");
  // The index names the next line to say, here "three".
  ASSERT_EQ(dialogue->lineSpecificIndex, 2);

  // The new language has a single fixed line, so index 2 lies past its end and has to fall back to
  // 0. After that the index is past the end again, and the second tap repeats the same line.
  data->languageValue = Language::Tchinese;
  dialogue->GetIngameLines(3);
  Tap();
  EXPECT_EQ(Spoken(), "一");
  Tap();
  EXPECT_EQ(Spoken(), "一");
}

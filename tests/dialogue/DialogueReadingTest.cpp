/*
 * Runs the dialogue object of the DialogueWorld fixture over script, hint and speaker files, and
 * checks the lists it fills and the backgrounds it sets on the menu. TxtToDialogue reads the story
 * turns and speakers of a level, GetIngameLines the guide's lines and how it picks them, and
 * LevelBackgroundMapping the table that says from which level each background holds. Tests either
 * write small files of their own, after UseOwnAssets, or read the shipped ones. The lists live on
 * between calls in one test, so a second read also shows that old content is replaced. Language,
 * current level and key bindings come from data and must be set before the call that uses them.
 */
#include <string>
#include <vector>

#include "dialogue/DialogueWorld.h"
#include "scenes/GameScenes.h"

using engine::LogLevel;

namespace {

struct Turn {
  std::string speaker;
  std::string sentence;
};

// Flattens the dialogues into pairs that compare and print easily. Each dialogue should hold
// exactly one sentence; if one does not, the failure names its speaker and the conversion goes on,
// with an empty text standing in for a missing sentence.
std::vector<Turn> Turns(const std::vector<Dialogue>& dialogues) {
  std::vector<Turn> turns;
  for (const Dialogue& d : dialogues) {
    EXPECT_EQ(d.sentences.size(), 1u) << d.speakerName;
    turns.push_back({d.speakerName, d.sentences.empty() ? "" : d.sentences.front()});
  }
  return turns;
}

bool operator==(const Turn& a, const Turn& b) { return a.speaker == b.speaker && a.sentence == b.sentence; }

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as Turn.
// Without it, a mismatch would be printed as raw bytes.
void PrintTo(const Turn& t, std::ostream* os) { *os << t.speaker << ": " << t.sentence; }

}  // namespace

using DialogueReadingTest = DialogueWorld;

TEST_F(DialogueReadingTest, ScriptLinesOfTheLevelBecomeOneSentenceEach) {
  UseOwnAssets();
  // Besides ordinary lines, the script has quoted fields with doubled quotes, stray spaces, a
  // carriage return, a quote that never closes, a speaker without a sentence and an empty line.
  // The last line belongs to level 3 again but follows one of level 4: reading stops at the first
  // greater level, so it must not appear.
  WriteAsset("Dialogues/en/en_dialogue01.txt",
             "level,speaker,sentence\n"
             "0,Mok,level zero\n"
             "3,Mok,\"Oh, hello! We call that \"\"extra crispy\"\".\"\n"
             " 3 , Ivy ,  one ,two  ,  three  \r\n"
             "3,Bram,\"only the start is quoted\n"
             "3,Mok,\"\"\"\"\n"
             "3,?\n"
             "\n"
             "3,#,#change_Dusk_Lake\n"
             "4,Mok,next level\n"
             "3,Mok,after a greater level\n");
  WriteAsset("Dialogues/en/nameList.json", R"({"contents": "Mok Ivy Bram"})");
  StartScene();

  EXPECT_TRUE(dialogue->TxtToDialogue("3"));
  // In a quoted sentence the outer quotes go and a doubled quote becomes one, so four quotes in a
  // row give a single one. Without quotes, the parts between commas are trimmed and joined again:
  // "one ,two  ,  three" becomes "one, two, three". A quote that never closes stays as text. The
  // line of "#" is a command to the scene but is kept as a turn like the others.
  std::vector<Turn> expected = {
      {"Mok", "Oh, hello! We call that \"extra crispy\"."},
      {"Ivy", "one, two, three"},
      {"Bram", "\"only the start is quoted"},
      {"Mok", "\""},
      {"?", ""},
      {"#", "#change_Dusk_Lake"},
  };
  EXPECT_EQ(Turns(dialogue->dialogues), expected);
  // The speaker list is one string, split at its spaces.
  EXPECT_EQ(dialogue->nameCurrent, (std::vector<std::string>{"Mok", "Ivy", "Bram"}));

  // Read again: the list is replaced, not extended.
  EXPECT_TRUE(dialogue->TxtToDialogue(" 3 "));
  EXPECT_EQ(dialogue->dialogues.size(), expected.size());
}

TEST_F(DialogueReadingTest, AScriptAnswersFalseWithoutStoryLinesOrWithoutTheSpeakerList) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_dialogue01.txt", "level,speaker,sentence\n2,Mok,hello\n");
  StartScene();
  // A marker: it must survive a script without lines for the level, which shows that the speaker
  // list is left alone in that case.
  dialogue->nameCurrent = {"kept"};

  EXPECT_FALSE(dialogue->TxtToDialogue("1"));
  EXPECT_TRUE(dialogue->dialogues.empty());
  EXPECT_EQ(dialogue->nameCurrent, std::vector<std::string>{"kept"});

  EXPECT_FALSE(dialogue->TxtToDialogue("2"));
  // The turns are already filled in when the missing speaker list makes the call answer false, so
  // false does not mean that dialogues is empty.
  EXPECT_EQ(dialogue->dialogues.size(), 1u);
  EXPECT_TRUE(LogHas(LogLevel::Warning, "Dialogues/en/nameList"));

  WriteAsset("Dialogues/en/nameList.json", R"({"names": "Mok"})");
  EXPECT_FALSE(dialogue->TxtToDialogue("2"));
  // A missing speaker file is logged as a warning, but a file that lacks the "contents" key as an
  // error.
  EXPECT_TRUE(LogHas(LogLevel::Error, "contents"));

  EXPECT_FALSE(dialogue->TxtToDialogue("not a number"));  // level 0: no lines
}

// Each file covers 50 levels; the reader must find a level's lines in its own file only.
TEST_F(DialogueReadingTest, ALevelIsReadFromItsOwnFile) {
  struct Case {
    int level;
    std::string file;
  };
  // The file number is level / 50 + 1, with at least two digits: 49 / 50 is 0, so file 01; 50
  // gives 02; 450 gives 9 + 1 = 10; 1234 gives 24 + 1 = 25. The pairs 49 and 50, and 99 and 100,
  // sit on either side of a boundary.
  const Case cases[] = {{0, "01"}, {49, "01"}, {50, "02"}, {99, "02"}, {100, "03"}, {450, "10"}, {1234, "25"}};
  UseOwnAssets();
  for (const Case& c : cases) {
    // The level's line is written into every one of these files, each naming its own number. A
    // read from the wrong file therefore shows the wrong number, and a read from several gives
    // more than one line.
    for (const char* number : {"01", "02", "03", "09", "10", "24", "25"}) {
      std::string line = std::to_string(c.level) + ",happy,fixed,file " + number + "\n";
      WriteAsset(std::string("Dialogues/en/en_hint") + number + ".txt", "level,mood,kind,line\n" + line);
      WriteAsset(std::string("Dialogues/en/en_dialogue") + number + ".txt",
                 "level,speaker,sentence\n" + std::to_string(c.level) + ",Mok,file " + number + "\n");
    }
    data->currentLevel = c.level;
    dialogue->GetIngameLines(c.level);
    ASSERT_EQ(dialogue->linesSpecific.size(), 1u) << c.level;
    EXPECT_EQ(dialogue->linesSpecific[0].content, "file " + c.file) << c.level;
    dialogue->TxtToDialogue(std::to_string(c.level));
    ASSERT_EQ(dialogue->dialogues.size(), 1u) << c.level;
    EXPECT_EQ(dialogue->dialogues[0].sentences[0], "file " + c.file) << c.level;
  }
}

// A line names a control by its default key; it shows the key the control is bound to now.
TEST_F(DialogueReadingTest, KeysInLinesAreTheBoundKeys) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint01.txt",
             "level,mood,kind,line\n"
             "2,happy,fixed,Press [W] then [Space bar] then [Left Alt] then [A]\n");
  StartScene();
  data->currentLevel = 2;
  data->upKey = engine::KeyCode::UpArrow;
  data->selectKey = engine::KeyCode::E;
  dialogue->GetIngameLines(2);
  ASSERT_EQ(dialogue->linesSpecific.size(), 1u);
  // [W] stands for the up control, now on the up arrow, and [Space bar] for select, now on E. A
  // key with an icon shows as a sprite, 11 for E and 16 for A; one without an icon shows its key
  // name, so [Left Alt] becomes [LeftAlt].
  EXPECT_EQ(dialogue->linesSpecific[0].content, "Press [UpArrow] then [<sprite=11>] then [LeftAlt] then [<sprite=16>]");
}

TEST_F(DialogueReadingTest, HintLinesFillTheFixedLinesAndTheMoodLists) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint00.txt",
             "mood,remark\n"
             "happy,  Nice push!  \n"
             "normal,Keep going, you will get there\n"
             "angry,Hurry\n"
             "cheerful,not a mood\n"
             "random,not a list\n");
  WriteAsset("Dialogues/en/en_hint01.txt",
             "level,mood,kind,line\n"
             "1,happy,fixed,a line of level 1\n"
             "2,happy,fixed, Press [W] to [Jump], then [Space bar]\n"
             "2, angry ,fixed,[A][S][D][Q][E] and [w] and [Space] and [[W]]\n"
             "2,happy,fixed,[Space bar]\n"
             "2,random,fixed,no sound\n"
             "2,normal,random,  A level remark  \n"
             "2,angry,random,cut here, lost\n"
             "2,random,random,no list\n"
             "2,happy,sometimes,neither kind\n"
             "2,happy, fixed ,kind is trimmed\n"
             "3,happy,fixed,a line of level 3\n"
             "2,happy,fixed,after a greater level\n");
  StartScene();
  data->currentLevel = 2;
  dialogue->GetIngameLines(2);

  struct Expected {
    MOK_Types mood;
    std::string content;
  };
  // A fixed line ends at its first comma, so "then [Space bar]" is lost from the first one, while
  // its leading space stays. Only exact control names in brackets are replaced: [Jump], [w] and
  // [Space] remain, and in [[W]] just the inner part changes. The level 1 line is skipped, and the
  // line after level 3 is never reached. Mood and kind are trimmed before they are compared.
  const Expected fixed[] = {
      {MOK_Types::happy, " Press [<sprite=15>] to [Jump]"},
      {MOK_Types::angry, "[<sprite=16>][<sprite=14>][<sprite=17>][<sprite=9>][<sprite=11>] and [w] and [Space] and "
                         "[[<sprite=15>]]"},
      {MOK_Types::happy, "[<sprite=18>]"},
      {MOK_Types::random, "no sound"},
      {MOK_Types::happy, "kind is trimmed"},
  };
  // Asserted and not just expected, because the loop below indexes both lists with the same i.
  ASSERT_EQ(dialogue->linesSpecific.size(), std::size(fixed));
  for (size_t i = 0; i < std::size(fixed); ++i) {
    EXPECT_EQ(dialogue->linesSpecific[i].mood, fixed[i].mood) << i;
    EXPECT_EQ(dialogue->linesSpecific[i].content, fixed[i].content) << i;
  }
  EXPECT_EQ(dialogue->linesHappy, std::vector<std::string>{"Nice push!"});
  // General remarks come first, then the level's own. These too end at the first comma, but unlike
  // fixed lines they are trimmed. A remark whose mood is random or unknown has no list to go to
  // and is dropped, as is a line whose kind is neither fixed nor random.
  EXPECT_EQ(dialogue->linesNormal, (std::vector<std::string>{"Keep going", "A level remark"}));
  EXPECT_EQ(dialogue->linesAngry, (std::vector<std::string>{"Hurry", "cut here"}));
  EXPECT_EQ(dialogue->lineType, Line_Types::Specific);
}

TEST_F(DialogueReadingTest, AFixedLineOfUnknownMoodIsKeptSilentAndReported) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint00.txt", "mood,remark\nhappy,hi\n");
  WriteAsset("Dialogues/en/en_hint01.txt",
             "level,mood,kind,line\n1,happy,fixed,first\n1,grumpy,fixed,second\n1,happy,fixed,third\n");
  StartScene();
  data->currentLevel = 1;
  dialogue->GetIngameLines(1);
  // The line with the unknown mood keeps its place between the others. If it were dropped, "third"
  // would move up to the second tutorial step.
  EXPECT_EQ(dialogue->tutorialStrings, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_EQ(dialogue->linesSpecific.size(), 3u);
  // random is the mood that plays no sound, so the line still shows but stays silent.
  EXPECT_EQ(dialogue->linesSpecific[1].mood, MOK_Types::random);
  EXPECT_TRUE(LogHas(LogLevel::Warning, "grumpy"));
}

TEST_F(DialogueReadingTest, TheLevelDecidesHowTheGuidePicksItsLines) {
  struct Case {
    int level;
    Line_Types type;
    size_t fixedLines;
  };
  const Case cases[] = {
      {1, Line_Types::Tutorial, 2},  // level 1 teaches, whatever its lines
      {2, Line_Types::Specific, 1},
      {3, Line_Types::Null, 0},   // no fixed lines in its file
      {60, Line_Types::Null, 0},  // no file at all: general remarks only
  };
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint00.txt", "mood,remark\nhappy,general\n");
  WriteAsset("Dialogues/en/en_hint01.txt",
             "level,mood,kind,line\n1,happy,fixed,one\n1,happy,fixed,two\n2,angry,fixed,hurry\n"
             "3,normal,random,level three\n");
  StartScene();
  for (const Case& c : cases) {
    data->currentLevel = c.level;
    // A marker that tells "left alone" from "emptied": only level 1 may replace the tutorial
    // strings.
    dialogue->tutorialStrings = {"before"};
    dialogue->GetIngameLines(c.level);
    EXPECT_EQ(dialogue->lineType, c.type) << c.level;
    EXPECT_EQ(dialogue->linesSpecific.size(), c.fixedLines) << c.level;
    EXPECT_EQ(dialogue->linesHappy, std::vector<std::string>{"general"}) << c.level;
    if (c.type == Line_Types::Tutorial)
      EXPECT_EQ(dialogue->tutorialStrings, (std::vector<std::string>{"one", "two"}));
    else
      EXPECT_EQ(dialogue->tutorialStrings, std::vector<std::string>{"before"}) << c.level;
  }
  // The cases run in order on one dialogue object. Level 3 adds a normal remark, and reading level
  // 60 afterwards must clear it even though that level has no file of its own.
  EXPECT_EQ(dialogue->linesNormal, std::vector<std::string>{}) << "level 3's remark stayed after level 60";
}

TEST_F(DialogueReadingTest, MissingGeneralRemarksAreReportedAndLeaveTheMoodListsEmpty) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_hint01.txt", "level,mood,kind,line\n5,happy,random,only this\n");
  StartScene();
  // The stale remark and the old line stand for what an earlier level left behind. Both must go
  // although the general file cannot be read, and the level's own remark must still be loaded.
  dialogue->linesAngry = {"stale"};
  dialogue->dialogueTextMOK->text = "old line";
  data->currentLevel = 5;
  dialogue->GetIngameLines(5);
  EXPECT_TRUE(LogHas(LogLevel::Warning, "Dialogues/en/en_hint00"));
  EXPECT_EQ(dialogue->linesHappy, std::vector<std::string>{"only this"});
  EXPECT_TRUE(dialogue->linesAngry.empty());
  EXPECT_EQ(dialogue->lineType, Line_Types::Null);
  EXPECT_EQ(TypedLine(), "");
}

TEST_F(DialogueReadingTest, TheBackgroundOfALevelIsTheLastOneNamedUpToIt) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_dialogue01.txt",
             "level,speaker,sentence\n"
             "1,#,#change_Meadow\n"
             "1,Mok,hello\n"
             "12\n"
             "20,#,#change_Old\n"
             "20,#,  #change_Dusk_Lake  \n"
             "20,#,#changeDusk\n"
             "20,#,\"#change_Quoted\"\n");
  WritePicture("Sprites/Background/Meadow_blur");
  WritePicture("Sprites/Background/Dusk_Lake_blur");
  StartScene();

  // Level 20 names two usable backgrounds and the later one replaces the earlier, so there is one
  // entry per level. The name is what follows "#change_" after trimming, and underscores inside it
  // stay. "#changeDusk" lacks the underscore and the quoted command does not count, so neither
  // overrides Dusk_Lake. The bare 12 adds nothing.
  ASSERT_EQ(dialogue->levelBackgrounds.size(), 2u);
  EXPECT_EQ(dialogue->levelBackgrounds[0].level, 1);
  EXPECT_EQ(dialogue->levelBackgrounds[0].name, "Meadow");
  EXPECT_EQ(dialogue->levelBackgrounds[1].level, 20);
  EXPECT_EQ(dialogue->levelBackgrounds[1].name, "Dusk_Lake");

  struct Case {
    int level;
    std::string picture;
  };
  // A background holds from its level until the next entry: 19 still shows the one of level 1, and
  // 45 the one of level 20. Level 0 lies before the first entry, so the picture is not touched.
  const Case cases[] = {{0, "unchanged"},
                        {1, "Sprites/Background/Meadow_blur"},
                        {19, "Sprites/Background/Meadow_blur"},
                        {20, "Sprites/Background/Dusk_Lake_blur"},
                        {45, "Sprites/Background/Dusk_Lake_blur"}};
  for (const Case& c : cases) {
    // Reset for each case, or a read that sets nothing would pass with the picture of the case
    // before.
    menu->levelBlurBackground = "unchanged";
    menu->gameBackground->sprite = "unchanged";
    dialogue->TxtToDialogue(std::to_string(c.level));
    EXPECT_EQ(menu->levelBlurBackground, c.picture) << c.level;
    EXPECT_EQ(menu->gameBackground->sprite, c.picture) << c.level;
  }
}

// The shipped scripts give the levels eight backgrounds; each level shows its own behind its
// description and in play, and the menus go back to theirs.
TEST_F(DialogueReadingTest, EachLevelIsDescribedAndPlayedOnItsOwnBackground) {
  StartScene();
  menu->menuBackground = "Menus/Background";
  menu->gameBackground->sprite = menu->menuBackground;
  struct Case {
    int level;
    std::string picture;
  };
  const Case cases[] = {{1, "Sprites/Background/Meadow_blur"},
                        {5, "Sprites/Background/Forest_Path_blur"},
                        {10, "Sprites/Background/Dusk_Lake_blur"},
                        {28, "Sprites/Background/Night_Sky_blur"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    data->currentLevel = c.level;
    // The script of this level has not been read yet, so the description has to find the picture
    // through data->currentLevel, which is why that is set first.
    menu->ShowLevelContent(true, false);
    EXPECT_EQ(menu->gameBackground->sprite, c.picture) << "behind the description";
    menu->ShowLevelContent(false, false);
    EXPECT_EQ(menu->gameBackground->sprite, menu->menuBackground) << "the description closed";

    dialogue->InitDialogue(std::to_string(c.level));
    EXPECT_EQ(menu->gameBackground->sprite, c.picture) << "in play";
    EXPECT_EQ(menu->levelBlurBackground, c.picture) << "kept for after a story scene";
    menu->ReturnToLevelmapPanel();
    EXPECT_EQ(menu->gameBackground->sprite, menu->menuBackground) << "back on the level map";
  }
}

// A script that names a picture that is not there leaves the background shown, and says so.
TEST_F(DialogueReadingTest, ALevelWhosePictureIsMissingKeepsTheBackgroundShown) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_dialogue01.txt", "level,speaker,sentence\n1,#,#change_Nowhere\n");
  StartScene();
  menu->gameBackground->sprite = "shown";
  // Cleared after start-up, so the warning found below must come from InitDialogue.
  engine::Log::Clear();
  data->currentLevel = 1;
  dialogue->InitDialogue("1");
  EXPECT_EQ(menu->gameBackground->sprite, "shown");
  EXPECT_TRUE(LogHas(LogLevel::Warning, "background image Sprites/Background/Nowhere_blur not found"));
}

TEST_F(DialogueReadingTest, TheBackgroundTableCoversTheFileOfTheLastLevel) {
  UseOwnAssets();
  WriteAsset("Dialogues/en/en_dialogue01.txt", "level,speaker,sentence\n1,#,#change_One\n");
  WriteAsset("Dialogues/en/en_dialogue02.txt", "level,speaker,sentence\n50,#,#change_Fifty\n");
  WriteAsset("Dialogues/en/en_dialogue03.txt", "level,speaker,sentence\n100,#,#change_Hundred\n");
  // Must be set before StartScene, which builds the table. The last file read is 50 / 50 + 1 = 2,
  // so the background in file 03 stays out.
  data->MAX_STAGE_NUM = 50;  // levels 1 to 50: level 50 lies in file 02
  StartScene();
  ASSERT_EQ(dialogue->levelBackgrounds.size(), 2u);
  EXPECT_EQ(dialogue->levelBackgrounds[1].name, "Fifty");

  data->MAX_STAGE_NUM = 160;  // file 04 is missing and skipped
  dialogue->LevelBackgroundMapping();
  // 160 / 50 + 1 = 4, so files 01 to 04 are tried. Three entries and not five show that the table
  // is rebuilt, not extended.
  ASSERT_EQ(dialogue->levelBackgrounds.size(), 3u);
  EXPECT_EQ(dialogue->levelBackgrounds[2].name, "Hundred");
}

TEST_F(DialogueReadingTest, AfterALanguageChangeTheLinesComeFromTheNewLanguage) {
  StartScene();
  data->currentLevel = 2;
  dialogue->GetIngameLines(2);
  ASSERT_EQ(dialogue->linesSpecific.size(), 2u);
  EXPECT_EQ(dialogue->linesSpecific[0].content, "Two gold cubes this time. Each one needs its own finishing point.");

  // Changing the value is enough: the next call reads the files of the new language, and the old
  // lines are replaced, so the count stays at 2.
  data->languageValue = Language::Schinese;
  dialogue->GetIngameLines(2);
  ASSERT_EQ(dialogue->linesSpecific.size(), 2u);
  EXPECT_EQ(dialogue->linesSpecific[0].content, "这次有两个金色方块，每个都需要自己的终点。");
  EXPECT_EQ(dialogue->linesHappy.front(), "干得好！方块开始听你的话了。");
}

// The shipped content: every language reads whole, without a warning, and names only pictures
// that ship too.
TEST_F(DialogueReadingTest, ShippedContentReadsInEveryLanguage) {
  data->MAX_STAGE_NUM = CountShippedLevels(DevelopmentMode::Release);  // as the game counts them
  StartScene();
  for (Language language : {Language::en, Language::Tchinese, Language::Schinese}) {
    SCOPED_TRACE(std::string(ToString(language)));
    // Emptied for each language, so the check at the end of the loop blames the right one.
    engine::Log::Clear();
    data->languageValue = language;
    data->currentLevel = 1;
    // The table built by StartScene belongs to the language set at that time, so it is built again
    // after the change.
    dialogue->LevelBackgroundMapping();
    // one background per shipped level, each level its own
    ASSERT_EQ(dialogue->levelBackgrounds.size(), static_cast<size_t>(CountShippedLevels(DevelopmentMode::Release)));
    EXPECT_EQ(dialogue->levelBackgrounds[0].name, "Meadow");
    // Entry i must belong to level i + 1, so no level is skipped, doubled or out of order.
    for (size_t i = 0; i < dialogue->levelBackgrounds.size(); ++i)
      EXPECT_EQ(dialogue->levelBackgrounds[i].level, static_cast<int32_t>(i) + 1);
    for (const LevelBackground& b : dialogue->levelBackgrounds) {
      EXPECT_TRUE(engine::Resources::LoadImage("Sprites/Background/" + b.name)) << b.name;
      EXPECT_TRUE(engine::Resources::LoadImage("Sprites/Background/" + b.name + "_blur")) << b.name;
    }

    ASSERT_TRUE(dialogue->TxtToDialogue("1"));
    EXPECT_EQ(dialogue->dialogues.size(), 7u);
    EXPECT_EQ(dialogue->nameCurrent.size(), 3u);
    for (const Dialogue& d : dialogue->dialogues) {
      ASSERT_EQ(d.sentences.size(), 1u);
      EXPECT_FALSE(d.sentences[0].empty());
      // A command starts with '#' and has "#" as its speaker, and neither may occur without the
      // other. Every other speaker must be in the speaker list.
      bool command = d.sentences[0].starts_with('#');
      EXPECT_EQ(command, d.speakerName == "#") << d.sentences[0];
      const auto& names = dialogue->nameCurrent;
      EXPECT_TRUE(command || std::find(names.begin(), names.end(), d.speakerName) != names.end()) << d.speakerName;
      // A leading or doubled quote would mean that the quoting of the script file leaked into the
      // shown text.
      EXPECT_FALSE(d.sentences[0].starts_with('"')) << d.sentences[0];
      EXPECT_EQ(d.sentences[0].find("\"\""), std::string::npos) << d.sentences[0];
    }
    EXPECT_EQ(menu->levelBlurBackground, "Sprites/Background/Meadow_blur");
    EXPECT_TRUE(dialogue->TxtToDialogue("2"));
    EXPECT_EQ(menu->levelBlurBackground, "Sprites/Background/" + dialogue->levelBackgrounds[1].name + "_blur");

    dialogue->GetIngameLines(1);
    EXPECT_EQ(dialogue->lineType, Line_Types::Tutorial);
    // Nine steps in all; the first seven each teach one key and must show its icon, here with the
    // default bindings.
    ASSERT_EQ(dialogue->tutorialStrings.size(), 9u);
    const char* icons[] = {"15", "14", "17", "16", "9", "11", "18"};  // the step order W S D A Q E Space
    for (size_t i = 0; i < std::size(icons); ++i)
      EXPECT_NE(dialogue->tutorialStrings[i].find(std::string("[<sprite=") + icons[i] + ">]"), std::string::npos)
          << dialogue->tutorialStrings[i];
    EXPECT_EQ(dialogue->linesHappy.size(), 5u);   // four remarks and the level's own
    EXPECT_EQ(dialogue->linesNormal.size(), 5u);
    // Only the four general remarks: level 1 adds a happy and a normal remark of its own, but no
    // angry one.
    EXPECT_EQ(dialogue->linesAngry.size(), 4u);

    data->currentLevel = 2;
    dialogue->GetIngameLines(2);
    EXPECT_EQ(dialogue->lineType, Line_Types::Specific);
    EXPECT_EQ(dialogue->linesSpecific.size(), 2u);
    // Anything above Info fails here, so a missing picture or an unknown mood in shipped content
    // is caught even where no other check looks at it.
    for (const auto& line : engine::Log::Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
  }
  // The tutorial pictures do not depend on the language, so one pass after the loop is enough.
  for (const char* key : {"W", "A", "S", "D", "Q", "E", "Space", "Steps"})
    EXPECT_TRUE(engine::Resources::LoadImage(std::string("TutorialImages/Button_") + key)) << key;
}

/*
 * Checks how stored settings reach DataManager and the engine, and how changes return to the
 * store. A test sets preferences or writes the file by hand, StartGame builds the game's objects
 * and runs the first frame, and the checks read the fields and the log. Calling Reload before
 * reading preferences shows what was really flushed to the file. Key bindings are compared as
 * arrays of thirteen whose order is shared by several tables. Language, text size and glow are
 * process-wide, so the fixtures put them back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "data/DataManager.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "platform/Widgets.h"
#include "presentation/AudioManager.h"
#include "progress/ProgressWorld.h"

namespace {

using engine::KeyCode;
using engine::Preferences;

// Keeps the language of one test from reaching the next by resetting it both before and after,
// since it outlives the world the test ran in.
class PreferenceBindingsTest : public ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    engine::Localization::Reset();
  }
  void TearDown() override {
    engine::Localization::Reset();
    ProgressWorld::TearDown();
  }

  // The game's start: the audio service and DataManager, then the first frame, when both start.
  DataManager* StartGame() {
    engine::GameObject* audio = world.CreateObject("Audio");
    AudioManager* manager = audio->AddComponent<AudioManager>();
    manager->musicPlayer = audio->AddComponent<engine::AudioSource>();
    manager->soundEffectPlayer = audio->AddComponent<engine::AudioSource>();
    DataManager* data = StartDataManager();
    // The link needs both objects, so it comes after StartDataManager, and it is in place before
    // the frame in which the two start.
    manager->FollowVolumesOf(*data);
    world.Frame();
    return data;
  }

  // Index i must mean the same control here, in kDefaults, in kKeyPrefs and in the controls list
  // of EachControlBindsItsOwnFieldAndKey. Index 7, for example, is selectKey, Space and
  // "SelectKey". A new control has to be added at the same place in all four.
  static std::array<KeyCode, 13> Bindings(const DataManager& d) {
    return {d.upKey,       d.downKey,   d.leftKey,    d.rightKey,     d.frontKey,      d.backKey,
            d.showStepKey, d.selectKey, d.undoKey,    d.restartKey,   d.orbitLeftKey,  d.orbitRightKey, d.hintKey};
  }
  // No key occurs twice, which TwoControlsOnOneKeyBothAnswerAndAreLogged relies on when it expects
  // no warning after a reset.
  static constexpr std::array<KeyCode, 13> kDefaults = {KeyCode::W, KeyCode::S,       KeyCode::A,     KeyCode::D,
                                                        KeyCode::E, KeyCode::Q,       KeyCode::LeftAlt, KeyCode::Space,
                                                        KeyCode::Z, KeyCode::R,       KeyCode::J,     KeyCode::L, KeyCode::H};
  static constexpr std::array<const char*, 13> kKeyPrefs = {
      "UpKey",   "DownKey",     "LeftKey",   "RightKey", "FrontKey",   "BackKey",
      "ShowStepKey", "SelectKey", "UndoKey", "RestartKey", "OrbitLeftKey", "OrbitRightKey", "HintKey"};
};

TEST_F(PreferenceBindingsTest, AnEmptyStoreGivesTheDefaultsAndStoresFewOfThem) {
  DataManager* data = StartGame();
  EXPECT_EQ(data->musicValue, 100.0f);
  EXPECT_EQ(data->soundValue, 100.0f);
  EXPECT_EQ(data->cameraValue, 8.0f);
  EXPECT_EQ(data->languageValue, Language::en);
  EXPECT_EQ(engine::Localization::Language(), "en");
  EXPECT_EQ(Bindings(*data), kDefaults);

  Preferences::Reload();  // what was flushed
  // The fallback of -1 is no valid setting, so an entry missing from the file cannot pass for a
  // stored default.
  EXPECT_EQ(Preferences::GetInt("Music", -1), 100);
  EXPECT_EQ(Preferences::GetInt("Sound", -1), 100);
  EXPECT_EQ(Preferences::GetInt("CameraSensitivity", -1), 8);
  // The select key is the one binding that a start writes by itself; the loop below checks that
  // the other twelve stay absent.
  EXPECT_EQ(Preferences::GetString("SelectKey"), "Space");
  EXPECT_FALSE(Preferences::HasKey("Language"));
  for (const char* key : kKeyPrefs) {
    // The string_view makes this compare the text; comparing a const char* with a literal would
    // compare addresses.
    if (std::string_view(key) == "SelectKey") continue;
    EXPECT_FALSE(Preferences::HasKey(key)) << key;
  }
}

TEST_F(PreferenceBindingsTest, StoredSettingsApplyAndUnknownNamesFallBack) {
  Preferences::SetInt("Music", 37);
  Preferences::SetInt("Sound", 0);
  Preferences::SetInt("CameraSensitivity", 3);
  Preferences::SetString("Language", "Schinese");
  Preferences::SetString("UpKey", "UpArrow");
  Preferences::SetString("DownKey", "NoSuchKey");
  // Lower-case "w" matches no key name, so the back control gets its own default Q and not W.
  Preferences::SetString("BackKey", "w");  // names are case-sensitive
  Preferences::SetString("SelectKey", "Return");
  ASSERT_TRUE(Preferences::Flush());
  // Reading the file again ensures that the start sees what was stored and not just what was set
  // in memory.
  Preferences::Reload();

  DataManager* data = StartGame();
  EXPECT_EQ(data->musicValue, 37.0f);
  EXPECT_EQ(data->soundValue, 0.0f);
  EXPECT_EQ(data->cameraValue, 3.0f);
  EXPECT_EQ(data->languageValue, Language::Schinese);
  EXPECT_EQ(engine::Localization::Language(), "Schinese");
  EXPECT_EQ(engine::Localization::DefaultLanguage(), "Schinese");
  EXPECT_EQ(data->upKey, KeyCode::UpArrow);
  EXPECT_EQ(data->downKey, KeyCode::S);
  EXPECT_EQ(data->backKey, KeyCode::Q);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The stored key \"NoSuchKey\" of DownKey names no key; using S"));
  // The select key goes back to Space at every start.
  EXPECT_EQ(data->selectKey, KeyCode::Space);
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetString("SelectKey"), "Space");
}

// Stored values that no slider can show, each written into the file by hand: the nearer end of the
// range, never a wrapped number, and a value of the wrong kind its default, each with one warning.
struct HostileSetting {
  // Becomes part of the test's name through the generator below, so it may hold only letters,
  // digits and underscores and must be unique in the table.
  const char* name;
  const char* file;
  // The values expected after the start for all three settings, including those the file does not
  // mention, which take 100, 100 and 8.
  float music, sound, camera;
  // A part of the message that must occur in exactly one warning.
  const char* warning;
};

// The first value is 2^64 - 1, which a plain cast to a 32-bit int would turn into -1; clamped, it
// gives 100. The second is the lowest signed 64-bit number and gives 0. Numbers out of range go to
// the nearer end, while a text or a decimal gives the default: a sensitivity of 2.5 becomes 8, not
// 2 or 3.
const HostileSetting kHostileSettings[] = {
    {"MusicBeyondEveryInteger", R"({"Music": 18446744073709551615})", 100, 100, 8,
     "\"Music\" is 18446744073709551615, outside 0 to 100; using 100"},
    {"SoundBelowZero", R"({"Sound": -9223372036854775808})", 100, 0, 8, "\"Sound\" is -9223372036854775808"},
    {"CameraFarAboveTheSlider", R"({"CameraSensitivity": 1000})", 100, 100, DataManager::kCameraHighest,
     "\"CameraSensitivity\" is 1000, outside 1 to 20; using 20"},
    {"CameraBelowTheSlider", R"({"CameraSensitivity": -3})", 100, 100, DataManager::kCameraLowest,
     "outside 1 to 20; using 1"},
    {"MusicAsText", R"({"Music": "loud", "Sound": 40})", 100, 40, 8, "\"Music\" is a text, not a whole number; using 100"},
    {"CameraAsDecimal", R"({"CameraSensitivity": 2.5})", 100, 100, 8,
     "\"CameraSensitivity\" is a decimal number, not a whole number; using 8"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes, so it must stay in the namespace of HostileSetting.
void PrintTo(const HostileSetting& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that PreferenceBindingsTest already has.
class HostileSettings : public PreferenceBindingsTest, public ::testing::WithParamInterface<HostileSetting> {};

TEST_P(HostileSettings, AreClampedOrTakeTheirDefaultWithOneWarning) {
  const HostileSetting& c = GetParam();
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // Reload reads it.
  std::ofstream(Preferences::FilePath()) << c.file;
  Preferences::Reload();
  engine::Log::Clear();
  DataManager* data = StartGame();
  EXPECT_EQ(data->musicValue, c.music);
  EXPECT_EQ(data->soundValue, c.sound);
  EXPECT_EQ(data->cameraValue, c.camera);
  int warnings = 0;
  // The lines are counted, where LogHas would only tell that there is one, so a warning given
  // twice fails the test.
  for (const auto& line : engine::Log::Lines())
    warnings += line.level == engine::LogLevel::Warning && line.text.find(c.warning) != std::string::npos;
  EXPECT_EQ(warnings, 1) << c.warning;
  Preferences::Reload();
  // The corrected value replaces the one in the file: 1000 is stored back as 20 and -3 as 1.
  EXPECT_EQ(Preferences::GetInt("CameraSensitivity", -1), static_cast<int>(c.camera)) << "stored back in range";
}

INSTANTIATE_TEST_SUITE_P(Stored, HostileSettings, ::testing::ValuesIn(kHostileSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceBindingsTest, TwoControlsOnOneKeyBothAnswerAndAreLogged) {
  // Up is moved onto Space, which the select key takes at each start. Down and Left then share W,
  // which Up has left, so W has two controls and not three.
  Preferences::SetString("UpKey", "Space");
  Preferences::SetString("DownKey", "W");
  Preferences::SetString("LeftKey", "W");
  ASSERT_TRUE(Preferences::Flush());
  Preferences::Reload();
  DataManager* data = StartGame();
  EXPECT_EQ(data->upKey, KeyCode::Space);
  EXPECT_EQ(data->selectKey, KeyCode::Space);
  EXPECT_EQ(data->downKey, KeyCode::W);
  EXPECT_EQ(data->leftKey, KeyCode::W);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "UpKey and SelectKey are both bound to Space; both answer to it"));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "DownKey and LeftKey are both bound to W; both answer to it"));

  engine::Log::Clear();
  data->KeyCodeToDefault();
  // E is the front control's default already, so this save changes no binding and must not report
  // a shared key.
  data->KeyCodeSave(ControlKeys::Front, KeyCode::E);
  EXPECT_FALSE(LogHas(engine::LogLevel::Warning, "both bound to")) << "the defaults share no key";
}

TEST_F(PreferenceBindingsTest, AnUnknownLanguageGivesEnglishAndKeepsTheStoredText) {
  Preferences::SetString("Language", "Klingon");
  DataManager* data = StartGame();
  EXPECT_EQ(data->languageValue, Language::en);
  EXPECT_EQ(engine::Localization::Language(), "en");
  // The fallback to English applies only to the running game; the stored text is not overwritten
  // by it.
  EXPECT_EQ(Preferences::GetString("Language"), "Klingon");
}

TEST_F(PreferenceBindingsTest, ABoundSelectKeyLastsUntilTheNextStart) {
  DataManager* data = StartGame();
  data->KeyCodeSave(ControlKeys::Select, KeyCode::Return);
  EXPECT_EQ(data->selectKey, KeyCode::Return);
  // Shows that KeyCodeSave flushes by itself, without waiting for the game to end.
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetString("SelectKey"), "Return");

  // A second manager on the same store stands for the next start. Its first frame puts Space back
  // in both the field and the store.
  DataManager* next = StartDataManager();
  world.Frame();
  EXPECT_EQ(next->selectKey, KeyCode::Space);
  EXPECT_EQ(Preferences::GetString("SelectKey"), "Space");
}

TEST_F(PreferenceBindingsTest, EachControlBindsItsOwnFieldAndKey) {
  DataManager* data = StartGame();
  const ControlKeys controls[] = {ControlKeys::Up,   ControlKeys::Down,     ControlKeys::Left,  ControlKeys::Right,
                                  ControlKeys::Front, ControlKeys::Back, ControlKeys::ShowStep, ControlKeys::Select,
                                  ControlKeys::Undo, ControlKeys::Restart, ControlKeys::OrbitLeft,
                                  ControlKeys::OrbitRight, ControlKeys::Hint};
  for (size_t i = 0; i < std::size(controls); ++i) {
    // F5 is nobody's default, so exactly one place of the array may differ from kDefaults. The
    // reset at the end of the turn is needed, or the F5 of an earlier control would still be there
    // in the next comparison.
    data->KeyCodeSave(controls[i], KeyCode::F5);
    std::array<KeyCode, 13> expected = kDefaults;
    expected[i] = KeyCode::F5;
    EXPECT_EQ(Bindings(*data), expected) << kKeyPrefs[i];
    EXPECT_EQ(Preferences::GetString(kKeyPrefs[i]), "F5");
    data->KeyCodeToDefault();
  }
}

TEST_F(PreferenceBindingsTest, AControlOutsideTheThirteenBindsNothing) {
  DataManager* data = StartGame();
  // The values lie just below the controls, just past the last one and far beyond.
  for (int32_t ck : {-1, 13, 100}) {
    data->KeyCodeSave(static_cast<ControlKeys>(ck), KeyCode::F1);
    EXPECT_EQ(Bindings(*data), kDefaults) << ck;
  }
  for (const char* key : kKeyPrefs) {
    // The select key is left out because the start itself has stored it.
    if (std::string_view(key) == "SelectKey") continue;
    EXPECT_FALSE(Preferences::HasKey(key)) << key;
  }
}

// A preference file written before the newer controls existed keeps its keys and gives the newer
// controls their defaults.
TEST_F(PreferenceBindingsTest, AnOlderStoreKeepsItsKeysAndTheNewerControlsTakeTheirDefaults) {
  Preferences::SetString("UpKey", "I");
  Preferences::SetString("UndoKey", "U");
  ASSERT_TRUE(Preferences::Flush());
  Preferences::Reload();
  DataManager* data = StartGame();
  EXPECT_EQ(data->upKey, KeyCode::I);
  EXPECT_EQ(data->undoKey, KeyCode::U);
  EXPECT_EQ(data->restartKey, KeyCode::R);
  EXPECT_EQ(data->orbitLeftKey, KeyCode::J);
  EXPECT_EQ(data->orbitRightKey, KeyCode::L);
  EXPECT_EQ(data->BoundKey(ControlKeys::OrbitRight), KeyCode::L);
  EXPECT_EQ(data->hintKey, KeyCode::H);
  // A control that does not exist is answered with None, in the same way as KeyCodeSave ignores
  // it.
  EXPECT_EQ(data->BoundKey(static_cast<ControlKeys>(13)), KeyCode::None);
  EXPECT_FALSE(Preferences::HasKey("RestartKey")) << "nothing is written until it changes";
}

TEST_F(PreferenceBindingsTest, DefaultsRestoreAndStoreEveryControl) {
  DataManager* data = StartGame();
  // The fields are changed directly and nothing is stored, so the reset has to restore values the
  // store never saw.
  data->upKey = data->selectKey = data->showStepKey = KeyCode::F1;
  data->KeyCodeToDefault();
  EXPECT_EQ(Bindings(*data), kDefaults);
  Preferences::Reload();
  // After a reset all thirteen names are in the file, unlike after a plain start, which writes
  // only the select key.
  for (size_t i = 0; i < kKeyPrefs.size(); ++i)
    EXPECT_EQ(Preferences::GetString(kKeyPrefs[i]), engine::KeyCodeName(kDefaults[i]));
}

// ---- Access settings ----

class AccessSettingsTest : public PreferenceBindingsTest {
 protected:
  // The renderer's text size and glow are process-wide: leave them as found.
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so the values are put back here and not at the end
    // of a test.
    engine::Text::sizeScale = 1.0f;
    engine::ScreenEffects::glowShown = true;
    PreferenceBindingsTest::TearDown();
  }
};

TEST_F(AccessSettingsTest, APreferenceFileFromBeforeThemGivesTheDefaultsAndStoresNone) {
  std::ofstream(Preferences::FilePath()) << R"({"Music": 40, "Language": "Tchinese", "UpKey": "UpArrow"})";
  Preferences::Reload();
  DataManager* data = StartGame();
  EXPECT_EQ(data->access, AccessSettings{});
  EXPECT_EQ(data->musicValue, 40.0f) << "the old settings still apply";
  EXPECT_EQ(data->upKey, KeyCode::UpArrow);
  EXPECT_EQ(engine::Text::sizeScale, 1.0f);
  EXPECT_TRUE(engine::ScreenEffects::glowShown);
  Preferences::Reload();
  for (const char* key : {"FullScreen", "TextSize", "ReducedMotion", "Glow", "ColourBlindLook"})
    EXPECT_FALSE(Preferences::HasKey(key)) << key;
}

TEST_F(AccessSettingsTest, ChangedSettingsAreStoredAtOnceAndReadAtTheNextStart) {
  DataManager* data = StartGame();
  std::vector<AccessSettings> heard;
  data->accessChanged.AddListener([&heard](const AccessSettings& settings) { heard.push_back(settings); });
  const AccessSettings chosen{.fullScreen = true, .textSize = 150, .reducedMotion = true, .glow = false,
                              .colourBlindLook = true};
  data->SetAccess(chosen);
  EXPECT_EQ(data->access, chosen);
  // One call of SetAccess gives one notification, which carries the whole set of settings and not
  // a single change.
  EXPECT_EQ(heard, std::vector<AccessSettings>{chosen});
  EXPECT_EQ(engine::Text::sizeScale, 1.5f);
  EXPECT_FALSE(engine::ScreenEffects::glowShown);

  Preferences::Reload();  // only what was flushed
  EXPECT_EQ(Preferences::GetInt("TextSize"), 150);
  // The first manager is removed and a frame run before the second start, so the chosen settings
  // have to come from the store.
  world.Destroy(&data->gameObject());
  world.Frame();
  EXPECT_EQ(StartGame()->access, chosen);
}

// Hand-written values the options never store: a size off the list is the designed size, and an
// on/off value beyond 1 is on, with a warning.
TEST_F(AccessSettingsTest, StoredValuesTheOptionsNeverWriteFallBack) {
  std::ofstream(Preferences::FilePath()) << R"({"TextSize": 300, "Glow": 0, "ColourBlindLook": 7})";
  Preferences::Reload();
  const AccessSettings read = StartGame()->access;
  // The size 300 gives 100 and not 150: unlike the sliders, a size that is not on the list is not
  // moved to the nearest one.
  EXPECT_EQ(read.textSize, 100);
  EXPECT_FALSE(read.glow);
  EXPECT_TRUE(read.colourBlindLook);
}

TEST(AccessSettings, TheTextSizeStepsThroughTheThreeSizesAndBack) {
  AccessSettings settings;
  std::vector<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(settings.textSize);
    settings.textSize = settings.NextTextSize();
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{100, 125, 150, 100}));
  // From 110, which is none of the three sizes, the next step is the first size and not the
  // nearest larger one, 125.
  settings.textSize = 110;
  EXPECT_EQ(settings.NextTextSize(), 100);
}

TEST(AccessSettings, ReducedMotionShortensFadesAndNothingElseDoes) {
  EXPECT_EQ(AccessSettings{}.FadeShare(), 1.0f);
  EXPECT_LT(AccessSettings{.reducedMotion = true}.FadeShare(), 0.5f);
  // The extra parentheses are needed because the preprocessor would take the commas inside the
  // braces as separators of macro arguments.
  EXPECT_EQ((AccessSettings{.fullScreen = true, .textSize = 150, .glow = false, .colourBlindLook = true}.FadeShare()),
            1.0f);
}

}  // namespace

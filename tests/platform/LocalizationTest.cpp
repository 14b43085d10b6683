/*
 * Looks up texts in small JSON tables written to a temporary resource root, one file per language.
 * A lookup goes from the current language to the default one and then to the key itself, so a
 * missing or broken table never leaves a text blank. Localization, Resources and Log are shared by
 * the whole process, so the fixture points the root at its folder and resets the languages before
 * each test, and undoes both afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

using namespace engine;

namespace {

// Supplies four tables with different gaps: Schinese lacks "Options", Tchinese has a number there,
// and Broken is an array instead of an object.
class LocalizationTest : public testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = Resources::Root();
    // The process id keeps test processes that run side by side out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("cubeshift_localization_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Localization");
    Write("en", R"({"Start": "Start", "Options": "Options"})");
    Write("Schinese", R"({"Start": "开始"})");
    Write("Tchinese", R"({"Start": "開始", "Options": 7, "Exit": "離開"})");
    Write("Broken", R"(["Start"])");
    Resources::SetRoot(root_);
    Localization::Reset();
    Log::Clear();
  }
  void TearDown() override {
    // State goes back before the folder is deleted, so that nothing still points at tables that
    // are gone.
    Localization::Reset();
    Resources::SetRoot(oldRoot_);
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& language, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before a test reads it.
    std::ofstream(root_ / "Localization" / (language + ".json")) << text;
  }

  std::filesystem::path root_, oldRoot_;
};

}  // namespace

TEST_F(LocalizationTest, TextsComeFromTheCurrentThenTheDefaultLanguageThenTheKey) {
  EXPECT_EQ(Localization::Language(), "en");
  EXPECT_EQ(Localization::Get("Start"), "Start");
  Localization::SetLanguage("Schinese");
  EXPECT_EQ(Localization::Language(), "Schinese");
  EXPECT_EQ(Localization::Get("Start"), "开始");
  // Schinese has no "Options", so the text comes from "en", still the default here.
  EXPECT_EQ(Localization::Get("Options"), "Options");
  EXPECT_EQ(Localization::Get("NoSuchKey"), "NoSuchKey");
  Localization::SetDefaultLanguage("Schinese");
  EXPECT_EQ(Localization::Get("Options"), "Options");  // the key itself
}

TEST_F(LocalizationTest, BadOrMissingTablesAreLoggedAndShowKeys) {
  Localization::SetLanguage("Tchinese");
  // One bad entry is logged and skipped, and the rest of the table stays usable, as "Exit" shows.
  EXPECT_TRUE(Log::Contains("localisation table Localization/Tchinese: \"Options\" is not a text"));
  EXPECT_EQ(Localization::Get("Exit"), "離開");
  EXPECT_EQ(Localization::Get("Options"), "Options");

  Localization::SetLanguage("Broken");
  EXPECT_TRUE(Log::Contains("localisation table Localization/Broken is not an object of texts"));
  Localization::SetLanguage("Chinese (Traditional)");
  EXPECT_TRUE(Log::Contains("no localisation table for language \"Chinese (Traditional)\""));
  EXPECT_EQ(Localization::Get("Start"), "Start");  // from the default language
  Localization::SetLanguage("../en");
  // Only Tchinese holds "Exit", so getting the key back shows that no table of an earlier language
  // is still in use.
  EXPECT_EQ(Localization::Get("Exit"), "Exit");
}

// Setting the language that is already current still calls the listeners, hence the second "开始".
// The destroyed object's listener is not called, so "gone" does not appear.
TEST_F(LocalizationTest, ListenersHearEveryChangeWhileTheirOwnerLives) {
  World world;
  GameObject* label = world.CreateObject("Label");
  GameObject* gone = world.CreateObject("Gone");
  std::vector<std::string> heard;
  // The listener looks up a text while it is being called, so the new language must be in force
  // before listeners run.
  Localization::OnLanguageChanged(*label, [&] { heard.push_back(Localization::Get("Start")); });
  Localization::OnLanguageChanged(*gone, [&] { heard.push_back("gone"); });
  world.Destroy(gone);
  Localization::SetLanguage("Schinese");
  Localization::SetLanguage("Schinese");
  Localization::SetLanguage("en");
  EXPECT_EQ(heard, (std::vector<std::string>{"开始", "开始", "Start"}));
}

// A text of a megabyte would be laid out again every frame it shows; a character of three bytes
// straddles the cut, which must not split it.
TEST_F(LocalizationTest, ATextLongerThanTheLimitIsCutAtACharacterWithOneError) {
  // One byte of room is left before the limit and the next character needs three, so the cut falls
  // back to the end of the "a"s. The whole is 4095 + 3 + 1048576 = 1052674 bytes, the number in
  // the error.
  std::string huge = std::string(Localization::kLongestText - 1, 'a') + "開" + std::string(1 << 20, 'b');
  Write("en", R"({"Start": ")" + huge + R"(", "Options": "Options"})");
  EXPECT_EQ(Localization::Get("Start"), std::string(Localization::kLongestText - 1, 'a'));
  EXPECT_EQ(Localization::Get("Options"), "Options");
  EXPECT_EQ(Localization::Get("Start").size(), Localization::kLongestText - 1);
  // "Start" was looked up twice above, yet the cut must be logged once and not at each lookup.
  int errors = 0;
  for (const LogLine& line : Log::Lines())
    errors += line.level == LogLevel::Error && line.text.find("\"Start\" holds 1052674 bytes; cut to the first 4095") !=
                                                   std::string::npos;
  EXPECT_EQ(errors, 1);
}

// A table read under one root is not that of another: tests and installs that move the root
// between two reads got the first root's texts, or keys where it had none.
TEST_F(LocalizationTest, ANewResourceRootReadsItsOwnTables) {
  EXPECT_EQ(Localization::Get("Start"), "Start");
  // Lies inside the fixture's root, so TearDown removes it as well.
  const std::filesystem::path other = root_ / "other";
  std::filesystem::create_directories(other / "Localization");
  std::ofstream(other / "Localization" / "en.json") << R"({"Start": "Go"})";
  // Neither Reset nor SetLanguage is called: the change of root alone must make the next lookup
  // read again, and so must the way back.
  Resources::SetRoot(other);
  EXPECT_EQ(Localization::Get("Start"), "Go");
  Resources::SetRoot(root_);
  EXPECT_EQ(Localization::Get("Start"), "Start");
}

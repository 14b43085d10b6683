/*
 * Tests the storage helpers of the engine: the atomic file write, setting a bad file aside, UTF-8
 * and UTF-16 conversion, the folder lookup and the preferences. Apart from the conversion test
 * they run on TempFolders, which points the engine at fresh folders through the environment.
 * Preferences hold their values in memory for the whole process, so Reload plays the part of a new
 * start: it drops what was not flushed and reads the file again. Write failures are provoked by a
 * folder that occupies the path of the temporary file.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/Utf.h"
#include "progress/TempFolders.h"

namespace {

// A plain write that goes around the atomic one, so a test can plant damaged or half-written
// content. The parent folder must exist.
void WriteRaw(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// A failed read gives the marker text, so a comparison with the expected content fails with a
// readable message instead of throwing.
std::string ReadRaw(const std::filesystem::path& file) { return engine::ReadFile(file).value_or("<missing>"); }

// Needs the exact level and a case-sensitive part of the text. The fixture clears the log before
// each test, so matches come from the test itself.
bool LogHas(engine::LogLevel level, std::string_view part) {
  for (const auto& line : engine::Log::Lines())
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

using AtomicFileTest = TempFolders;

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
  // Neither folder exists yet; the first write has to create both.
  const auto file = dataDir() / "new" / "folder" / "file.txt";
  ASSERT_TRUE(engine::WriteFileAtomic(file, "first"));
  ASSERT_TRUE(engine::WriteFileAtomic(file, "second"));
  EXPECT_EQ(ReadRaw(file), "second");
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(file)));
}

TEST_F(AtomicFileTest, FailureBeforeTheRenameKeepsTheOldFile) {
  const auto file = dataDir() / "file.txt";
  ASSERT_TRUE(engine::WriteFileAtomic(file, "old"));
  std::filesystem::create_directory(engine::AtomicTempPath(file));  // the temporary file cannot be made
  std::string error;
  // The error text is an optional extra: the calls above leave it out and go by the returned bool.
  EXPECT_FALSE(engine::WriteFileAtomic(file, "new", &error));
  EXPECT_NE(error, "");
  // The target is replaced by the rename alone, so a failure before that step leaves the old
  // content whole.
  EXPECT_EQ(ReadRaw(file), "old");
}

TEST_F(AtomicFileTest, SetAsideNeverOverwritesAnEarlierOne) {
  const auto file = dataDir() / "save";
  WriteRaw(file, "one");
  // The first file set aside gets the suffix .broken and the next one .broken.2; the numbering
  // starts at 2.
  EXPECT_EQ(engine::SetFileAside(file), dataDir() / "save.broken");
  WriteRaw(file, "two");
  EXPECT_EQ(engine::SetFileAside(file), dataDir() / "save.broken.2");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadRaw(dataDir() / "save.broken"), "one");
  EXPECT_EQ(ReadRaw(dataDir() / "save.broken.2"), "two");
  std::string error;
  // With nothing to move, the result is empty and the reason goes into the error text.
  EXPECT_EQ(engine::SetFileAside(dataDir() / "absent", &error), std::nullopt);
  EXPECT_NE(error, "");
}

TEST(UtfTest, ConvertsValidTextAndRejectsMalformedText) {
  // The last text sits on the edges of the encoded lengths: U+007F is the last one-byte character,
  // U+0080 the first of two bytes and U+FFFF the last of three.
  for (std::string_view text : {"", "plain", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x8E\xB2 dice", "\x7F\xC2\x80\xEF\xBF\xBF"}) {
    auto units = engine::Utf8ToUtf16(text);
    ASSERT_TRUE(units) << text;
    EXPECT_EQ(engine::Utf16ToUtf8(*units), std::string(text));
  }
  // A character beyond U+FFFF takes a surrogate pair: U+1F3B2 is four bytes in UTF-8 and the two
  // units D83C DFB2 in UTF-16.
  EXPECT_EQ(engine::Utf8ToUtf16("\xF0\x9F\x8E\xB2")->size(), 2u);
  struct Bad {
    std::string_view text;
    const char* why;
  };
  // These are shapes a loose decoder would let through: C0 AF spells the slash in two bytes, ED A0
  // 80 is the surrogate U+D800 and F4 90 80 80 is U+110000, one past the last code point.
  for (const Bad& bad : {Bad{"\x80", "continuation without a lead"}, Bad{"a\xE4\xB8", "cut mid-character"},
                         Bad{"\xC0\xAF", "overlong"}, Bad{"\xED\xA0\x80", "encoded surrogate"},
                         Bad{"\xF4\x90\x80\x80", "beyond U+10FFFF"}, Bad{"\xFF", "not a lead byte"},
                         Bad{"\xE4\x41\x41", "lead followed by ASCII"}})
    EXPECT_EQ(engine::Utf8ToUtf16(bad.text), std::nullopt) << bad.why;
  // A high surrogate alone, a low one with no high one before it, and a high one cut off at the
  // end of the text.
  for (std::u16string_view bad : {u"\xD800", u"\xDC00x", u"x\xD83C"})
    EXPECT_EQ(engine::Utf16ToUtf8(bad), std::nullopt);
}

using PathsTest = TempFolders;

TEST_F(PathsTest, FoldersFollowTheEnvironment) {
  EXPECT_EQ(engine::Paths::DataFolder(), dataDir());
  EXPECT_EQ(engine::Paths::StreamingAssetsFolder(), dataDir() / "StreamingAssets");
  EXPECT_EQ(engine::Paths::ConfigFolder(), configDir());
  EXPECT_EQ(engine::Preferences::FilePath(), configDir() / "preferences.json");

  // Copied into a string, because the pointer from getenv need not stay valid after setenv.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::unsetenv("CUBESHIFT_CONFIG_DIR");
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  // CUBESHIFT_CONFIG_DIR is used as the folder itself, while under XDG_CONFIG_HOME the folder
  // "cubeshift" is added.
  EXPECT_EQ(engine::Paths::ConfigFolder(), std::filesystem::path("/xdg/cubeshift"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/player", 1);
  // An empty XDG_CONFIG_HOME counts as unset, so the lookup goes on to .config in the home folder.
  // The fixture restores its own two variables only, so HOME is put back by hand below.
  EXPECT_EQ(engine::Paths::ConfigFolder(), std::filesystem::path("/home/player/.config/cubeshift"));
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

using PreferencesTest = TempFolders;

TEST_F(PreferencesTest, KeepsEachKindAcrossAFlushAndAStart) {
  engine::Preferences::SetInt("Music", 37);
  engine::Preferences::SetFloat("Ratio", 0.1f);
  engine::Preferences::SetString("Language", "Schinese");
  ASSERT_TRUE(engine::Preferences::Flush());
  // Set after the flush, so it lives in memory alone and the Reload must lose it.
  engine::Preferences::SetInt("Unflushed", 1);
  engine::Preferences::Reload();

  // The fallbacks differ from the stored values, so a lost key cannot pass for a kept one.
  EXPECT_EQ(engine::Preferences::GetInt("Music", 100), 37);
  EXPECT_EQ(engine::Preferences::GetFloat("Ratio"), 0.1f);
  EXPECT_EQ(engine::Preferences::GetString("Language", "en"), "Schinese");
  EXPECT_FALSE(engine::Preferences::HasKey("Unflushed"));
  // A value is read only as the kind it was stored as.
  EXPECT_EQ(engine::Preferences::GetInt("Ratio", -1), -1);
  // There is no conversion between kinds, even from a whole number to a float: the fallback comes
  // back.
  EXPECT_EQ(engine::Preferences::GetFloat("Music", -1.0f), -1.0f);
  EXPECT_EQ(engine::Preferences::GetString("Music", "none"), "none");
  EXPECT_EQ(engine::Preferences::GetInt("Absent", 8), 8);

  engine::Preferences::DeleteKey("Music");
  EXPECT_FALSE(engine::Preferences::HasKey("Music"));
  EXPECT_TRUE(engine::Preferences::HasKey("Language"));
}

TEST_F(PreferencesTest, AKillBeforeTheRenameKeepsTheOldSettings) {
  engine::Preferences::SetInt("Music", 40);
  ASSERT_TRUE(engine::Preferences::Flush());
  // What a kill after writing the temporary file and before the rename leaves behind.
  WriteRaw(engine::AtomicTempPath(engine::Preferences::FilePath()), "{\"Music\": 9");
  // The half-written temporary file must be ignored, since only the renamed file counts.
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 40);

  // The leftover must not block the next flush either, which has to write over it.
  engine::Preferences::SetInt("Music", 41);
  ASSERT_TRUE(engine::Preferences::Flush());
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 41);
}

TEST_F(PreferencesTest, AFlushThatFailsBeforeTheRenameKeepsTheOldFile) {
  engine::Preferences::SetInt("Music", 40);
  ASSERT_TRUE(engine::Preferences::Flush());
  std::filesystem::create_directory(engine::AtomicTempPath(engine::Preferences::FilePath()));
  // Changes the value in memory; as the flush fails, the Reload below returns to the 40 on disk.
  engine::Preferences::SetInt("Music", 10);
  EXPECT_FALSE(engine::Preferences::Flush());
  EXPECT_TRUE(LogHas(engine::LogLevel::Error, "Could not save the preferences"));
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 40);
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndDefaultsApply) {
  WriteRaw(engine::Preferences::FilePath(), "not json at all");
  engine::Preferences::Reload();
  // With nothing readable the store is empty, so the caller's fallback applies.
  EXPECT_EQ(engine::Preferences::GetInt("Music", 100), 100);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "could not be read"));
  EXPECT_EQ(ReadRaw(configDir() / "preferences.json.broken"), "not json at all");
}

TEST_F(PreferencesTest, AFolderInPlaceOfTheFileIsKeptAsideUnread) {
  std::filesystem::create_directory(engine::Preferences::FilePath());
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music", 100), 100);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "preferences.json is not a regular file"));
  EXPECT_TRUE(std::filesystem::is_directory(configDir() / "preferences.json.broken"));
  // The flush can succeed only because the folder was moved away and the path is free again.
  engine::Preferences::SetInt("Music", 30);
  EXPECT_TRUE(engine::Preferences::Flush());
}

}  // namespace

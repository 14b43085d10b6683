/*
 * Checks atomic file writes, UTF conversion, the folder lookup and the preferences store against
 * real files and real environment variables. Most tests build on the TempFolders fixture, arrange
 * a state on disk, call the engine and then read the disk back through ReadRaw, so that a result
 * held only in memory cannot pass. The preferences tests use Reload to drop the state in memory
 * and read the file again. Failures are provoked by putting a folder where the temporary file must
 * go, by a file size limit in a forked child, or by several processes writing one file.
 */
#include <algorithm>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/Utf.h"
#include "progress/TempFolders.h"
#include "progress/Together.h"
#include "NamedCases.h"

namespace {

// Bypasses the atomic writer, so a test can plant any content, even half-written. The stream is a
// temporary that closes at the end of the statement, so the content can be read back straight
// away.
void WriteRaw(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// A file that cannot be read yields a marker text instead of an exception, so a comparison fails
// with a readable message.
std::string ReadRaw(const std::filesystem::path& file) { return engine::ReadFile(file).value_or("<missing>"); }

// Level and text must match on the same line; the text may stand anywhere in it.
bool LogHas(engine::LogLevel level, std::string_view part) {
  for (const auto& line : engine::Log::Lines())
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

using AtomicFileTest = TempFolders;

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
  // Neither "new" nor "folder" has been made by the test, so the first write has to create both;
  // the second write then covers replacing an existing file.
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
  EXPECT_FALSE(engine::WriteFileAtomic(file, "new", &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadRaw(file), "old");
}

TEST_F(AtomicFileTest, AWriteThroughALinkKeepsTheLinkAndReplacesItsTarget) {
  const auto synced = rootDir() / "synced";
  std::filesystem::create_directories(synced);
  WriteRaw(synced / "file.txt", "old");
  const auto link = dataDir() / "file.txt";
  // A relative target is resolved from the folder that holds the link, not from the working
  // directory, so the writer has to do the same to reach synced/file.txt.
  std::filesystem::create_symlink("../synced/file.txt", link);
  const auto second = dataDir() / "second.txt";  // a link to the link
  std::filesystem::create_symlink(link, second);

  ASSERT_TRUE(engine::WriteFileAtomic(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadRaw(synced / "file.txt"), "new");
  ASSERT_TRUE(engine::WriteFileAtomic(second, "newer"));
  EXPECT_TRUE(std::filesystem::is_symlink(second));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadRaw(synced / "file.txt"), "newer");
  // The temporary name is built from the final target, not from either link, because the rename
  // has to replace the target while the links stay.
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(synced / "file.txt")));

  const auto dangling = dataDir() / "dangling.txt";  // its target is made where the link points
  std::filesystem::create_symlink(synced / "made.txt", dangling);
  ASSERT_TRUE(engine::WriteFileAtomic(dangling, "made"));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(ReadRaw(synced / "made.txt"), "made");

  const auto loop = dataDir() / "loop.txt";
  // The link names itself, so following it never ends at a file; the write has to give up with an
  // error and leave the link in place.
  std::filesystem::create_symlink(loop, loop);
  std::string error;
  EXPECT_FALSE(engine::WriteFileAtomic(loop, "x", &error));
  EXPECT_NE(error.find("a loop"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

// One row of the refusal test: how to build the obstacle, what type it must still have afterwards,
// and a piece of the error message that must name it.
struct NotAFileCase {
  const char* name;
  // Makes the thing at `place`; returns what a write finds there.
  std::function<std::filesystem::path(const std::filesystem::path& place)> make;
  std::filesystem::file_type type;
  const char* says;
};
using named_cases::PrintTo;

// Joins the folder fixture with the parameter, so each case runs as a test of its own with its own
// fixture object.
class WriteOverNotAFileTest : public TempFolders, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(WriteOverNotAFileTest, IsRefusedAndLeavesItAsItWas) {
  const NotAFileCase& c = GetParam();
  const auto place = dataDir() / "target";
  const std::filesystem::path found = c.make(place);
  std::string error;
  std::error_code code;
  EXPECT_FALSE(engine::WriteFileAtomic(place, "content", &error, &code));
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
  EXPECT_TRUE(code);
  // symlink_status does not follow links, so this sees the object itself. In the ALinkToAPipe case
  // `found` is the pipe and not the link, which is why fifo is expected there too.
  EXPECT_EQ(std::filesystem::symlink_status(found).type(), c.type);
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(found)));
  // Differs from the check above only when `place` is a link: then a temporary file could have
  // been left beside the link or beside its target.
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(place)));
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns a path.
std::filesystem::path MakeFifo(const std::filesystem::path& place) {
  EXPECT_EQ(::mkfifo(place.c_str(), 0644), 0);
  return place;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteOverNotAFileTest,
    ::testing::Values(
        NotAFileCase{"APipe", MakeFifo, std::filesystem::file_type::fifo, "is a pipe"},
        NotAFileCase{"ALinkToAPipe",
                     [](const std::filesystem::path& place) {
                       // The pipe is made beside `place`, which itself becomes the link; returning
                       // the pipe lets the test check the link's target.
                       const auto fifo = MakeFifo(place.parent_path() / "fifo");
                       std::filesystem::create_symlink(fifo, place);
                       return fifo;
                     },
                     std::filesystem::file_type::fifo, "is a pipe"},
        NotAFileCase{"AFolder",
                     [](const std::filesystem::path& place) {
                       std::filesystem::create_directory(place);
                       return place;
                     },
                     std::filesystem::file_type::directory, "is a folder"}),
    named_cases::ByName{});

TEST_F(AtomicFileTest, AFileSizeLimitFailsTheWriteAndLeavesNothingBehind) {
  const auto file = dataDir() / "file.txt";
  ASSERT_TRUE(engine::WriteFileAtomic(file, "old"));
  // A resource limit holds for the whole process and a lowered hard limit cannot normally be
  // raised again, so only a child takes it on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Soft and hard limit are both 4096 bytes, so the write of 100,000 bytes below must hit the
    // limit partway.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    std::error_code code;
    // The exit code carries the result to the parent: 0 for the expected file_too_large, 1 if the
    // write succeeded, 2 for another error. _exit skips the fixture's teardown and the exit
    // handlers, which belong to the parent.
    const bool written = engine::WriteFileAtomic(file, std::string(100'000, 'x'), &error, &code);
    ::_exit(written ? 1 : code == std::errc::file_too_large ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Passing the size limit raises SIGXFSZ, which by default ends the process. A normal exit
  // therefore shows that the write got an error back instead of the signal killing the child.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadRaw(file), "old");
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(file)));
}

TEST_F(AtomicFileTest, SetAsideNeverOverwritesAnEarlierOne) {
  const auto file = dataDir() / "save";
  WriteRaw(file, "one");
  // The file is moved, not copied. The first free name is taken: "save.broken", then
  // "save.broken.2" once the first exists, so the earlier content survives.
  EXPECT_EQ(engine::SetFileAside(file), dataDir() / "save.broken");
  WriteRaw(file, "two");
  EXPECT_EQ(engine::SetFileAside(file), dataDir() / "save.broken.2");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadRaw(dataDir() / "save.broken"), "one");
  EXPECT_EQ(ReadRaw(dataDir() / "save.broken.2"), "two");
  std::string error;
  EXPECT_EQ(engine::SetFileAside(dataDir() / "absent", &error), std::nullopt);
  EXPECT_NE(error, "");
}

TEST(UtfTest, ConvertsValidTextAndRejectsMalformedText) {
  for (std::string_view text : {"", "plain", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x8E\xB2 dice", "\x7F\xC2\x80\xEF\xBF\xBF"}) {
    auto units = engine::Utf8ToUtf16(text);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(units) << text;
    EXPECT_EQ(engine::Utf16ToUtf8(*units), std::string(text));
  }
  // A character that takes four bytes in UTF-8 lies above U+FFFF and needs a surrogate pair, hence
  // two units for one character.
  EXPECT_EQ(engine::Utf8ToUtf16("\xF0\x9F\x8E\xB2")->size(), 2u);
  struct Bad {
    std::string_view text;
    const char* why;
  };
  for (const Bad& bad : {Bad{"\x80", "continuation without a lead"}, Bad{"a\xE4\xB8", "cut mid-character"},
                         Bad{"\xC0\xAF", "overlong"}, Bad{"\xED\xA0\x80", "encoded surrogate"},
                         Bad{"\xF4\x90\x80\x80", "beyond U+10FFFF"}, Bad{"\xFF", "not a lead byte"},
                         Bad{"\xE4\x41\x41", "lead followed by ASCII"}})
    EXPECT_EQ(engine::Utf8ToUtf16(bad.text), std::nullopt) << bad.why;
  // Surrogates without their partner, at the end or the start of the text, have no UTF-8 form, so
  // the whole conversion yields no value.
  for (std::u16string_view bad : {u"\xD800", u"\xDC00x", u"x\xD83C"})
    EXPECT_EQ(engine::Utf16ToUtf8(bad), std::nullopt);
}

using PathsTest = TempFolders;

TEST_F(PathsTest, FoldersFollowTheEnvironment) {
  EXPECT_EQ(engine::Paths::DataFolder(), dataDir());
  EXPECT_EQ(engine::Paths::StreamingAssetsFolder(), dataDir() / "StreamingAssets");
  EXPECT_EQ(engine::Paths::ConfigFolder(), configDir());
  EXPECT_EQ(engine::Preferences::FilePath(), configDir() / "preferences.json");

  // Copied into a string before the setenv calls below, since the pointer from getenv may not stay
  // valid after the variable changes.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::unsetenv("CUBESHIFT_CONFIG_DIR");
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  // The override variable has to be unset before this, or XDG_CONFIG_HOME would not decide the
  // folder. The program's own folder name is added below it.
  EXPECT_EQ(engine::Paths::ConfigFolder(), std::filesystem::path("/xdg/cubeshift"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/player", 1);
  // With no folder from XDG_CONFIG_HOME, the lookup falls back to .config under HOME.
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
  // Set after the flush, so it exists only in memory and the Reload below must discard it.
  engine::Preferences::SetInt("Unflushed", 1);
  engine::Preferences::Reload();

  EXPECT_EQ(engine::Preferences::GetInt("Music", 100), 37);
  // Compared exactly: the stored text must keep enough digits for 0.1f to come back as the same
  // float.
  EXPECT_EQ(engine::Preferences::GetFloat("Ratio"), 0.1f);
  EXPECT_EQ(engine::Preferences::GetString("Language", "en"), "Schinese");
  EXPECT_FALSE(engine::Preferences::HasKey("Unflushed"));
  // A value is read only as the kind it was stored as.
  EXPECT_EQ(engine::Preferences::GetInt("Ratio", -1), -1);
  // An integer is not converted: the stored 37 is ignored and the caller's default comes back.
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
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 40);

  // The leftover temporary file is still there, so this flush also shows that it does not block
  // the next save.
  engine::Preferences::SetInt("Music", 41);
  ASSERT_TRUE(engine::Preferences::Flush());
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 41);
}

TEST_F(PreferencesTest, AFlushThatFailsBeforeTheRenameKeepsTheOldFile) {
  engine::Preferences::SetInt("Music", 40);
  ASSERT_TRUE(engine::Preferences::Flush());
  std::filesystem::create_directory(engine::AtomicTempPath(engine::Preferences::FilePath()));
  engine::Preferences::SetInt("Music", 10);
  EXPECT_FALSE(engine::Preferences::Flush());
  EXPECT_TRUE(LogHas(engine::LogLevel::Error, "Could not save the preferences"));
  // Drops the unsaved 10 from memory, so the 40 read next can only come from the old file.
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 40);
}

TEST_F(PreferencesTest, AFlushThatKeepsFailingIsReportedOnceUntilOneSucceeds) {
  const auto blocker = engine::AtomicTempPath(engine::Preferences::FilePath());
  std::filesystem::create_directory(blocker);
  // Counts over the whole log, so the totals below hold only if no such error was logged before
  // this test. Lines() is called twice and must give the same container both times for the
  // iterators to match.
  const auto errors = [] {
    return std::count_if(engine::Log::Lines().begin(), engine::Log::Lines().end(), [](const auto& line) {
      return line.level == engine::LogLevel::Error && line.text.find("Could not save the preferences") == 0;
    });
  };
  for (int flush = 0; flush < 4; ++flush) {
    engine::Preferences::SetInt("Music", flush);
    EXPECT_FALSE(engine::Preferences::Flush());
  }
  EXPECT_EQ(errors(), 1);
  std::filesystem::remove(blocker);
  // The success ends the run of failures, so the next failure is reported again and the count goes
  // from 1 to 2. No key is set between the two flushes, so the test relies on Flush trying to
  // write even without a new change.
  EXPECT_TRUE(engine::Preferences::Flush());
  std::filesystem::create_directory(blocker);
  EXPECT_FALSE(engine::Preferences::Flush());
  EXPECT_EQ(errors(), 2);
}

TEST_F(PreferencesTest, GamesSharingTheFileKeepEachOthersChanges) {
  engine::Preferences::SetInt("Music", 50);
  engine::Preferences::SetInt("Sound", 50);
  ASSERT_TRUE(engine::Preferences::Flush());
  constexpr int kGames = 8;
  const auto key = [](int game) { return "Key" + std::to_string(game); };
  // Each game is a process of its own, as the _exit shows, so its changes reach this test only
  // through the file. All reload first and then change different keys; a flush that wrote back its
  // whole old copy would lose the keys of the others.
  const int failed = RunTogether(
      kGames, [](int) { engine::Preferences::Reload(); },
      [&key](int game) {
        engine::Preferences::SetInt(key(game), game);
        if (game == 0) engine::Preferences::SetInt("Music", 10);
        if (!engine::Preferences::Flush()) ::_exit(1);
      });
  ASSERT_EQ(failed, 0);
  // This game read the file before the others wrote; its change of one key keeps all of theirs.
  engine::Preferences::SetInt("Sound", 20);
  // In memory Music is still 50 here, but this game has not changed it since its last flush, so
  // the 10 in the file wins. Only Sound is written over.
  ASSERT_TRUE(engine::Preferences::Flush());
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 10) << "the flush also takes in what the others changed";
  engine::Preferences::Reload();
  // The default of -1 lies outside the stored values 0 to 7, so a lost key cannot pass for a kept
  // one, not even for game 0.
  for (int game = 0; game < kGames; ++game) EXPECT_EQ(engine::Preferences::GetInt(key(game), -1), game) << game;
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 10);
  EXPECT_EQ(engine::Preferences::GetInt("Sound"), 20);

  // The last change of one key wins, a deletion too.
  ASSERT_EQ(RunTogether(
                1, [](int) { engine::Preferences::Reload(); },
                [](int) {
                  // This game still holds Key1 from its last reload; its next flush must not bring
                  // the key back.
                  engine::Preferences::DeleteKey("Key1");
                  engine::Preferences::SetInt("Music", 30);
                  engine::Preferences::Flush();
                }),
            0);
  // Set after the other game flushed 30, so both changed the same key and the later flush decides:
  // 40 stays.
  engine::Preferences::SetInt("Music", 40);
  ASSERT_TRUE(engine::Preferences::Flush());
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Music"), 40);
  EXPECT_FALSE(engine::Preferences::HasKey("Key1"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndDefaultsApply) {
  // Reload has to cope with content that does not parse: it moves the file aside with its text
  // intact, logs a warning and leaves the store without values, so the caller's default of 100
  // applies.
  WriteRaw(engine::Preferences::FilePath(), "not json at all");
  engine::Preferences::Reload();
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
  // Moving the folder aside has freed the path, so a save can create a regular file there again.
  engine::Preferences::SetInt("Music", 30);
  EXPECT_TRUE(engine::Preferences::Flush());
}

}  // namespace

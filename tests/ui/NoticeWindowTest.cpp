/*
 * Checks the window that tells the player things one notice at a time: TellPlayer hands a notice
 * in, and noticeOkButton brings up the next or closes the window. A notice carries a kind and
 * arguments, and its text is made from them in the current language. The fixture launches nothing,
 * so each test calls Launch before it uses `data`.
 */
#include <gtest/gtest.h>

#include "data/PlayerNotice.h"
#include "platform/Localization.h"
#include "ui/MenuWorld.h"

namespace {

using NoticeWindowTest = MenuWorld;

// A missing text and an inactive one both give "(none)", which here means that no notice is up.
std::string NoticeShown(const engine::World& world) {
  const engine::GameObject* text = world.Find("noticeText");
  return text && text->activeInHierarchy() ? text->GetComponent<engine::Text>()->text : "(none)";
}

TEST_F(NoticeWindowTest, NoticesFollowOneAnotherUntilPressedAndARepeatIsNotShownAgain) {
  Launch();
  EXPECT_EQ(NoticeShown(world), "(none)");
  const PlayerNotice full{PlayerNotice::Kind::WinNotSavedNoRoom, {"/games/data"}};
  const PlayerNotice list{PlayerNotice::Kind::LevelListNotFetched, {"http://levels", "HTTP status 500"}};
  data->TellPlayer(full);
  data->TellPlayer(list);
  // Equal to the notice already on the screen, so it is dropped: two presses empty the window, not
  // three.
  data->TellPlayer(full);
  EXPECT_EQ(NoticeShown(world), "This win could not be saved: the disk is full that holds\n/games/data");
  Click("noticeOkButton");
  EXPECT_EQ(NoticeShown(world), "The level list could not be fetched from http://levels:\nHTTP status 500");
  // The notice on the screen is rewritten at once, with its arguments unchanged.
  engine::Localization::SetLanguage("Schinese");
  EXPECT_EQ(NoticeShown(world), "无法从 http://levels 获取关卡列表：\nHTTP status 500");
  Click("noticeOkButton");
  EXPECT_EQ(NoticeShown(world), "(none)");
  data->TellPlayer(full);  // told again later: shown again
  EXPECT_EQ(NoticeShown(world), "这次过关无法保存：存放这个文件夹的磁盘已满：\n/games/data");
}

TEST_F(NoticeWindowTest, EveryKindOfNoticeHasItsTextInEveryLanguage) {
  Launch();
  for (const char* language : {"en", "Tchinese", "Schinese"}) {
    engine::Localization::SetLanguage(language);
    // The kinds are listed by hand, so a new one has to be added here to be covered.
    for (auto kind : {PlayerNotice::Kind::WinNotSavedReadOnly, PlayerNotice::Kind::WinNotSavedNoRoom,
                      PlayerNotice::Kind::WinNotSaved, PlayerNotice::Kind::SaveKeptAside,
                      PlayerNotice::Kind::LevelListNotFetched, PlayerNotice::Kind::LevelListEmpty}) {
      data->TellPlayer({kind, {"ARG0", "ARG1"}});
      const std::string shown = NoticeShown(world);
      // Finding "notice." would mean that a text's key is shown in place of its translation. Only
      // ARG0 is required below, as some kinds use a single argument.
      EXPECT_EQ(shown.find("notice."), std::string::npos) << language << ": " << shown;
      EXPECT_NE(shown.find("ARG0"), std::string::npos) << language << ": " << shown;
      // Clears the window, or the next notice would wait behind this one and go unread.
      Click("noticeOkButton");
    }
  }
}

TEST_F(NoticeWindowTest, FoldersInTheHomeFolderAreShownShort) {
  const char* home = std::getenv("HOME");
  // Fatal, since a std::string may not be built from a null pointer.
  ASSERT_TRUE(home);
  Launch();
  data->TellPlayer({PlayerNotice::Kind::SaveKeptAside, {std::string(home) + "/.local/share/save.broken"}});
  EXPECT_EQ(NoticeShown(world),
            "Your save could not be read, so the game starts afresh. The old save is kept as\n~/.local/share/save.broken");
}

}  // namespace

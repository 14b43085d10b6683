/*
 * Queues notices for the player and shows the front one under the text key of its kind. Awake
 * registers the listener and takes over notices raised earlier; Tell appends and Dismiss drops the
 * front. Both rely on ShowFirst to bring the panel and text in line with the queue.
 */
#include "ui/NoticeWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/DataManager.h"

namespace {

const char* KeyOf(PlayerNotice::Kind kind) {
  switch (kind) {
    case PlayerNotice::Kind::WinNotSavedReadOnly: return "notice.winNotSaved.readOnly";
    case PlayerNotice::Kind::WinNotSavedNoRoom: return "notice.winNotSaved.noRoom";
    case PlayerNotice::Kind::WinNotSaved: return "notice.winNotSaved";
    case PlayerNotice::Kind::SaveKeptAside: return "notice.saveKeptAside";
    case PlayerNotice::Kind::LevelListNotFetched: return "notice.levelListNotFetched";
    case PlayerNotice::Kind::LevelListEmpty: return "notice.levelListEmpty";
  }
  return "";
}

// A notice line has no room for a long folder name: the home folder reads as "~".
std::string HomeShortened(std::string text) {
  // Unset, empty and one-character homes are skipped: "/" would give the prefix "//". With
  // HOME=/home/me, "/home/me/saves" becomes "~/saves", and the search resumes just past the
  // inserted "~/".
  const char* home = std::getenv("HOME");
  if (!home || std::string_view(home).size() < 2) return text;
  const std::string prefix = std::string(home) + "/";
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 2))
    text.replace(at, prefix.size(), "~/");
  return text;
}

}  // namespace

void NoticeWindow::Awake() {
  NoticeListener::instance = engine::Handle<NoticeListener>(this, *this);
  gameObject().persistent = true;
  if (DataManager::instance)
    for (const PlayerNotice& notice : DataManager::instance->TakeUntoldNotices()) Tell(notice);
}

void NoticeWindow::Start() {
  engine::Handle<NoticeWindow> self(this);
  if (noticeOkButton) noticeOkButton->onClick.AddListener([self] {
      if (self) self->Dismiss();
    });
  // With nothing queued, this hides the panel.
  ShowFirst();
}

void NoticeWindow::Tell(const PlayerNotice& notice) {
  // Only queued notices are compared, so one already dismissed can be told again.
  if (std::find(notices_.begin(), notices_.end(), notice) != notices_.end()) return;
  notices_.push_back(notice);
  // A longer queue already has its front on screen; the newcomer waits for Dismiss.
  if (notices_.size() == 1) ShowFirst();
}

void NoticeWindow::Dismiss() {
  if (!notices_.empty()) notices_.pop_front();
  ShowFirst();
}

void NoticeWindow::ShowFirst() {
  if (noticePanel) noticePanel->SetActive(!notices_.empty());
  if (notices_.empty() || !noticeText) return;
  noticeText->key = KeyOf(notices_.front().kind);
  noticeText->arguments.clear();
  for (const std::string& argument : notices_.front().arguments) noticeText->arguments.push_back(HomeShortened(argument));
  noticeText->Refresh();
}

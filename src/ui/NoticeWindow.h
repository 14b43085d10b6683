#pragma once
#include <deque>

#include "data/PlayerNotice.h"
#include "platform/LocalizedText.h"
#include "platform/Object.h"
#include "platform/Widgets.h"

// Tells the player, over every screen, what went wrong below the menus: one notice at a time, in
// the current language, until its button is pressed; the next one follows. A notice equal to one
// shown or waiting is not repeated.
class NoticeWindow : public engine::Component, public NoticeListener {
 public:
  engine::Handle<engine::GameObject> noticePanel;
  engine::Handle<engine::LocalizedText> noticeText;
  engine::Handle<engine::Button> noticeOkButton;

  // Records itself as the listener and takes the notices raised before it was there.
  void Awake() override;
  void Start() override;
  void Tell(const PlayerNotice& notice) override;
  void Dismiss();
  bool Showing() const { return !notices_.empty(); }

 private:
  void ShowFirst();

  std::deque<PlayerNotice> notices_;  // the first one is on the screen
};

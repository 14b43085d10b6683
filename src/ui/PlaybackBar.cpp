/*
 * Switches the bar's texts and buttons to match the playback state, hiding the play controls while
 * it is up.
 */
#include "ui/PlaybackBar.h"

#include "ui/UiHelpers.h"

void PlaybackBar::Show(Shows what) {
  gameObject().SetActive(true);
  for (const auto& control : playControls) ui::SetActive(control, false);
  ui::SetShown(playingText, what == Shows::Playing || what == Shows::Paused);
  ui::SetShown(finishedText, what == Shows::Finished);
  ui::SetShown(unreadableText, what == Shows::Unreadable);
  ui::SetShown(pauseButton, what == Shows::Playing);
  ui::SetShown(resumeButton, what == Shows::Paused);
}

void PlaybackBar::Hide() {
  // Without this check, hiding a bar that is not up would switch on controls hidden elsewhere.
  if (!gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  for (const auto& control : playControls) ui::SetActive(control, true);
}

/*
 * Turns the glow on with a sound on entry, and off on leaving or clicking.
 */
#include "ui/UiMousePause.h"

#include "ui/UiHelpers.h"

void UiMousePause::OnPointerEnter() {
  ui::PlaySound("mouseMove");
  ui::SetActive(bloom, true);
}

void UiMousePause::OnPointerClick() { ui::SetActive(bloom, false); }

void UiMousePause::OnPointerExit() { ui::SetActive(bloom, false); }

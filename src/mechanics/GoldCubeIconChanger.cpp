/*
 * Swaps the button's sprite between two paths, once Start() has found the image.
 */
#include "mechanics/GoldCubeIconChanger.h"

#include "platform/Log.h"
#include "platform/Widgets.h"

void GoldCubeIconChanger::Start() {
  buttonImage = gameObject().GetComponent<engine::Image>();
  if (!buttonImage) {
    engine::Log::Error("GoldCubeIconChanger: no image on \"" + gameObject().name + "\"");
    return;
  }
  buttonImage->sprite = normalIcon;
}

void GoldCubeIconChanger::SetGrabbingIcon() { Show(grabbingIcon, "Icon changed to grabbing"); }

void GoldCubeIconChanger::SetNormalIcon() { Show(normalIcon, "Icon changed to normal"); }

// Without an image, or when the sprite already matches, nothing is written or logged, so callers
// may ask for the same icon repeatedly.
void GoldCubeIconChanger::Show(const std::string& icon, const char* logLine) {
  if (!buttonImage || buttonImage->sprite == icon) return;
  buttonImage->sprite = icon;
  engine::Log::Info(logLine);
}

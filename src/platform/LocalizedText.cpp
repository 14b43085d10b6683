/*
 * Registers Refresh as a language listener owned by this component, and fills the neighbouring
 * Text through Localization::Format.
 */
#include "platform/LocalizedText.h"

#include "platform/Localization.h"
#include "platform/Widgets.h"

namespace engine {

void LocalizedText::Awake() {
  Localization::OnLanguageChanged(*this, [this] { Refresh(); });
  Refresh();
}

void LocalizedText::Refresh() {
  auto* text = gameObject().GetComponent<Text>();
  if (!text || key.empty()) return;
  text->text = Localization::Format(key, arguments);
}

}  // namespace engine

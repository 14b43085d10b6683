#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

// Keeps the Text beside it in the current language: its text is the table entry of `key`, set when
// it wakes and again after every language change. `arguments` fill "{0}", "{1}", ... in order.
class LocalizedText : public Component {
 public:
  std::string key;
  std::vector<std::string> arguments;

  void Awake() override;
  void Refresh();
};

}  // namespace engine

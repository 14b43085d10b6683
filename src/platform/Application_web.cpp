#include <emscripten/emscripten.h>

#include "platform/Application.h"

namespace engine {

// The address is handed over as a string, never as script text; the new tab gets no hold on this
// one (and so the page cannot tell whether a pop-up blocker let it open).
bool OpenInSystemBrowser(const std::string& address) {
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
  return true;
}

}  // namespace engine

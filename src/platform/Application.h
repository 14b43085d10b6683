#pragma once
#include <string_view>

namespace engine {

// Leaving the game and handing addresses to the system browser.
class Application {
 public:
  static void Quit();
  static bool IsQuitRequested();
  static void ResetQuit();
  // Opens an http(s) address in the system's browser; anything else is refused with a warning.
  // Headless runs only log the request.
  static bool OpenURL(std::string_view url);
  static void SetHeadless(bool headless);
  static bool IsHeadless();
};

}  // namespace engine

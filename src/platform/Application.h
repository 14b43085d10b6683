#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IOS };

// Leaving the game and handing addresses to the system browser.
class Application {
 public:
  static void Quit();
  static bool IsQuitRequested();
  static void ResetQuit();
  // Opens an http(s) address in the system's browser; anything else is refused with a warning.
  // Headless runs only log the request.
  static bool OpenURL(std::string_view url);
  // The system the game runs on, as the build knows it; tests may claim another.
  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);
  static void SetHeadless(bool headless);
  static bool IsHeadless();

  // How the window paces its frames; headless runs step a fixed clock and ignore both.
  static void SetVSync(bool on);
  static bool IsVSync();
  static void SetTargetFrameRate(int framesPerSecond);  // 0 or less: as fast as it goes
  static int TargetFrameRate();
};

// Hands a web address to the system: to xdg-open on the desktop (Application_desktop.cpp), to a new
// tab in the browser (Application_web.cpp). False, with a warning, when that cannot be started.
bool OpenInSystemBrowser(const std::string& address);

}  // namespace engine

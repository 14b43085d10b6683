/*
 * Holds the process-wide application settings and the quit request, and opens web addresses. The
 * setters here only store values for other code to read. OpenURL is the one call that reaches
 * outside, after its address check.
 */
#include "platform/Application.h"

#include <atomic>
#include <string>

#include "platform/Log.h"

namespace engine {
namespace {
// Atomic, so a quit may be requested from another thread than the one that polls it.
std::atomic<bool> g_quit{false};
bool g_headless = true;
bool g_vsync = true;
int g_targetFrameRate = 0;

constexpr RuntimePlatform kBuiltFor =
#if defined(_WIN32)
    RuntimePlatform::Windows;
#elif defined(__APPLE__)
    RuntimePlatform::MacOS;
#else
    RuntimePlatform::Linux;
#endif
// Starts as the platform compiled for; SetPlatform can replace it at run time.
RuntimePlatform g_platform = kBuiltFor;

bool IsWebAddress(std::string_view url) {
  if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
  // Unsigned, so bytes above 0x7f, as in UTF-8 text, do not turn negative and fail the test for
  // spaces and control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}
}  // namespace

void Application::Quit() { g_quit = true; }
bool Application::IsQuitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }
RuntimePlatform Application::Platform() { return g_platform; }
void Application::SetPlatform(RuntimePlatform platform) { g_platform = platform; }
void Application::SetHeadless(bool headless) { g_headless = headless; }
bool Application::IsHeadless() { return g_headless; }
void Application::SetVSync(bool on) { g_vsync = on; }
bool Application::IsVSync() { return g_vsync; }
void Application::SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond; }
int Application::TargetFrameRate() { return g_targetFrameRate; }

bool Application::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("refused to open \"" + std::string(url) + "\": not a web address");
    return false;
  }
  Log::Info("open url: " + std::string(url));
  // Headless, an accepted address counts as opened, though no browser is started.
  if (g_headless) return true;
  return OpenInSystemBrowser(std::string(url));
}

}  // namespace engine

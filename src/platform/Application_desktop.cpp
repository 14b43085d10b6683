#include <spawn.h>
#include <sys/wait.h>

#include "platform/Application.h"
#include "platform/Log.h"

extern char** environ;

namespace engine {

bool OpenInSystemBrowser(const std::string& url) {
  // The address goes to the opener as one argument, never through a shell.
  std::string address(url);
  char opener[] = "xdg-open";
  char* argv[] = {opener, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("could not start xdg-open");
    return false;
  }
  return true;
}

}  // namespace engine

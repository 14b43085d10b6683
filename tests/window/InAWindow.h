#pragma once
// Drawing in a window of the test's own, away from the test's process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/Window.h"

// What `body` reports (nothing when all is well), run in a child process with a window of `size`
// on `display` and Mesa's software renderer. The child leaves without the exit handlers, whose leak
// check in a sanitised build would count the renderer's own allocations.
inline std::string InAWindow(const std::string& display, glm::ivec2 size,
                             const std::function<std::string(engine::Window&)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    std::string report, error;
    engine::WindowSettings settings;
    settings.size = size;
    if (std::unique_ptr<engine::Window> window = engine::OpenSdlWindow(settings, error))
      report = body(*window);
    else
      report = "no window: " + error;
    const bool written = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the drawing process failed";
  return report;
}

// The same, for a body that only draws.
inline std::string InAWindow(const std::string& display, glm::ivec2 size, const std::function<std::string()>& body) {
  return InAWindow(display, size, std::function<std::string(engine::Window&)>([&body](engine::Window&) { return body(); }));
}

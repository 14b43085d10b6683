#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// The game binary run by the shell with `arguments` (redirections included), and what it printed
// on its standard output.
struct CommandOutcome {
  int status;  // the exit status; -1 when it did not exit
  std::string out;
};

inline CommandOutcome RunGameCommand(const std::string& arguments) {
  FILE* pipe = ::popen((std::string(CUBESHIFT_BIN) + " " + arguments).c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

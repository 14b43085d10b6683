#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandOutcome {
  int status;  // the exit status; -1 when it did not exit
  std::string out;
};

// A command line run by the shell (redirections included), and what it printed on its standard
// output.
inline CommandOutcome RunCommand(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The game binary run with `arguments`.
inline CommandOutcome RunGameCommand(const std::string& arguments) {
  return RunCommand(std::string(CUBESHIFT_BIN) + " " + arguments);
}

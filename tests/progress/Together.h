#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Runs games that share the folders as separate processes, all writing at the same moment: each
// process does `prepare(i)` (what a game does when it starts, reading its own copy of the files),
// waits until all are prepared, then does `act(i)` and ends. Returns how many processes did not
// end cleanly.
inline int RunTogether(int count, const std::function<void(int)>& prepare, const std::function<void(int)>& act) {
  int ready[2], go[2];
  if (::pipe(ready) != 0 || ::pipe(go) != 0) return count;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = ::fork();
    if (child < 0) break;
    if (child == 0) {
      ::close(go[1]);
      ::close(ready[0]);
      prepare(i);
      const char mark = 'r';
      if (::write(ready[1], &mark, 1) != 1) ::_exit(2);
      char none;
      while (::read(go[0], &none, 1) > 0) {
      }
      act(i);
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char mark;
  for (size_t got = 0; got < children.size() && ::read(ready[0], &mark, 1) == 1; ++got) {
  }
  ::close(go[1]);  // the end of the pipe lets them all go
  ::close(ready[0]);
  int failed = count - static_cast<int>(children.size());
  for (pid_t child : children) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

#include "platform/ChildJobs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace engine {

namespace {

struct Running {
  pid_t pid;
  size_t job;
  int pipe;  // read end
  std::string text;
};

void WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// A child for the job, or the reason there is none.
std::string Start(size_t index, const std::function<std::string(size_t)>& job, std::vector<Running>& running) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe to run it in";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    WriteAll(fds[1], job(index));
    ::_exit(0);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return "no process to run it in";
  }
  running.push_back({pid, index, fds[0], {}});
  return {};
}

// Takes what the child has written; true once it has closed its end, which it does as it ends.
bool Drain(Running& child) {
  char buffer[4096];
  const ssize_t n = ::read(child.pipe, buffer, sizeof buffer);
  if (n > 0) {
    child.text.append(buffer, static_cast<size_t>(n));
    return false;
  }
  return n == 0 || (errno != EINTR && errno != EAGAIN);
}

}  // namespace

void RunInChildren(size_t count, int parallel, const std::function<std::string(size_t)>& job,
                   const std::function<void(size_t, ChildOutput)>& finished, const std::function<void()>& waiting,
                   std::chrono::milliseconds tick) {
  std::vector<Running> running;
  const auto most = static_cast<size_t>(std::max(parallel, 1));
  size_t next = 0;
  while (next < count || !running.empty()) {
    for (; next < count && running.size() < most; ++next)
      if (std::string error = Start(next, job, running); !error.empty()) finished(next, {{}, std::move(error)});
    if (running.empty()) continue;
    // Read as output comes: a child blocks on a full pipe until its output is taken.
    std::vector<pollfd> polled;
    for (const Running& child : running) polled.push_back({child.pipe, POLLIN, 0});
    ::poll(polled.data(), polled.size(), static_cast<int>(tick.count()));
    for (size_t i = running.size(); i-- > 0;) {
      if (polled[i].revents == 0 || !Drain(running[i])) continue;
      Running child = std::move(running[i]);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      ::close(child.pipe);
      int status = 0;
      while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      finished(child.job, {std::move(child.text), {}});
    }
    waiting();
  }
}

}  // namespace engine

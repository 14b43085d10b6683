#pragma once
// An X server of the test's own for the tests that open a window.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// An X server on a free display number, stopped with the test; its screen is 1280×800 unless
// another WxHxDEPTH is asked for.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const char* screen = "1280x800x24") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      std::freopen("/dev/null", "w", stderr);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The whole line: the server writes the newline apart from the number, and dies if the pipe
    // is closed before it can.
    std::string n;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') n += c;
    ::close(fds[0]);
    if (n.empty() || c != '\n') return;
    // The number comes as the server starts listening; its socket may take a moment longer to
    // accept, and a client that comes too early is refused.
    const std::string socket = "/tmp/.X11-unix/X" + n;
    for (int i = 0; i < 400; ++i) {
      if (Accepts(socket)) {
        display_ = ":" + n;
        return;
      }
      ::usleep(50000);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  const std::string& name() const { return display_; }

 private:
  // A client is accepted once the server answers the connection setup with success, which a
  // loaded machine can delay well after its socket exists. Clients try the abstract socket name
  // first, as here: the file of the same name can be unlinked by an earlier server of the same
  // number as it exits.
  static bool Accepts(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: a leading zero byte
    const auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (Answers(address, abstractLength)) return true;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return Answers(address, sizeof address);
  }

  static bool Answers(const sockaddr_un& address, socklen_t length) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // protocol 11.0, no authorisation
    bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                    ::write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup);
    if (accepted) {
      pollfd answer{fd, POLLIN, 0};
      char status = 0;
      accepted = ::poll(&answer, 1, 2000) == 1 && ::read(fd, &status, 1) == 1 && status == 1;
    }
    ::close(fd);
    return accepted;
  }

  pid_t pid_ = -1;
  std::string display_;
};

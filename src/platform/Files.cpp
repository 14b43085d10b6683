/*
 * Reads whole files up to a size cap and replaces files by writing a temporary one beside them and
 * renaming it into place. Failures come back as a false or empty result, with the reason put in
 * the caller's optional `error` and, for writes and locks, a code. Writing and setting aside end
 * with Storage::Persist once the rename has succeeded. Nothing here takes a FileLock by itself: a
 * caller that reads, changes and writes a file back has to hold one across all three steps.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Storage.h"

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string ErrnoText(std::string_view what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// Sets both the text and the code of a failure; the code is errno as it stands.
void SetErrno(std::string* error, std::error_code* code, std::string_view what, const std::filesystem::path& file) {
  // Both lines read errno, so this has to be called right after the failing call, before a close
  // or unlink can change it.
  if (code) *code = std::error_code(errno, std::generic_category());
  SetError(error, ErrnoText(what, file));
}

// For failures that leave no errno behind, such as a refused kind of file; the caller names the
// reason.
void SetFailure(std::string* error, std::error_code* code, std::string text, std::errc reason) {
  if (code) *code = std::make_error_code(reason);
  SetError(error, std::move(text));
}

// Deeper chains are taken for loops, as the system does.
constexpr int kMaxLinks = 40;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// A file-size limit ends the process in the middle of a write (SIGXFSZ), leaving the temporary file
// behind and the reason unsaid. Ignored, the write fails with EFBIG and is undone like any other.
void IgnoreFileSizeSignal() {
  // A static initialiser runs once, so the signal is set on the first write and later calls cost
  // nothing.
  static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    // write may take only part of the content; the loop then goes on with what is left.
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A rename is durable only once the folder that holds the name is flushed too.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder. Failing to
  // flush is not reported, since the new file is already in place.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The size of a file fit to be read; none, with the reason, for one refused before any byte is read.
std::optional<size_t> SizeToRead(int fd, const std::filesystem::path& file, std::string* error) {
  struct stat info {};
  // Asks the open descriptor rather than the path, so the file checked is the one read afterwards,
  // even if the name is replaced in between.
  if (::fstat(fd, &info) != 0) {
    SetError(error, ErrnoText("cannot read", file));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    SetError(error, file.string() + " is not a regular file");
    return std::nullopt;
  }
  if (static_cast<uintmax_t>(info.st_size) > kMaxReadSize) {
    SetError(error, fmt::format("{} holds {} bytes, more than the {} a file may have", file.string(), info.st_size,
                                kMaxReadSize));
    return std::nullopt;
  }
  return static_cast<size_t>(info.st_size);
}

// Reads to the end, expecting `size` bytes; a file that grows past the cap meanwhile is refused.
std::optional<std::string> ReadToEnd(int fd, size_t size, const std::filesystem::path& file, std::string* error) {
  // For a 10-byte file the buffer is 11: the first read takes 10, the second has room for one more
  // and gets 0, so the buffer never has to grow.
  std::string content(size + 1, '\0');  // the spare byte sees the end at once
  size_t have = 0;
  for (;;) {
    if (have == content.size()) {
      if (have > kMaxReadSize) {
        SetError(error, fmt::format("{} grew past the {} bytes a file may have", file.string(), kMaxReadSize));
        return std::nullopt;
      }
      // Growth stops one byte above the cap. Filling that last byte proves the file is too large,
      // while a file of exactly the cap still passes.
      content.resize(std::min<size_t>(have * 2, kMaxReadSize + 1));
    }
    ssize_t got = ::read(fd, content.data() + have, content.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetError(error, ErrnoText("cannot read", file));
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  content.resize(have);
  return content;
}

}  // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

// Follows links to the file they lead to, because a rename onto a link would replace the link and
// leave the real file as it was. A path that does not exist is not a link and is returned as it
// is, so new files work too. A chain of 40 links is followed; one of 41 is refused.
std::optional<std::filesystem::path> WriteTarget(const std::filesystem::path& file, std::string* error) {
  std::filesystem::path target = file;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) return target;
    std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) {
      SetError(error, "cannot follow the link " + target.string() + ": " + ec.message());
      return std::nullopt;
    }
    // A relative link counts from the folder that holds it: /a/save pointing to b/save leads to
    // /a/b/save.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  SetError(error, "cannot follow the link " + file.string() + ": more than " + std::to_string(kMaxLinks) +
                      " links in a row, or a loop");
  return std::nullopt;
}

// The order carries the guarantee: write the temporary file, flush it, close it, then rename.
// Until the rename the old content stays untouched, and any failure on the way removes the
// temporary file.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error,
                     std::error_code* code) {
  IgnoreFileSizeSignal();
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    SetFailure(error, code, "cannot create " + folder.string() + ": " + ec.message(),
               static_cast<std::errc>(ec.value()));
    return false;
  }
  const std::optional<std::filesystem::path> target = WriteTarget(file, error);
  if (!target) {
    if (code) *code = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return false;
  }
  struct stat info {};
  // A failing stat is let through, since the target usually does not exist before the first write;
  // a real obstacle shows up when the temporary file is opened.
  if (::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    SetFailure(error, code, fmt::format("{} is {}, not a file the game may write over", target->string(),
                                        KindOf(info.st_mode)),
               std::errc::invalid_argument);
    return false;
  }
  // Built from the resolved target, so both names share a folder; rename cannot cross file
  // systems.
  const std::filesystem::path temp = AtomicTempPath(*target);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetErrno(error, code, "cannot create", temp);
    return false;
  }
  // Flushed before the rename; otherwise a power cut could leave the new name on a file whose data
  // never reached the disk.
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  if (!ok) SetErrno(error, code, "cannot write", temp);
  // The descriptor is closed in either case, but a close error is reported only if nothing failed
  // earlier, so the first reason is kept.
  if (::close(fd) != 0 && ok) {
    SetErrno(error, code, "cannot write", temp);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target->c_str()) != 0) {
    SetErrno(error, code, "cannot replace", *target);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(target->parent_path());
  Storage::Persist();
  return true;
}

// The lock sits on a file of its own, beside the guarded one. WriteFileAtomic puts a new file
// under the guarded name, so a lock on that file itself would stay with the old one and no longer
// keep others out.
std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& file, std::string* error,
                                          std::error_code* code) {
  std::filesystem::path lockFile = file;
  lockFile += ".lock";
  std::error_code ec;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetErrno(error, code, "cannot create the lock file", lockFile);
    return std::nullopt;
  }
  // Waits without a time limit until the present holder lets go.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    SetErrno(error, code, "cannot lock", lockFile);
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error) {
  // Non-blocking, so that opening a pipe without a writer returns at once and is refused below.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot open", file));
    return std::nullopt;
  }
  std::optional<std::string> content;
  if (std::optional<size_t> size = SizeToRead(fd, file, error)) content = ReadToEnd(fd, *size, file, error);
  ::close(fd);
  return content;
}

// Tries save.broken, then save.broken.2, save.broken.3 and so on, because rename would silently
// replace an earlier one. symlink_status makes a dangling link count as a taken name.
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& file, std::string* error) {
  std::filesystem::path aside = file;
  aside += ".broken";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = file;
    aside += ".broken." + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    SetError(error, "cannot rename " + file.string() + ": " + ec.message());
    return std::nullopt;
  }
  Storage::Persist();
  return aside;
}

// Slashes fail the character check, so a name cannot lead into another folder. Two dots in a row
// are refused anywhere, even in "a..b", while a leading dot as in ".save" is accepted.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_' || c == '.';
    if (!allowed) return false;
  }
  return name != ".";
}

}  // namespace engine

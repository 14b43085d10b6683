/*
 * Reads and writes whole files through POSIX calls and reports failures as text in an optional
 * string. Writing goes through a temporary file, a flush, a rename and a flush of the folder, in
 * that order. Reading first checks the opened descriptor for type and size, then reads until the
 * end, since the size can change in the meantime. The helpers leave the descriptor open; the
 * function that opened it closes it on success and failure alike.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Reads errno, so it has to run before another call can overwrite it.
std::string ErrnoText(std::string_view what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the content; the next round goes on with the rest.
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A rename is durable only once the folder that holds the name is flushed too.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is not reported: the rename has already happened and the new content is in
  // place.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The size of a file fit to be read; none, with the reason, for one refused before any byte is read.
std::optional<size_t> SizeToRead(int fd, const std::filesystem::path& file, std::string* error) {
  struct stat info {};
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
  std::string content(size + 1, '\0');  // the spare byte sees the end at once
  size_t have = 0;
  for (;;) {
    // A full buffer means the file has outgrown the size first seen. For a steady file of 10 bytes
    // the buffer has 11, so the next read finds the end without growing it.
    if (have == content.size()) {
      if (have > kMaxReadSize) {
        SetError(error, fmt::format("{} grew past the {} bytes a file may have", file.string(), kMaxReadSize));
        return std::nullopt;
      }
      // Doubling stops one byte past the cap: filling that last byte proves the file too large,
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

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error) {
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Stays clear when the path has no folder part, as nothing was created then.
  if (ec) {
    SetError(error, "cannot create " + folder.string() + ": " + ec.message());
    return false;
  }
  const std::filesystem::path temp = AtomicTempPath(file);
  // Truncating clears what an interrupted earlier write may have left under this name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create", temp));
    return false;
  }
  // The flush has to come before the rename, or a crash could leave the final name on content that
  // never reached the disk.
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  if (!ok) SetError(error, ErrnoText("cannot write", temp));
  // Closing can still report a failed write. An earlier error keeps its own text, but the
  // descriptor is closed in either case.
  if (::close(fd) != 0 && ok) {
    SetError(error, ErrnoText("cannot write", temp));
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    SetError(error, ErrnoText("cannot replace", file));
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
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

std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& file, std::string* error) {
  std::filesystem::path aside = file;
  aside += ".broken";
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link also counts as a taken name.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = file;
    aside += ".broken." + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    SetError(error, "cannot rename " + file.string() + ": " + ec.message());
    return std::nullopt;
  }
  return aside;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_' || c == '.';
    if (!allowed) return false;
  }
  // A single dot passes the character test but means the folder itself.
  return name != ".";
}

}  // namespace engine

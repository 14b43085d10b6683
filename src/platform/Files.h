#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

// Replaces the file with `content` so that a crash, a kill or a full disk at any moment leaves
// either the old file or the new one, never a mix: the content goes to a temporary file beside
// it, is flushed to the disk, and only then renamed over the old file. Creates missing folders.
// A symbolic link stays one: its target is the file replaced. A target that is neither a regular
// file nor missing (a folder, a pipe, a device) is refused. A file-size limit fails the write like
// a full disk instead of ending the process. On failure the old file is untouched, nothing is left
// behind, and `error` (if given) says why, `code` (if given) the system's error.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error = nullptr,
                     std::error_code* code = nullptr);

// The file a write to `file` replaces: `file` itself, or the end of the chain of symbolic links
// it starts (relative targets taken from the link's folder). None, with the reason, for a chain
// that loops or cannot be read.
std::optional<std::filesystem::path> WriteTarget(const std::filesystem::path& file, std::string* error = nullptr);

// The temporary file WriteFileAtomic writes before the rename.
std::filesystem::path AtomicTempPath(const std::filesystem::path& file);

// An advisory lock (flock) held on a lock file beside a file while it is read and rewritten, so
// that processes sharing the file take their turns. Released when it ends.
class FileLock {
 public:
  // Waits for the lock on "<file>.lock", creating it if needed; none, with the reason, when the
  // lock file cannot be opened (a read-only folder, for one).
  static std::optional<FileLock> Acquire(const std::filesystem::path& file, std::string* error = nullptr,
                                         std::error_code* code = nullptr);
  FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileLock& operator=(FileLock&&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

// Files the game reads are small; anything larger is refused unread.
inline constexpr uintmax_t kMaxReadSize = uintmax_t{16} << 20;

// The whole content of a regular file of at most kMaxReadSize bytes; none, with the reason in
// `error` (if given), when it cannot be opened or read. A folder, a pipe, a device or a larger file
// is refused before any byte is read, so no such file can hang the reader or exhaust memory.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error = nullptr);

// Keeps a file that could not be used under a new name beside it ("<name>.broken", then
// "<name>.broken.2", ...), never overwriting an earlier one. Returns the new name, or none
// (with `error` set) if the rename failed.
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& file, std::string* error = nullptr);

// A name that can only ever mean a file directly inside the folder it is joined to: letters,
// digits, "-", "_" and ".", with no ".." anywhere. Names that come from outside pass this first.
bool IsPlainFileName(std::string_view name);

}  // namespace engine

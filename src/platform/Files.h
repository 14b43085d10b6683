#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces the file with `content` so that a crash, a kill or a full disk at any moment leaves
// either the old file or the new one, never a mix: the content goes to a temporary file beside
// it, is flushed to the disk, and only then renamed over the old file. Creates missing folders.
// On failure the old file is untouched, nothing is left behind, and `error` (if given) says why.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error = nullptr);

// The temporary file WriteFileAtomic writes before the rename.
std::filesystem::path AtomicTempPath(const std::filesystem::path& file);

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

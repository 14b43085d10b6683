#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A data and configuration folder of a scripted run's own, made fresh and removed at the end, so the
// player's save and settings are never touched. The environment is put back as it was.
class ReplaySandbox {
 public:
  ReplaySandbox();
  ReplaySandbox(const ReplaySandbox&) = delete;
  ReplaySandbox& operator=(const ReplaySandbox&) = delete;
  ~ReplaySandbox();

  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<std::string> savedData_;
  std::optional<std::string> savedConfig_;
  std::filesystem::path root_;
  bool ready_ = false;
  std::string error_;
};

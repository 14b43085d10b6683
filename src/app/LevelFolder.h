#pragma once
#include <filesystem>
#include <system_error>
#include <vector>

// The folder of the release levels among the game's assets.
std::filesystem::path ShippedLevelFolder();

// The level files of a folder by number ("3.json" before "12.json"), then any others by name;
// `ec` says why the folder cannot be read.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& folder, std::error_code& ec);

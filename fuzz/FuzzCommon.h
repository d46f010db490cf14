#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Log.h"

namespace fuzz {

// Loaders log every damaged input; keep the console quiet unless FUZZ_LOG is set.
inline void QuietLog() {
  if (!std::getenv("FUZZ_LOG")) engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(4));
}

// A fresh scratch folder of this process, for loaders that read a file.
inline const std::string& ScratchFolder() {
  static const std::string dir = [] {
    auto p = std::filesystem::temp_directory_path() / ("plumvale-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
  }();
  // Registered once the folder's name is made, so it runs before the name is destroyed.
  static const bool cleanup = (std::atexit([] { std::filesystem::remove_all(ScratchFolder()); }), true);
  (void)cleanup;
  return dir;
}

// Writes the input as `path` (relative to the scratch folder), making its folder.
inline std::string PutFile(const std::string& relative, const uint8_t* data, size_t size) {
  auto path = std::filesystem::path(ScratchFolder()) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
  return path.string();
}

}  // namespace fuzz

#pragma once
#include <atomic>
#include <optional>
#include <string>

namespace engine {

// Whole-file reads and atomic writes.
struct Files {
  static std::optional<std::string> Read(const std::string& path);
  // The same, with the reason of a failure (not found, a folder, permission, I/O error) in `error`.
  static std::optional<std::string> Read(const std::string& path, std::string* error);
  // Writes to a temporary file in the same folder, flushes it, then renames it over `path`.
  // Returns false (and logs) on any failure; the old file is then left as it was.
  static bool WriteAtomic(const std::string& path, const std::string& content);
  // The same without logging: the reason of a failure goes to `error` (any thread may call it).
  // Without `sync` nothing waits for the disk (for files checked when read, such as caches): the
  // rename still replaces the old file whole, but a crash may leave the new one incomplete.
  static bool WriteAtomic(const std::string& path, const std::string& content, std::string* error,
                          bool sync = true);
  static bool Exists(const std::string& path);
  // Something (a file, a folder, ...) stands at `path`.
  static bool ExistsAny(const std::string& path);
  static bool Remove(const std::string& path);
  static bool EnsureDirectory(const std::string& path);
  static std::string Join(const std::string& a, const std::string& b);
  // A relative resource name made of plain segments (no "..", no absolute path, no backslash).
  static bool IsSafeRelativeName(const std::string& name);

  // Test hook: when set, WriteAtomic stops after writing the temporary file, as if the process
  // died before the rename.
  static std::atomic<bool> failBeforeRename;
};

// The persistent (writable) and shipped (read-only) data folders of the current world.
struct Paths {
  static std::string PersistentDataPath();
  static std::string DataPath();
};

}  // namespace engine

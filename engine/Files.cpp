/*
 * Whole files are read into strings and replaced through a temporary file and a rename, with
 * failures returned as values. Reads, existence checks and writes first call
 * FileWriter::WaitForPath, so they come after queued writes of the same path. FileWriter's worker
 * uses WriteAtomic too, and for that thread the wait returns at once. The path helpers at the end
 * work on strings or the current world's configuration and touch no files.
 */
#include "engine/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/FileWriter.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

std::atomic<bool> Files::failBeforeRename{false};

std::optional<std::string> Files::Read(const std::string& path) { return Read(path, nullptr); }

std::optional<std::string> Files::Read(const std::string& path, std::string* error) {
  FileWriter::WaitForPath(path);
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  // Checked on the open descriptor, so the test and the reads concern the same file even if the
  // path is replaced in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Saved first because close may overwrite errno.
    int e = errno;
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : std::strerror(e));
  }
  std::string out;
  // The size is only a hint for the allocation. The loop reads to the end of the file, so one that
  // grows, or reports size 0, still comes back with what read returns.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(std::strerror(e));
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file gives an empty string, distinct from the nullopt of a failure.
  return out;
}

bool Files::WriteAtomic(const std::string& path, const std::string& content) {
  std::string error;
  if (WriteAtomic(path, content, &error)) return true;
  // An empty reason means the failBeforeRename hook stopped the write, which is not logged.
  if (!error.empty()) Log::Error("write failed: " + error);
  return false;
}

bool Files::WriteAtomic(const std::string& path, const std::string& content, std::string* error, bool sync) {
  // Writes of one path land in the order they were asked for: a writer's queued write of it
  // lands first (two writes at once would share the temporary file).
  FileWriter::WaitForPath(path);
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Next to the target, so the rename normally stays within one file system, where it can replace
  // the old file in one step.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot open " + tmp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // fflush hands the stdio buffer to the kernel, and only then can fsync push those bytes to the
  // disk. The first failed step skips the later ones.
  ok = ok && std::fflush(f) == 0;
  ok = ok && (!sync || fsync(fileno(f)) == 0);
  // fclose stands first in the expression so the file is closed even when an earlier step failed.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    if (error) *error = tmp + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  // The temporary file stays behind here, unlike on the real failures.
  if (failBeforeRename) {
    if (error) error->clear();
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + tmp + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  if (!sync) return true;
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::Exists(const std::string& path) {
  FileWriter::WaitForPath(path);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool Files::ExistsAny(const std::string& path) {
  FileWriter::WaitForPath(path);
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts. Exists
  // follows links and accepts only regular files.
  auto type = std::filesystem::symlink_status(path, ec).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool Files::Remove(const std::string& path) {
  std::error_code ec;
  // False both on an error and when nothing was there. A folder goes only if it is empty.
  return std::filesystem::remove(path, ec);
}

bool Files::EnsureDirectory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the answer comes from
  // looking at the path afterwards.
  return std::filesystem::is_directory(path, ec);
}

std::string Files::Join(const std::string& a, const std::string& b) {
  // "data" and "a.txt" give "data/a.txt", "data/" gives the same, and an empty first part returns
  // the second unchanged.
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

bool Files::IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes name.size() so a trailing slash is caught: for "a/" the second round starts
  // at 2, finds an empty segment and refuses the name.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Paths::PersistentDataPath() { return World::Current().Config().persistentDataPath; }
std::string Paths::DataPath() { return World::Current().Config().dataPath; }

}  // namespace engine

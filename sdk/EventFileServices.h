#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sdk/VeskRecords.h"

// Spill files of unsent event pages: "EventData/yyyyMMdd_HHmmss_fff.jsonl", one compact JSON
// event per line, each line ending in a line feed. Written atomically (temporary file + rename).
struct WriteFileService {
  static inline std::string currentFilePath;
  // The runner's write; `done` gets whether the file was written.
  static void WriteFile(const std::string& applicationFolder, const std::vector<EventItem>& items,
                        std::function<void(bool)> done);
  // The pause-time write.
  static bool WriteFileSync(const std::string& applicationFolder, const std::vector<EventItem>& items);
  static std::string FileNameFor(double unixSeconds);
  // A page in a file of its own (written before its send); the file's path, or empty on failure.
  static std::string WritePage(const std::string& applicationFolder, const std::vector<EventItem>& items);
  static void DeletePage(const std::string& path);
  // The folder spill files live in: the given one when absolute, else the persistent folder.
  static std::string SpillRoot(const std::string& applicationFolder);

 private:
  static std::string WriteNew(const std::string& applicationFolder, const std::vector<EventItem>& items,
                              const char* successLog, bool flush);
  static bool Write(const std::string& applicationFolder, const std::vector<EventItem>& items, const char* successLog);
};

// Replays the spill files after a good delivery pass; drops files older than the age limit.
struct ReadFileService {
  // Files sent per replay pass; the others wait for the next good pass.
  static constexpr int kMaxFilesPerPass = 100;
  using Sender = std::function<void(const std::vector<EventItem>&, std::function<void(bool)>)>;
  static void ReadFiles(const std::string& applicationFolder, Sender sender, int limitDay, std::function<void()> done);
  // Seconds since 1970 of a name in the pattern "yyyyMMdd_HHmmss_fff"; false when it does not parse exactly.
  static bool ParseFileTime(const std::string& stem, double& unixSeconds);
};

#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Atomic file writes (temporary file, flush, fsync, rename, folder fsync) on a worker thread,
// so the caller's frame does not wait for the disk. Writes of one path land in the order they
// were asked for; a write still waiting for its turn is replaced by a newer one of the same
// path (its callbacks then get the newer one's result). Callbacks and failure logs run on the
// thread that calls Poll() or Wait*() (the main thread).
class FileWriter {
 public:
  // Without `sync`, writes do not wait for the disk (files checked when read: caches).
  explicit FileWriter(bool sync = true);
  // Finishes every queued write first.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues the bytes for `path`; `done` gets whether they reached the disk.
  void Write(const std::string& path, std::string content, std::function<void(bool)> done = {});
  // Blocks until every write of `path` asked for so far is on disk (or failed); the last
  // one's result (true when there was none).
  bool Wait(const std::string& path);
  // Blocks until every queued write is done; false when any of them failed.
  bool WaitAll();
  // Runs the callbacks of finished writes.
  void Poll();
  // Writes queued or running.
  int Pending() const;
  // Blocks until every live writer's writes of `path` asked for so far have landed, without
  // running callbacks: what Files reads then sees its own program's last write, and what it
  // writes lands after it. A writer's worker never waits.
  static void WaitForPath(const std::string& path);

 private:
  struct Job {
    std::string path;
    std::string content;
    uint64_t seq = 0;
    std::vector<std::function<void(bool)>> done;
  };
  struct Finished {
    std::string path;
    bool ok = false;
    std::string error;
    std::vector<std::function<void(bool)>> done;
  };
  struct PathState {
    uint64_t asked = 0;  // the last write asked for
    uint64_t landed = 0;  // the last write done
    bool ok = true;
  };
  void Run();
  void Deliver(std::vector<Finished>& finished);

  mutable std::mutex mutex_;
  std::condition_variable work_, landed_;
  std::deque<Job> queue_;
  std::map<std::string, PathState> paths_;
  std::vector<Finished> finished_;
  uint64_t next_ = 0;
  int running_ = 0;
  bool stop_ = false;
  const bool sync_;
  std::thread worker_;
};

}  // namespace engine

/*
 * Writes queue up under mutex_, a single worker takes them from the front and does the disk work
 * unlocked, and results collect in finished_ until Poll or a wait hands them to callbacks. Every
 * path keeps the sequence number last asked for and the one last landed, so waiting for a path
 * means waiting for the second to catch up. A process-wide list of writers lets WaitForPath cover
 * them all. Locks are taken in one order, liveMutex before a writer's mutex_.
 */
#include "engine/FileWriter.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::mutex liveMutex;
// True on a writer's worker: it never waits for writers (its own or another's).
thread_local bool onWorker = false;
std::vector<FileWriter*>& Live() {
  static std::vector<FileWriter*> live;
  return live;
}
}  // namespace

FileWriter::FileWriter(bool sync) : sync_(sync), worker_([this] { Run(); }) {
  std::lock_guard lock(liveMutex);
  Live().push_back(this);
}

void FileWriter::WaitForPath(const std::string& path) {
  if (onWorker) return;
  // Held for the whole loop: a destructor must take this mutex to leave the list, so no writer
  // visited here can go away during the wait.
  std::lock_guard live(liveMutex);
  for (FileWriter* w : Live()) {
    std::unique_lock lock(w->mutex_);
    auto it = w->paths_.find(path);
    if (it == w->paths_.end()) continue;
    // Nothing erases from paths_, so the iterator stays valid while the lock is released. A write
    // asked for meanwhile raises asked and prolongs the wait.
    w->landed_.wait(lock, [&] { return it->second.landed >= it->second.asked; });
  }
}

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(liveMutex);
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  WaitAll();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  worker_.join();
  // Callbacks run by WaitAll may have queued more writes. The worker empties the queue before it
  // exits, and their results are delivered here.
  std::vector<Finished> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(finished_);
  }
  Deliver(left);
}

void FileWriter::Write(const std::string& path, std::string content, std::function<void(bool)> done) {
  {
    std::lock_guard lock(mutex_);
    const uint64_t seq = ++next_;
    paths_[path].asked = seq;
    // A write of the same path not started yet is superseded: the newer bytes take its place.
    for (auto& job : queue_)
      if (job.path == path) {
        // The job keeps its place in the queue. With A=1, B=2, then A=3, the first job becomes
        // A=3, still runs before B, and brings A's landed to 3.
        job.content = std::move(content);
        job.seq = seq;
        if (done) job.done.push_back(std::move(done));
        return;
      }
    Job job{path, std::move(content), seq, {}};
    if (done) job.done.push_back(std::move(done));
    queue_.push_back(std::move(job));
  }
  work_.notify_one();
}

void FileWriter::Run() {
  // WriteAtomic calls WaitForPath, which would otherwise wait here for the very job this thread is
  // writing.
  onWorker = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    std::string error;
    const bool ok = Files::WriteAtomic(job.path, job.content, &error, sync_);
    lock.lock();
    --running_;
    PathState& st = paths_[job.path];
    st.landed = std::max(st.landed, job.seq);
    st.ok = ok;
    finished_.push_back({job.path, ok, std::move(error), std::move(job.done)});
    landed_.notify_all();
  }
}

void FileWriter::Deliver(std::vector<Finished>& finished) {
  for (auto& f : finished) {
    if (!f.ok && !f.error.empty()) Log::Error("write failed: " + f.error);
    for (auto& d : f.done) d(f.ok);
  }
  finished.clear();
}

void FileWriter::Poll() {
  std::vector<Finished> finished;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so callbacks run without the lock and may themselves call Write.
    finished.swap(finished_);
  }
  Deliver(finished);
}

bool FileWriter::Wait(const std::string& path) {
  bool ok = true;
  {
    std::unique_lock lock(mutex_);
    auto it = paths_.find(path);
    if (it != paths_.end()) {
      landed_.wait(lock, [&] { return it->second.landed >= it->second.asked; });
      ok = it->second.ok;
    }
  }
  Poll();
  return ok;
}

bool FileWriter::WaitAll() {
  bool ok = true;
  {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job being written has already been popped and is counted
    // by running_.
    landed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    for (const auto& [path, st] : paths_) ok = ok && st.ok;
  }
  Poll();
  return ok;
}

int FileWriter::Pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size()) + running_;
}

}  // namespace engine

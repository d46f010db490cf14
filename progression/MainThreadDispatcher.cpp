#include "progression/MainThreadDispatcher.h"

#include <exception>
#include <utility>

#include "engine/Log.h"
#include "engine/Object.h"

namespace {
engine::Ref<MainThreadDispatcher> instance;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() { return instance.Get(); }

void MainThreadDispatcher::Awake() { instance = this; }

void MainThreadDispatcher::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void MainThreadDispatcher::AddJob(std::function<void()> newJob) {
  if (!newJob) return;
  std::lock_guard<std::mutex> guard(lock_);
  jobs.push_back(std::move(newJob));
}

size_t MainThreadDispatcher::PendingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs.size();
}

void MainThreadDispatcher::Update() {
  // Only the jobs queued before this update run now; each is taken under the lock and run
  // outside it, so a job may queue more (they run next frame).
  size_t count;
  {
    std::lock_guard<std::mutex> guard(lock_);
    count = jobs.size();
  }
  for (size_t i = 0; i < count; ++i) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (jobs.empty()) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      // The rest waits for the next frame, as after any failing update.
      engine::Log::Error(std::string("MainThreadDispatcher: a job failed: ") + e.what());
      return;
    }
  }
}

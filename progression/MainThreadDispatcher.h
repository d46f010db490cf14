#pragma once
#include <deque>
#include <functional>
#include <mutex>

#include "engine/Component.h"

// Jobs handed to the main thread: added from any thread, run in the dispatcher's next update.
// The update drains a snapshot of the queue, so a job queued while it runs waits for the next
// frame. The boot scene holds the dispatcher for the whole run.
class MainThreadDispatcher : public engine::Component {
 public:
  // The dispatcher that most recently woke up (null before and after it).
  static MainThreadDispatcher* Instance();

  void AddJob(std::function<void()> newJob);
  // Jobs waiting for the next update.
  size_t PendingCount() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  mutable std::mutex lock_;
  std::deque<std::function<void()>> jobs;
};

/*
 * Holds events in a deque behind one mutex, which each method locks for its whole body.
 */
#pragma once
#include <deque>
#include <mutex>
#include <optional>

#include "sdk/VeskRecords.h"

// Unbounded first-in first-out queue of events, safe to use from several threads.
class VeskEventQueue {
 public:
  void Enqueue(EventItem item) {
    std::lock_guard<std::mutex> lock(mu_);
    items_.push_back(std::move(item));
  }
  // Returns nullopt at once instead of waiting; the check and the pop share one lock.
  std::optional<EventItem> TryDequeue() {
    std::lock_guard<std::mutex> lock(mu_);
    if (items_.empty()) return std::nullopt;
    EventItem e = std::move(items_.front());
    items_.pop_front();
    return e;
  }
  // A snapshot: other threads may change it right after.
  int Count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(items_.size());
  }

 private:
  mutable std::mutex mu_;
  std::deque<EventItem> items_;
};

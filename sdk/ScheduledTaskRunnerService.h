#pragma once
#include <functional>
#include <memory>

namespace engine {
class Component;
class World;
}

// Runs an asynchronous piece of work now and then again `delay` ms of real time after each
// pass ends, on the main thread, until stopped. One pass at a time.
class ScheduledTaskRunnerService {
 public:
  // The work calls its argument when the pass is over.
  using Work = std::function<void(std::function<void()>)>;
  explicit ScheduledTaskRunnerService(int delayMilliseconds) : _delayMilliseconds(delayMilliseconds) {}
  ~ScheduledTaskRunnerService();

  // Starts the loop on `owner` (its destruction ends the loop); the first pass runs at once.
  void StartAsync(engine::Component* owner, Work work);
  void RequestStop();
  void SetDelayMiliseconds(int ms) { _delayMilliseconds = ms; }
  int DelayMilliseconds() const { return _delayMilliseconds; }
  bool Running() const { return running_; }
  bool PassInFlight() const { return busy_ && *busy_; }

 private:
  void Round();
  int _delayMilliseconds;
  engine::Component* owner_ = nullptr;
  engine::World* world_ = nullptr;
  Work work_;
  bool running_ = false;
  int pending_ = 0;                 // the scheduled next round
  std::shared_ptr<bool> busy_;      // the one-slot semaphore
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

#pragma once
#include <memory>

// A flag shared with the lists a subscriber is on: it reads false once the subscriber is
// destroyed, so a list never calls into freed memory. Copying a subscriber gives the copy
// its own flag.
class SubscriberLife {
 public:
  SubscriberLife() = default;
  SubscriberLife(const SubscriberLife&) : alive_(std::make_shared<bool>(true)) {}
  SubscriberLife& operator=(const SubscriberLife&) { return *this; }
  ~SubscriberLife() { *alive_ = false; }

  const std::shared_ptr<bool>& LifeFlag() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

#pragma once
#include "foundation/SubscriberLife.h"

// A subscriber of the game clock.
class ITimer : public SubscriberLife {
 public:
  virtual ~ITimer() = default;
  virtual void OnTick() = 0;
  virtual void OnAddTime(int sec) = 0;
  // True once the subscriber's scene object is gone.
  virtual bool IsNull() = 0;
};

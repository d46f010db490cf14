#pragma once
#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

// The introduction and teaser popup of an event, with a countdown to a moment.
class EventIntroPanelController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTime;
  std::function<void()> callBack;
  double endTime = 0;     // 2000-epoch stamp counted down to
  int64_t diffTime = 0;   // seconds taken off the remaining time
  bool isUTC = false;

  void Init(double endTime, bool isUTC = false, int64_t diffTime = 0, std::function<void()> callBack = nullptr);
  // The close button: runs the callback once, then disappears.
  void OnHide();
  // Whole seconds left now.
  double Remaining() const;

 private:
  engine::Routine Countdown();
  bool hidden_ = false;
};

#pragma once
#include "engine/Component.h"

// The board's small hourglass popup: it closes itself ("Disappear", gone 0.5 s later).
class HourglassCanvas : public engine::Component {
 public:
  static constexpr const char* kTemplate = "HourglassCanvas";
  void OnHide();

 private:
  bool closing_ = false;
};

#pragma once
#include "engine/Component.h"

// The timed daily-order widget of the order strip. Only its information button exists yet.
class DailytaskUIController : public engine::Component {
 public:
  void OnBtnInfoClick();
};

#pragma once
#include <string>

#include "engine/Component.h"

// Gives its canvas the main camera as render camera each time it is enabled.
class CanvasCameraAssign : public engine::Component {
 public:
  bool shouldOverrideSorting = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 1;
  int planeDistance = 7;

  void OnEnable() override;
};

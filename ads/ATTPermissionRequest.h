#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

// The tracking-permission step: there is no such permission on this platform.
class ATTPermissionRequest : public engine::Component {
 public:
  // Waits one frame.
  engine::Routine ShowATT();
  static bool IsUserAllowAdsConsent() { return false; }
};

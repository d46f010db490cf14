#pragma once
#include "engine/Component.h"

// The no-connection popup of the live-ops buttons; its button leads to the network settings
// where the platform has such a screen.
class InternetPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "InternetPanel";
  void OnClickOpenWifi();
  void OnClose();

 private:
  bool closing_ = false;
};

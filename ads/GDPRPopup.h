#pragma once
#include <string>

#include "engine/Component.h"

// The consent popup (a template the game does not open).
class GDPRPopup : public engine::Component {
 public:
  static constexpr const char* GDPR = "gdpr";  // -1 or missing: never answered, 1 agreed, 0 denied
  std::string privacy;                         // the privacy-policy address (a setting)

  void Awake() override;
  void Start() override;
  void OnClickPrivacy();
  void OnClickAgree();
  void OnClickDeny();
  // Never answered, on a device between UTC+0 and UTC+3.
  static bool CanDisplayGDPRPopup();
  static bool IsUserAllowAdsConsent();

 private:
  void Answer(int value);
  bool answered_ = false;
};

#pragma once
#include "foundation/Singleton.h"

// The social-network sign-in and the player's social profile.
class FacebookController : public Singleton<FacebookController> {
 public:
  void Awake() override;
  // Social sign-in, then the cloud sign-in and the cloud sync; the sign-in panel shows the end.
  static void LoginWithFaceBook();
  // The player's picture (written to "profile_pic.png") and name.
  static void GetFacebookProfile();
  static void LogOutFacebook();
  static constexpr const char* kProfilePicture = "profile_pic.png";

 private:
  static void OnInit();
};

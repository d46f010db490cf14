#pragma once
#include <cstddef>
#include <string>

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
  static constexpr int kProfilePictureSide = 100;
  // Largest picture download accepted, in bytes.
  static constexpr size_t kMaxPictureBytes = 1 << 20;

  // Downloads the player's picture from the address the social network handed out (http(s) or
  // the sign-in stand-in's own scheme), writes it as a 100 x 100 PNG to "profile_pic.png" and,
  // 0.1 s later, has the live-ops hub load it. Anything that fails writes nothing.
  static void DownloadProfilePicture(const std::string& url);
  // Only web addresses and the stand-in's own are fetched.
  static bool IsAllowedPictureUrl(const std::string& url);
  static std::string ProfilePicturePath();

 private:
  static void OnInit();
  static void OnPictureBytes(const std::string& bytes);
};

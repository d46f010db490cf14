#pragma once
#include <string>

#include "engine/Component.h"
#include "platform/SignInProviders.h"

// Apple sign-in: a nonce-bound identity token exchanged for a cloud sign-in, and the quick
// re-sign-in at start from the credentials kept in the keychain.
class AppleSignInController : public engine::Component {
 public:
  static constexpr const char* AppleUserIdKey = "AppleUserId";
  static constexpr const char* kTokenEntry = "AppleUserIdKeyToken";
  static constexpr const char* kCodeEntry = "AppleUserIdKeyauthorizationCode";

  void Awake() override;
  void Start() override;
  void Update() override;

  void PerformLoginWithAppleIdAndFirebase();
  void AttemptQuickLogin();
  // Throws std::invalid_argument("Expected nonce to have positive length") for length <= 0.
  static std::string GenerateRandomString(int length);
  // SHA-256 of the UTF-8 bytes, 64 lowercase hexadecimal digits.
  static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
  // With a credential: keeps its tokens and signs in to the cloud; without one: signs in with the
  // kept tokens. `ignoreCheckData` (quick login) skips the sync and the panel.
  void PerformFirebaseAuthentication(const platform::AppleSignIn::Credential* credential, const std::string& rawNonce,
                                     bool ignoreCheckData = true);
  // Drops the kept identity token and authorization code.
  static void ForgetCredentials();

  bool HasManager() const { return hasManager_; }

 private:
  bool hasManager_ = false;
};

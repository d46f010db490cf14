/*
 * Signs the player in with Apple and trades the resulting token for a cloud session. An
 * interactive login stores the user id, keeps the token and code in the keychain, signs in to the
 * cloud, then sets the "LoginApple" flag and syncs the save. At the next start that flag leads to
 * the quick path, which asks for the state of the stored user id and either reuses the kept tokens
 * or falls back to the interactive login. Both paths meet in PerformFirebaseAuthentication, where
 * ignoreCheckData tells them apart.
 */
#include "services/AppleSignInController.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/TryInstance.h"
#include "platform/Cloud.h"
#include "platform/IdentityTokens.h"
#include "platform/Keychain.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"

using engine::Log;

// Kept across scene changes: its own object when it is a root, else the root it lives under.
void AppleSignInController::Awake() {
  engine::GameObject* root = gameObject();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(root);
}

void AppleSignInController::Start() {
  // On a device without Apple sign-in hasManager_ stays false, so Update does nothing and no quick
  // login is tried.
  if (!platform::AppleSignIn::Get().IsSupported()) return;
  hasManager_ = true;
  if (engine::Prefs::HasKey("LoginApple") && engine::Prefs::GetInt("LoginApple", 0) == 1) AttemptQuickLogin();
}

void AppleSignInController::Update() {
  if (hasManager_) platform::AppleSignIn::Get().Update();
}

// Draws random bytes in blocks of 16 and keeps those below 64 as indexes into the alphabet. A
// quarter of the 256 byte values qualify, so a block gives about 4 characters and a length of 32
// takes about 8 blocks.
std::string AppleSignInController::GenerateRandomString(int length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  static_assert(sizeof alphabet - 1 == 64);
  std::string out;
  out.reserve(static_cast<size_t>(length));
  unsigned char bytes[16];
  while (static_cast<int>(out.size()) < length) {
    // A failed draw throws instead of returning a shorter or predictable string.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no cryptographic random bytes");
    for (unsigned char b : bytes) {
      if (b >= 64) continue;  // skipped rather than folded: every character stays equally likely
      out += alphabet[b];
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}

std::string AppleSignInController::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  return platform::IdentityTokens::Sha256Hex(rawNonce);
}

void AppleSignInController::PerformLoginWithAppleIdAndFirebase() {
  // The hash of the nonce goes to Apple and the raw value to the cloud, which can hash it and
  // compare the result with the one inside the token. Swapping the two would break that match.
  std::string rawNonce = GenerateRandomString(32);
  engine::Ref<AppleSignInController> ref(this);
  platform::AppleSignIn::Get().LoginWithAppleId(
      GenerateSHA256NonceFromRawNonce(rawNonce), [ref, rawNonce](const platform::AppleSignIn::LoginResult& r) {
        if (!r.ok) {
          LoginPanelController::ShowFailReasonIfOpen(r.error);
          return;
        }
        engine::Prefs::SetString(AppleUserIdKey, r.credential.userId);
        // The component may be gone by the time the reply comes; then the user id is stored but no
        // cloud sign-in follows. The credential is passed by address and its strings are copied
        // before the call returns.
        if (auto* self = ref.Get()) self->PerformFirebaseAuthentication(&r.credential, rawNonce, false);
      });
}

void AppleSignInController::PerformFirebaseAuthentication(const platform::AppleSignIn::Credential* credential,
                                                          const std::string& rawNonce, bool ignoreCheckData) {
  auto& keychain = platform::Keychain::Get();
  std::string token, code;
  if (credential) {
    token = credential->identityToken;
    code = credential->authorizationCode;
    keychain.Set(kTokenEntry, token);
    keychain.Set(kCodeEntry, code);
  } else {
    // A missing entry becomes an empty string, and the sign-in is still attempted with it.
    token = keychain.Find(kTokenEntry).value_or("");
    code = keychain.Find(kCodeEntry).value_or("");
  }
  auto* fs = TryInstance<FirebaseServiceController>();
  if (!fs || !fs->auth) {
    Log::Error("SignInWithCredentialAsync encountered an error: FirebaseAuth is not found");
    if (!ignoreCheckData)
      LoginPanelController::ShowFailReasonIfOpen("SignInWithCredentialAsync encountered an error: FirebaseAuth is not found");
    return;
  }
  fs->auth->SignInWithCredential(
      platform::CloudCredential::OAuth(platform::AppleSignIn::kProvider, token, rawNonce, code),
      [ignoreCheckData](const platform::CloudAuth::Result& r) {
        // The quick path ends here whatever the result: a failure is only logged, no panel is
        // touched, and "LoginApple" keeps its value, so the next start tries again.
        if (ignoreCheckData) {
          if (r.status != platform::TaskStatus::Completed) Log::Warning("Apple quick login: the cloud sign-in failed");
          return;
        }
        if (r.status == platform::TaskStatus::Canceled) {
          LoginPanelController::ShowFailReasonIfOpen("SignInWithCredentialAsync was canceled.");
          return;
        }
        if (r.status == platform::TaskStatus::Faulted) {
          LoginPanelController::ShowFailReasonIfOpen("SignInWithCredentialAsync encountered an error: " + r.error);
          return;
        }
        // Set only once the cloud has accepted the token, and before the sync, so a sync that
        // fails still leaves the player signed in.
        engine::Prefs::SetInt("LoginApple", 1);
        engine::Prefs::Save();
        FirebaseServiceController::SaveDataToDatabase(
            [](const std::string&, bool firstTime) { LoginPanelController::ShowSyncResult(firstTime); },
            [](const std::string& message) { LoginPanelController::ShowFailReasonIfOpen(message); },
            [] { LoginPanelController::ShowConflictIfOpen(); });
      });
}

void AppleSignInController::AttemptQuickLogin() {
  std::string rawNonce = GenerateRandomString(32);
  engine::Ref<AppleSignInController> ref(this);
  platform::AppleSignIn::Get().GetCredentialState(
      engine::Prefs::GetString(AppleUserIdKey, ""),
      [ref, rawNonce](platform::AppleSignIn::CredentialState state, int code, const std::string& error) {
        auto* self = ref.Get();
        if (!self) return;
        // Only Authorized reuses the kept tokens. Revoked and NotFound open the interactive login,
        // while Error leaves the player where they are and shows the reason if the panel is open.
        switch (state) {
          case platform::AppleSignIn::CredentialState::Revoked:
            Log::Info("User ID was revoked. Go to login screen.");
            self->PerformLoginWithAppleIdAndFirebase();
            break;
          case platform::AppleSignIn::CredentialState::Authorized:
            self->PerformFirebaseAuthentication(nullptr, rawNonce, true);
            break;
          case platform::AppleSignIn::CredentialState::NotFound:
            Log::Info("User ID was not found. Go to login screen");
            self->PerformLoginWithAppleIdAndFirebase();
            break;
          case platform::AppleSignIn::CredentialState::Error:
            // The start routine loads the game data once; the error does not load it again.
            Log::Warning("Quick Login Failed " + std::to_string(code) + " " + error);
            LoginPanelController::ShowFailReasonIfOpen(error);
            break;
        }
      });
}

void AppleSignInController::ForgetCredentials() {
  // The keychain is left alone when no world is current. The stored user id is not removed here.
  if (!engine::World::HasCurrent()) return;
  auto& keychain = platform::Keychain::Get();
  keychain.Remove(kTokenEntry);
  keychain.Remove(kCodeEntry);
}

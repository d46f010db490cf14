/*
 * Answers whether the player has a provider session, and ends every such session. The three
 * provider checks are independent, and one being true is enough to count as signed in. Sign-out
 * reads the checks before it clears the flags behind them, then closes the cloud session and stops
 * the uploads. LogOut adds the scene change on top.
 */
#include "services/AccountTransactionController.h"

#include <filesystem>

#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "platform/SignInProviders.h"
#include "services/APIController.h"
#include "services/AppleSignInController.h"
#include "services/FacebookController.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"

bool AccountTransactionController::IsLoggedIn() { return IsLoggedInFB() || IsLoggedInApple() || IsLoggedInGoogle(); }

bool AccountTransactionController::IsLoggedInFB() {
  // The world test comes first, so the SDK is not asked when no world is current.
  return engine::World::HasCurrent() && platform::SocialSignIn::Get().IsLoggedIn();
}

bool AccountTransactionController::IsLoggedInApple() { return engine::Prefs::GetInt("LoginApple", 0) == 1; }

bool AccountTransactionController::IsLoggedInGoogle() { return engine::Prefs::GetInt("LoginGoogle", 0) == 1; }

void AccountTransactionController::SignOutEverywhere() {
  if (IsLoggedInFB()) FacebookController::LogOutFacebook();
  // A session the SDK still holds is ended even when the stored flag is 0.
  if (IsLoggedInGoogle() || platform::GoogleSignIn::Get().IsSignedIn()) {
    engine::Prefs::SetInt("LoginGoogle", 0);
    platform::GoogleSignIn::Get().SignOut();
  }
  AppleSignInController::ForgetCredentials();
  engine::Prefs::SetInt("LoginApple", 0);
  engine::Prefs::Save();
  // The social picture belongs to the session: the next account downloads its own.
  std::error_code ec;
  // With the error code passed in, a failed removal does not throw and the sign-out goes on.
  std::filesystem::remove(FacebookController::ProfilePicturePath(), ec);
  if (auto* api = TryInstance<APIController>()) api->FBAvatar(nullptr);
  // LogOutFacebook has already done this for a social session; this call covers the other
  // providers.
  FirebaseServiceController::SignOutAuth();
  if (auto* dc = TryInstance<DataController>()) dc->shouldPostData = false;
}

void AccountTransactionController::LogOut() {
  SignOutEverywhere();
  if (auto* scenes = TryInstance<SceneController>()) scenes->LoadScene("Reset", true, false);
}

void AccountTransactionController::SpawnLoginPanel() {
  if (GetWorld().GetCatalogue().HasTemplate(loginPanelTemplate))
    GetWorld().Instantiate(loginPanelTemplate);
  else
    engine::Log::Warning("the sign-in panel template is missing");
}

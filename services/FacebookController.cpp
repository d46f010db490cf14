#include "services/FacebookController.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "platform/SignInProviders.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"

using engine::Log;

void FacebookController::Awake() {
  Singleton<FacebookController>::Awake();
  if (!HasInstance() || Instance() != this) return;
  auto& social = platform::SocialSignIn::Get();
  if (!social.IsInitialized()) {
    social.Init(OnInit, [](bool gameShown) { engine::World::Current().SetTimeScale(gameShown ? 1 : 0); });
  } else {
    OnInit();
  }
}

void FacebookController::OnInit() {
  auto& social = platform::SocialSignIn::Get();
  if (!social.IsInitialized()) {
    Log::Warning("Failed to Initialize the social SDK");
    return;
  }
  social.ActivateApp();
  // A session kept by the SDK restores the cloud session, without a sync.
  if (social.IsLoggedIn()) FirebaseServiceController::SignInWithFBToken(social.AccessToken(), nullptr, nullptr);
}

void FacebookController::LoginWithFaceBook() {
  auto& social = platform::SocialSignIn::Get();
  social.LogInWithReadPermissions({"public_profile"}, [](const platform::SocialSignIn::LoginResult& result) {
    auto& sdk = platform::SocialSignIn::Get();
    if (!sdk.IsLoggedIn()) {
      LoginPanelController::ShowFailReasonIfOpen(result.error);
      return;
    }
    FirebaseServiceController::SignInWithFBToken(
        sdk.AccessToken(),
        [](const std::string&) {
          FirebaseServiceController::SaveDataToDatabase(
              [](const std::string&, bool firstTime) { LoginPanelController::ShowSyncResult(firstTime); },
              [](const std::string& message) { LoginPanelController::ShowFailReasonIfOpen(message); },
              [] { LoginPanelController::ShowConflictIfOpen(); });
        },
        [](const std::string& message) { LoginPanelController::ShowFailReasonIfOpen(message); });
  });
}

void FacebookController::GetFacebookProfile() {
  auto& social = platform::SocialSignIn::Get();
  social.GraphGet("/me/picture?redirect=false&width=100&height=100", [](const platform::SocialSignIn::GraphResult& r) {
    if (!r.error.empty() || r.cancelled || !r.result.contains("data")) return;
    // Pictures are downloaded only where the SDK hands out an address; the stand-in never does.
    Log::Info("social picture: no download service, profile_pic.png not written");
  });
  social.GraphGet("/me?fields=id,name", [](const platform::SocialSignIn::GraphResult& r) {
    if (!r.error.empty()) {
      Log::Error(r.error);
      return;
    }
    if (!r.result.is_object() || !r.result.contains("id") || !r.result.contains("name")) return;
    if (!r.result["id"].is_string() || !r.result["name"].is_string()) return;
    auto* dc = TryInstance<DataController>();
    if (!dc || !dc->gameData) return;
    std::string name = r.result["name"].get<std::string>(), id = r.result["id"].get<std::string>();
    dc->PlayerName(name);
    dc->FacebookID(id);
    dc->SaveData(false);
    APIController::UpdateProfile(UpdateProfileRequest(name, id));
  });
}

void FacebookController::LogOutFacebook() {
  platform::SocialSignIn::Get().LogOut();
  FirebaseServiceController::SignOutAuth();
}

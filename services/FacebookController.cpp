/*
 * Runs the social sign-in and brings the player's name, id and picture into the game. Once the SDK
 * is initialized, a session it still holds restores the cloud session; a fresh login does the same
 * and then syncs the save. The profile fetch sends two separate requests, one for the picture's
 * address and one for the name and id. A picture is checked, downloaded, normalized and written to
 * disk before the live-ops controller is asked to load it.
 */
#include "services/FacebookController.h"

#include <cctype>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ui/RawImage.h"
#include "engine/web/Web.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "platform/SignInProviders.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"

using engine::Log;

void FacebookController::Awake() {
  Singleton<FacebookController>::Awake();
  // Only the component that holds the singleton goes on; a duplicate stops before it can
  // initialize the SDK again.
  if (!HasInstance() || Instance() != this) return;
  auto& social = platform::SocialSignIn::Get();
  if (!social.IsInitialized()) {
    // The second callback sets the time scale to 0 while the SDK reports the game hidden, and to
    // exactly 1 once it is shown again.
    social.Init(OnInit, [](bool gameShown) { engine::World::Current().SetTimeScale(gameShown ? 1 : 0); });
  } else {
    // With the SDK already initialized there is no callback to wait for, so the follow-up runs
    // directly.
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
    // Success is judged by the SDK's session, not by the result object, which is used only for its
    // error text.
    if (!sdk.IsLoggedIn()) {
      LoginPanelController::ShowFailReasonIfOpen(result.error);
      return;
    }
    // The sync starts only after the cloud sign-in succeeds. A failure at either stage ends on the
    // panel, if it is open.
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
  // With redirect=false the reply is JSON holding the picture's address instead of the image
  // itself. If the address is absent or not text, this request ends silently and the name request
  // is unaffected.
  social.GraphGet("/me/picture?redirect=false&width=100&height=100", [](const platform::SocialSignIn::GraphResult& r) {
    if (!r.error.empty() || r.cancelled || !r.result.contains("data")) return;
    const auto& data = r.result["data"];
    if (!data.is_object() || !data.contains("url") || !data["url"].is_string()) return;
    DownloadProfilePicture(data["url"].get<std::string>());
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
    // Name and id are stored and saved before the same values go to the backend.
    dc->SaveData(false);
    APIController::UpdateProfile(UpdateProfileRequest(name, id));
  });
}

std::string FacebookController::ProfilePicturePath() {
  return engine::Files::Join(engine::Paths::PersistentDataPath(), kProfilePicture);
}

bool FacebookController::IsAllowedPictureUrl(const std::string& url) {
  // These limits come first, so they also bind the addresses the sign-in SDK serves itself.
  if (url.size() > 4096 || url.find_first_of(" \t\r\n") != std::string::npos) return false;
  if (platform::SocialSignIn::ServesPicture(url)) return true;
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Gives the length of the matched scheme, 8 or 7, or 0 for no match. The test is on the
  // lowercased start, so capitals in the scheme are accepted. A bare scheme is refused, because
  // its size equals the matched length.
  const size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  return rest > 0 && url.size() > rest;
}

void FacebookController::DownloadProfilePicture(const std::string& url) {
  if (!IsAllowedPictureUrl(url)) {
    Log::Warning("social picture: refused a picture address that is not a web address");
    return;
  }
  if (platform::SocialSignIn::ServesPicture(url)) {
    platform::SocialSignIn::Get().FetchPicture(url, [](bool ok, const std::string& bytes, const std::string& error) {
      if (!ok) {
        Log::Warning("social picture: download failed: " + error);
        return;
      }
      // This fetch is given no size limit, so the size is tested on arrival. Exactly 1048576 bytes
      // still passes.
      if (bytes.size() > kMaxPictureBytes) {
        Log::Warning("social picture: the picture is too large");
        return;
      }
      OnPictureBytes(bytes);
    });
    return;
  }
  engine::WebRequest request;
  request.url = url;
  request.timeoutSeconds = 20;
  request.maxBodyBytes = kMaxPictureBytes;
  engine::Web::Current().Send(std::move(request), [](const engine::WebResponse& r) {
    if (!r.transportOk || r.status != 200) {
      Log::Warning("social picture: download failed: " + (r.transportOk ? "status " + std::to_string(r.status) : r.error));
      return;
    }
    OnPictureBytes(r.body);
  });
}

// Both download routes end here. The bytes are decoded and encoded again as PNG, so the stored
// file has one format whatever the source sent.
void FacebookController::OnPictureBytes(const std::string& bytes) {
  std::string error;
  auto picture = engine::Texture2D::Decode(bytes, &error);
  if (!picture) {
    Log::Warning("social picture: " + error);
    return;
  }
  // A 200 x 150 picture becomes 100 x 100; the aspect ratio is not kept.
  if (picture->width != kProfilePictureSide || picture->height != kProfilePictureSide)
    picture = picture->Scaled(kProfilePictureSide, kProfilePictureSide);
  const std::string png = picture->EncodePng(&error);
  if (png.empty() || !engine::Files::WriteAtomic(ProfilePicturePath(), png)) {
    Log::Warning("social picture: " + (png.empty() ? error : std::string("cannot write ") + kProfilePicture));
    return;
  }
  auto load = [] {
    if (auto* lc = TryInstance<LiveopsController>()) lc->LoadProfilePicture();
  };
  // Without the controller there is nothing to schedule the delay on, so the load runs at once.
  if (auto* self = TryInstance<FacebookController>())
    self->Invoke(load, 0.1f, true);
  else
    load();
}

// The cloud session is closed together with the social one.
void FacebookController::LogOutFacebook() {
  platform::SocialSignIn::Get().LogOut();
  FirebaseServiceController::SignOutAuth();
}

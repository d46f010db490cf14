/*
 * Drives the ad test scene by pairing in-app pause and resume calls on the client with ads
 * requested from the ad manager. A click reports the pause first, then requests the ad with two
 * callbacks; the close callback reports the resume. Separately, Start launches a routine that
 * keeps the play-time label current.
 */
#include "devtools/samples/SampleAds.h"

#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "sdk/VeskAdManager.h"
#include "sdk/VeskClient.h"

namespace {
int PlayTime() {
  // Gives 0 while there is no client, so the label and the close log still have a number.
  VeskClient* c = VeskClient::GetInstance();
  return c ? c->GetTotalTimePlay() : 0;
}
}  // namespace

void TestAdsController::Start() { StartRoutine(ShowPlayTime()); }

// Runs as long as the component keeps its routine. The label is looked up again on each pass
// because it may be gone.
engine::Routine TestAdsController::ShowPlayTime() {
  while (true) {
    if (auto* t = txtTimePlay.Get()) t->text = std::to_string(PlayTime());
    co_await engine::WaitForSecondsRealtime(1);
  }
}

void TestAdsController::OnClickInterstitial() {
  if (VeskClient* c = VeskClient::GetInstance()) c->OnInAppPause();
  CustomAdsController* ads = CustomAdsController::Instance();
  if (!ads) return;
  ads->ShowInterstitial([] { engine::Log::Info("Ad Interstitial completed"); },
                        [] {
                          engine::Log::Info("Ad Interstitial closed");
                          if (VeskClient* c = VeskClient::GetInstance()) c->OnApplicationResume();
                          engine::Log::Info("CurrentTime: " + std::to_string(PlayTime()));
                        });
}

void TestAdsController::OnClickVideo() {
  if (VeskClient* c = VeskClient::GetInstance()) c->OnInAppPause();
  CustomAdsController* ads = CustomAdsController::Instance();
  if (!ads) return;
  ads->ShowVideoAds([] { engine::Log::Info("User nhan thuong"); },
                    [] {
                      engine::Log::Info("Video Ad closed");
                      if (VeskClient* c = VeskClient::GetInstance()) c->OnApplicationResume();
                    });
}

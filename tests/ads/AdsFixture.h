#pragma once
#include <functional>
#include <string>

#include "ads/AdsController.h"
#include "ads/MAXAdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "platform/AdMediation.h"
#include "tests/foundation/OwnerFixture.h"

// The data owner with a new game, the player segment, the ad front and its mediation provider
// over the stand-in SDK.
class AdsTest : public OwnerTest {
 protected:
  AdsController* ads = nullptr;
  MAXAdsController* max = nullptr;

  void AddBeforeStart() override {
    auto* root = dc->gameObject()->Parent();
    world().CreateObject("PlayerClassifyController", root)->AddComponent<PlayerClassifyController>();
    ads = world().CreateObject("AdsController", root)->AddComponent<AdsController>();
    max = world().CreateObject("MAXAdsController", ads->gameObject())->AddComponent<MAXAdsController>();
    ads->FindProviders();
  }

  platform::AdMediation& Sdk() { return platform::AdMediation::Of(world()); }

  // Starts the SDK through the provider (reporting ready at once) at the given player level.
  void StartSdk(int level = 5) {
    engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", level);
    Sdk().initDelaySeconds = 0;
    max->StartRoutine(max->IInit(nullptr));
    hw.Step(3);
  }
  // Starts the SDK and waits for the first rewarded ad.
  void StartWithAdReady(int level = 5) {
    StartSdk(level);
    hw.Advance(Sdk().loadSeconds + 0.1);
    ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  }
  // Lets the ad on screen count down and close.
  void WatchToTheEnd() { hw.Advance(Sdk().adSeconds + 0.2); }
  std::string AdsFile() const { return engine::Files::Join(hw.PersistentDir(), "ads_data.dat"); }
};

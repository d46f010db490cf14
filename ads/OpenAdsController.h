#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

// The app-open ad of the second ad network. It never loads an ad: one frame after start it
// marks the scene loader's first app-open step done.
class OpenAdsController : public engine::Component {
 public:
  bool CanShowOpenAds = false;  // cleared before every rewarded ad and store purchase
  bool isInit = false;          // set once the ad front has loaded its watch records

  void Start() override;
  // Prepares for a completed load but starts none.
  void LoadAppOpenAd(bool showFirstOpenAds = false);
  void CheckLoadAds() {}
  void ShowAppOpenAd() {}
  bool CanLoadAds(bool = false) const { return false; }
  void InitAppState() { isInit = true; }
  // Waits in 0.1 s steps until isInit, then marks the first app-open step done.
  engine::Routine IShowFirstOpenAds();

 private:
  engine::Routine MarkDone();
  bool showFirstOpenAds_ = false;
};

/*
 * Loads the segment table, publishes its thresholds through Prefs and AdsController, and picks the
 * player's entries from it. LoadData has to run before the getters for the fetched table to count;
 * until then they work on the built-in defaults. MAXAdsController reads the rewarded level stored
 * here to decide when to start loading.
 */
#include "ads/PlayerClassifyController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

void PlayerClassifyController::LoadData() {
  std::string text;
  if (auto* fs = TryInstance<FirebaseServiceController>()) text = fs->GetPlayerClassifyData();
  playerClassifyData = PlayerClassifyData{};
  if (!text.empty()) {
    std::string err;
    if (!engine::JsonUtility::FromJsonOverwrite(text, playerClassifyData, &err)) {
      engine::Log::Warning("Player_Classify_Data unreadable, using defaults: " + err);
      // The read works on the live object, so a failure partway could leave some fields changed; a
      // fresh value restores all the defaults.
      playerClassifyData = PlayerClassifyData{};
    }
  }
  const auto& d = playerClassifyData;
  engine::Prefs::SetInt("level_open_ads", d.LevelOpenAds);
  if (auto* ads = TryInstance<AdsController>()) ads->ShowOpenAdsAfterAds = d.ShowOpenAdsAfterAds;
  engine::Prefs::SetInt(LEVEL_LOAD_ADS_REWARDED, d.LevelLoadAdsRewarded);
  engine::Prefs::SetInt(LEVEL_LOAD_ADS_INTERSTITIAL, d.LevelLoadAdsInterstital);
  // One level ahead of the banner level, but not below 1: 7 gives 6, and both 1 and 0 give 1.
  engine::Prefs::SetInt(LEVEL_LOAD_ADS_BANNER, std::max(1, d.LevelBannerAds - 1));
  engine::Prefs::SetInt(LEVEL_LOAD_ADS_OPEN, std::max(1, d.LevelOpenAds - 1));
}

int PlayerClassifyController::ClassifyLevel(float spent, int level) const {
  const auto& m = playerClassifyData.moneyThreshold;
  const auto& l = playerClassifyData.LevelThresholds;
  // Missing thresholds never match.
  auto money = [&](size_t i) { return i < m.size() && spent >= m[i]; };
  auto lvl = [&](size_t i) { return i < l.size() && level >= l[i]; };
  // Money outranks level, and the highest threshold is tried first: with the default table, 10
  // spent at level 30 gives 5, and 0 spent at level 16 gives 2.
  if (money(2)) return 6;
  if (money(1)) return 5;
  if (money(0)) return 4;
  if (lvl(2)) return 3;
  if (lvl(1)) return 2;
  if (lvl(0)) return 1;
  return 0;
}

int PlayerClassifyController::GetPlayerClassifyLevel() const {
  int level = 1;
  if (auto* dc = TryInstance<DataController>()) level = dc->Level();
  return ClassifyLevel(engine::Prefs::GetFloat(TOTAL_IAP_SPENDED, 0.f), level);
}

AdsSettings PlayerClassifyController::GetAdsSettings() const {
  int seg = GetPlayerClassifyLevel();
  if (seg < static_cast<int>(playerClassifyData.adsSettingsCollection.size()))
    return playerClassifyData.adsSettingsCollection[seg];
  return {};
}

AdsFullCondition PlayerClassifyController::GetAdsFullCondition() const {
  int seg = GetPlayerClassifyLevel();
  if (seg < static_cast<int>(playerClassifyData.adsFullConditions.size()))
    return playerClassifyData.adsFullConditions[seg];
  return {};
}

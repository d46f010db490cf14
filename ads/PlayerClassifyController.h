#pragma once
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "engine/JsonUtility.h"
#include "foundation/Singleton.h"

// One segment's interstitial conditions (interstitials are switched off; kept for the table).
struct AdsFullCondition {
  std::string Task_ID = "0_1_1";
  int ToMapCount = 1000;
  int DoneTaskCount = 1000;
  int DoneLevelCount = 1000;
  int DecorCount = 1;
  int TimeCheck = 300;
  PV_FIELDS(Task_ID, ToMapCount, DoneTaskCount, DoneLevelCount, DecorCount, TimeCheck)
};

// The player-segment table "Player_Classify_Data".
struct PlayerClassifyData {
  std::vector<float> moneyThreshold{0.99f, 9.99f, 19.99f};
  std::vector<int> LevelThresholds{7, 15, 21};
  std::vector<AdsSettings> adsSettingsCollection;
  std::vector<AdsFullCondition> adsFullConditions;
  int LevelBannerAds = 7;
  int LevelOpenAds = 10;
  bool ShowOpenAdsAfterAds = true;
  int LevelLoadAdsRewarded = 3;
  int LevelLoadAdsInterstital = 4;
  PV_FIELDS(moneyThreshold, LevelThresholds, adsSettingsCollection, adsFullConditions, LevelBannerAds,
            LevelOpenAds, ShowOpenAdsAfterAds, LevelLoadAdsRewarded, LevelLoadAdsInterstital)
};

// Puts the player into a segment 0..6 by money spent, else by level.
class PlayerClassifyController : public Singleton<PlayerClassifyController> {
 public:
  static constexpr const char* TOTAL_IAP_SPENDED = "total_spended";
  static constexpr const char* LEVEL_LOAD_ADS_REWARDED = "level_load_ads_rewarded";
  static constexpr const char* LEVEL_LOAD_ADS_INTERSTITIAL = "level_load_ads_interstitial";
  static constexpr const char* LEVEL_LOAD_ADS_BANNER = "level_load_ads_banner";
  static constexpr const char* LEVEL_LOAD_ADS_OPEN = "level_load_ads_open";

  PlayerClassifyData playerClassifyData;

  void LoadData();
  int GetPlayerClassifyLevel() const;
  // The segment for a given spend and level (the rule behind GetPlayerClassifyLevel).
  int ClassifyLevel(float spent, int level) const;
  AdsSettings GetAdsSettings() const;
  AdsFullCondition GetAdsFullCondition() const;
  int GetPlayerType() const { return GetPlayerClassifyLevel() + 1; }
};

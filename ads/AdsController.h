#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Routine.h"
#include "sdk/IAdsInterface.h"
#include "foundation/Singleton.h"

// One placement's policy in a player segment's list.
struct AdsSetting {
  std::string adsName = "default";
  int adsQuota = 1;       // counted watches per day
  int adsCooldown = 1800; // seconds after a counted watch
  PV_FIELDS(adsName, adsQuota, adsCooldown)
};

struct AdsSettings {
  std::vector<AdsSetting> adsSettings;
  PV_FIELDS(adsSettings)
};

// One placement's watch record.
struct AdsData {
  std::string adsName;
  int adsCount = 0;
  double adsTimeStamp = 0;  // end of the last counted watch (game time stamp), 0 = never
  PV_FIELDS(adsName, adsCount, adsTimeStamp)
};

struct AdsDataCollection {
  std::vector<AdsData> adsCollection;
  PV_FIELDS(adsCollection)

  AdsDataCollection() = default;
  // One fresh record per setting, in the settings' order.
  explicit AdsDataCollection(const std::vector<AdsSetting>& settings);
  // Adds a fresh record for every listed name the collection lacks; saved records stay.
  void UpdateAdsCollection(const std::vector<AdsSetting>& settings);
};

// "ads_data.dat": the collection's JSON text inside a binary serialisation stream holding one
// string (header record, string record with a 7-bit length prefix, end record).
struct AdsDataFile {
  static std::string Wrap(const std::string& json);
  // The string of the stream; none when the bytes are not such a stream.
  static std::optional<std::string> Unwrap(const std::string& bytes);
  // The watch records of the file's bytes; false, with the reason, when they hold none.
  static bool Read(const std::string& bytes, AdsDataCollection& out, std::string& error);
};

class OpenAdsController;

// The ad front: every rewarded ad is shown by placement name against the placement's daily
// quota and cooldown, through the first provider (a child component) that has one loaded.
class AdsController : public Singleton<AdsController> {
 public:
  AdsDataCollection adsDataCollection;
  engine::Ref<OpenAdsController> openAdsController;
  std::string beforeAdsPanelController = "BeforeAdsPanel";  // template address
  std::string dataPath;
  bool ShowStarter = false;
  bool activeBanner = false;
  bool ShowOpenAdsAfterAds = true;
  int currentToMapCount = 0;
  int currentDoneTaskCount = 0;
  int currentDoneLevelCount = 0;
  int currentDecorCount = 0;
  int interstitialCount = 0;
  float interstitialTimeStamp = 0;

  void Awake() override;
  void Start() override;

  bool CanShowAds(const std::string& adsName);
  bool CanShowAdsWithQuota(const std::string& adsName);
  bool HasCooldown(const std::string& adsName);
  int GetAdsCooldownSecond(const std::string& adsName);
  void ResetAdsCoolDown(const std::string& adsName);
  void ResetAdsCount(const std::string& adsName);
  AdsSetting GetAdsSettingByName(const std::string& name) const;
  // The saved record of that name (last match); a name not saved yet gets a record of its own.
  AdsData& GetAdsDataByName(const std::string& name);
  // Any provider has a rewarded ad loaded.
  bool IsRewardVideoAdsReady() const;
  // Shows a rewarded ad through the first ready provider; without one, a toast. onUserEarnedReward
  // runs once when the reward is granted; onAdClosed when the ad closes or fails to show.
  void ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed);
  // What a rewarded ad waits for while none is ready ("Ads loading", or "No internet" offline):
  // the toast of a show without an ad, and the label of offers' greyed ad buttons.
  std::string NoAdText() const;
  void OnWatchAdsCompleted(const std::string& adsName);
  void LoadAdsData();
  void SaveAdsData();
  void CheckLoadAds();
  bool IsInterstitialReady() const { return false; }
  // Interstitials are switched off: the callback runs at once.
  void ShowInterstitial(std::function<void()> onInterstitialClose);
  // The interstitial sequence behind the before-ads panel (not used while interstitials are off).
  engine::Routine IShowInterstitial(std::function<void()> onInterstitialClose);
  void ShowBannerAds() {}
  void HideBannerAds() {}
  void ShowOpenAds() {}
  bool IsBannerShowwed() const { return false; }
  // Clears the app-open component's permission (before a store purchase).
  void SetCanShowOpenAds();

  // The providers, in child order (the ones still alive).
  std::vector<IAdsInterface*> Providers() const;
  // Re-reads the providers from the direct children.
  void FindProviders();

  static constexpr const char* kFileName = "ads_data.dat";

 private:
  // Clears the count when the record's last watch fell on an earlier date.
  void DayReset(AdsData& rec) const;
  std::vector<AdsSetting> SegmentSettings() const;
  void ClearOpenAdsFlag();
  std::vector<engine::Ref<engine::Component>> providers_;
};

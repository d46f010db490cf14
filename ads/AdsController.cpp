#include "ads/AdsController.h"

#include <cmath>

#include "ads/PlayerClassifyController.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

// ---- the records ----

AdsDataCollection::AdsDataCollection(const std::vector<AdsSetting>& settings) {
  for (const auto& s : settings) {
    AdsData d;
    d.adsName = s.adsName;
    adsCollection.push_back(d);
  }
}

void AdsDataCollection::UpdateAdsCollection(const std::vector<AdsSetting>& settings) {
  if (adsCollection.size() >= settings.size()) return;
  AdsDataCollection fresh(settings);
  for (auto& rec : fresh.adsCollection)
    for (const auto& saved : adsCollection)
      if (saved.adsName == rec.adsName) rec = saved;  // the last saved one wins
  adsCollection = std::move(fresh.adsCollection);
}

std::vector<AdsSetting> AdsController::SegmentSettings() const {
  if (auto* pc = TryInstance<PlayerClassifyController>()) return pc->GetAdsSettings().adsSettings;
  return {};
}

AdsSetting AdsController::GetAdsSettingByName(const std::string& name) const {
  AdsSetting found;
  for (const auto& s : SegmentSettings())
    if (s.adsName == name) found = s;  // the last match wins
  return found;
}

AdsData& AdsController::GetAdsDataByName(const std::string& name) {
  AdsData* found = nullptr;
  for (auto& r : adsDataCollection.adsCollection)
    if (r.adsName == name) found = &r;
  if (found) return *found;
  transient_ = AdsData{};
  transient_.adsName = "default";
  return transient_;
}

// ---- the checks ----

void AdsController::DayReset(AdsData& rec) const {
  if (ToolHelper::IsPassNextDay(rec.adsTimeStamp)) rec.adsCount = 0;
}

bool AdsController::CanShowAdsWithQuota(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  DayReset(rec);
  return rec.adsCount < GetAdsSettingByName(adsName).adsQuota;
}

bool AdsController::CanShowAds(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  DayReset(rec);
  AdsSetting s = GetAdsSettingByName(adsName);
  double gap = ToolHelper::ConvertToUnixTimeNow() - rec.adsTimeStamp;
  return rec.adsCount < s.adsQuota && gap > s.adsCooldown;
}

bool AdsController::HasCooldown(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  double gap = ToolHelper::ConvertToUnixTimeNow() - rec.adsTimeStamp;
  if (gap > 64800) rec.adsCount = 0;
  return gap <= GetAdsSettingByName(adsName).adsCooldown;
}

int AdsController::GetAdsCooldownSecond(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  double left = rec.adsTimeStamp + GetAdsSettingByName(adsName).adsCooldown - ToolHelper::ConvertToUnixTimeNow();
  int s = static_cast<int>(std::trunc(left));
  return s < 0 ? 0 : s;
}

void AdsController::ResetAdsCoolDown(const std::string& adsName) {
  GetAdsDataByName(adsName).adsTimeStamp =
      ToolHelper::ConvertToUnixTimeNow() - GetAdsSettingByName(adsName).adsCooldown;
}

void AdsController::ResetAdsCount(const std::string& adsName) { GetAdsDataByName(adsName).adsCount = 0; }

// ---- showing and counting ----

void AdsController::ShowVideoReward(std::function<void()>, std::function<void()>) {
  // No provider ever has a video loaded; the device has no network facility here.
  engine::Log::Info("toast: No internet");
}

void AdsController::OnWatchAdsCompleted(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  rec.adsCount += 1;
  rec.adsTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  SaveAdsData();
  FirebaseServiceController::LogAdsView(adsName);
}

void AdsController::LoadAdsData() {
  dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  const auto settings = SegmentSettings();
  bool loaded = false;
  if (engine::Files::Exists(dataPath)) {
    auto bytes = engine::Files::Read(dataPath);
    std::string err = "cannot read the file";
    loaded = bytes && AdsDataFile::Read(*bytes, adsDataCollection, err);
    if (!loaded) engine::Log::Error("ads_data.dat: " + err);
  }
  if (!loaded) {
    adsDataCollection = AdsDataCollection(settings);
    SaveAdsData();
  }
  adsDataCollection.UpdateAdsCollection(settings);
}

void AdsController::SaveAdsData() {
  if (dataPath.empty()) dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  engine::Files::WriteAtomic(dataPath, AdsDataFile::Wrap(engine::JsonUtility::ToJson(adsDataCollection)));
}

void AdsController::CheckLoadAds() {
  Invoke([] { engine::Log::Info("ads: no ad provider to load"); }, 0.1f);
}

void AdsController::ShowInterstitial(std::function<void()> onInterstitialClose) {
  if (onInterstitialClose) onInterstitialClose();
}

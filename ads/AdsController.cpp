#include "ads/AdsController.h"

#include "ads/PlayerClassifyController.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

namespace {

int DayOfYearOfStamp(double stamp) {
  // Game stamps count local seconds from 2000-01-01 00:00.
  engine::DateTime epoch2000{2000, 1, 1, 0, 0, 0, 0};
  return engine::DateTime::FromSeconds(stamp + epoch2000.ToSeconds()).DayOfYear();
}

}  // namespace

AdsData& AdsController::Record(const std::string& adsName) {
  for (auto& r : adsDataCollection.adsCollection)
    if (r.adsName == adsName) return r;
  AdsData fresh;
  fresh.adsName = adsName;
  adsDataCollection.adsCollection.push_back(fresh);
  return adsDataCollection.adsCollection.back();
}

int AdsController::TodayCount(const AdsData& rec) const {
  if (rec.adsTimeStamp == 0) return rec.adsCount;
  if (DayOfYearOfStamp(rec.adsTimeStamp) != engine::Wall::LocalNow().DayOfYear()) return 0;
  return rec.adsCount;
}

AdsSetting AdsController::GetAdsSettingByName(const std::string& name) const {
  AdsSetting found;
  if (auto* pc = TryInstance<PlayerClassifyController>()) {
    for (const auto& s : pc->GetAdsSettings().adsSettings)
      if (s.adsName == name) found = s;  // the last match wins
  }
  return found;
}

bool AdsController::CanShowAdsWithQuota(const std::string& adsName) {
  return TodayCount(Record(adsName)) < GetAdsSettingByName(adsName).adsQuota;
}

bool AdsController::HasCooldown(const std::string& adsName) {
  const AdsData& rec = Record(adsName);
  if (rec.adsTimeStamp == 0) return false;
  return ToolHelper::ConvertToUnixTimeNow() - rec.adsTimeStamp <= GetAdsSettingByName(adsName).adsCooldown;
}

bool AdsController::CanShowAds(const std::string& adsName) {
  return CanShowAdsWithQuota(adsName) && !HasCooldown(adsName);
}

void AdsController::ShowVideoReward(std::function<void()>, std::function<void()>) {
  // No provider has a video loaded.
  engine::Log::Info("toast: Ads loading");
}

void AdsController::OnWatchAdsCompleted(const std::string& adsName) {
  AdsData& rec = Record(adsName);
  rec.adsCount = TodayCount(rec) + 1;
  rec.adsTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  SaveAdsData();
  if (auto* fs = TryInstance<FirebaseServiceController>()) fs->LogAdsView(adsName);
}

void AdsController::LoadAdsData() {
  dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  adsDataCollection = AdsDataCollection{};
  if (auto* pc = TryInstance<PlayerClassifyController>())
    for (const auto& s : pc->GetAdsSettings().adsSettings) Record(s.adsName);
  auto text = engine::Files::Read(dataPath);
  if (!text) return;
  std::string err;
  auto loaded = engine::JsonUtility::FromJson<AdsDataCollection>(*text, &err);
  if (!loaded) {
    engine::Log::Warning("ads_data.dat unreadable, starting fresh: " + err);
    return;
  }
  for (const auto& r : loaded->adsCollection) Record(r.adsName) = r;
}

void AdsController::SaveAdsData() {
  if (dataPath.empty()) dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  engine::Files::WriteAtomic(dataPath, engine::JsonUtility::ToJson(adsDataCollection));
}

void AdsController::CheckLoadAds() {
  Invoke([] { engine::Log::Info("ads: no ad provider to load"); }, 0.1f);
}

void AdsController::ShowInterstitial(std::function<void()> onInterstitialClose) {
  if (onInterstitialClose) onInterstitialClose();
}

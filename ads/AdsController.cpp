#include "ads/AdsController.h"

#include <cmath>

#include "ads/PlayerClassifyController.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

namespace {

void PutInt32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

int32_t GetInt32(const std::string& in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

// ---- the file ----

std::string AdsDataFile::Wrap(const std::string& json) {
  std::string out;
  out.push_back('\x00');  // serialisation header
  PutInt32(out, 1);       // root id
  PutInt32(out, -1);      // header id
  PutInt32(out, 1);       // major version
  PutInt32(out, 0);       // minor version
  out.push_back('\x06');  // string object
  PutInt32(out, 1);       // object id
  auto n = static_cast<uint32_t>(json.size());
  do {
    unsigned char b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (n);
  out += json;
  out.push_back('\x0B');  // end of the message
  return out;
}

std::optional<std::string> AdsDataFile::Unwrap(const std::string& bytes) {
  if (bytes.size() < 23 || bytes[0] != '\x00' || GetInt32(bytes, 1) != 1 || GetInt32(bytes, 5) != -1 ||
      GetInt32(bytes, 9) != 1 || GetInt32(bytes, 13) != 0 || bytes[17] != '\x06')
    return std::nullopt;
  size_t at = 22;
  uint64_t len = 0;
  for (int shift = 0;; shift += 7) {
    if (at >= bytes.size() || shift > 28) return std::nullopt;
    auto b = static_cast<unsigned char>(bytes[at++]);
    len |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  if (at + len + 1 > bytes.size() || bytes[at + len] != '\x0B') return std::nullopt;
  return bytes.substr(at, len);  // anything after the end record is ignored
}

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
    std::optional<std::string> json = bytes ? AdsDataFile::Unwrap(*bytes) : std::nullopt;
    std::string err = "not a serialised string";
    if (json) {
      auto j = engine::OrderedJson::parse(*json, nullptr, false);
      if (j.is_object() && j.contains("adsCollection") && j["adsCollection"].is_array()) {
        adsDataCollection = AdsDataCollection{};
        engine::JsonUtility::FromJsonValue(j, adsDataCollection);
        loaded = true;
      } else {
        err = "no adsCollection list";
      }
    }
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

/*
 * Picks an ad provider among the child components, decides from watch records and the segment's
 * settings whether a placement may show, and keeps those records in a file. The checks look up the
 * record and the policy by name at every call, so new segment settings count at once without a
 * reload. ShowVideoReward counts nothing: a watch uses up quota and starts the cooldown when
 * OnWatchAdsCompleted is called, which also saves. LoadAdsData may replace the whole collection,
 * so a record reference must not be kept across it.
 */
#include "ads/AdsController.h"

#include <cmath>

#include "ads/BeforeAdsPanelController.h"
#include "ads/OpenAdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Clock.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/web/Web.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"
#include "shell/UIController.h"

// ---- the records ----

AdsDataCollection::AdsDataCollection(const std::vector<AdsSetting>& settings) {
  // A name listed twice gets two records here; lookups by name then use the later one.
  for (const auto& s : settings) {
    AdsData d;
    d.adsName = s.adsName;
    adsCollection.push_back(d);
  }
}

void AdsDataCollection::UpdateAdsCollection(const std::vector<AdsSetting>& settings) {
  for (const auto& s : settings) {
    bool saved = false;
    // The scan covers records added earlier in this same loop too, so a name listed twice is added
    // once.
    for (const auto& rec : adsCollection) saved = saved || rec.adsName == s.adsName;
    if (saved) continue;
    AdsData d;
    d.adsName = s.adsName;
    adsCollection.push_back(d);
  }
}

// ---- the providers ----

void AdsController::Awake() {
  Singleton<AdsController>::Awake();
  dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  FindProviders();
}

void AdsController::Start() {
  // Children added after the front woke.
  if (providers_.empty()) FindProviders();
  if (!openAdsController) openAdsController = gameObject()->GetComponentInChildren<OpenAdsController>(true);
}

void AdsController::FindProviders() {
  // Emptied first, so a repeated call does not list a provider twice.
  providers_.clear();
  for (const auto& child : gameObject()->Children())
    for (const auto& c : child->Components())
      if (dynamic_cast<IAdsInterface*>(c.get())) {
        providers_.emplace_back(c.get());
        // At most one provider per child: a second matching component on the same object is passed
        // over.
        break;
      }
}

// The list is built anew for each call and holds plain pointers, so use it at once and don't store
// it. The cast back succeeds because FindProviders kept just the components that passed the same
// cast.
std::vector<IAdsInterface*> AdsController::Providers() const {
  std::vector<IAdsInterface*> out;
  for (const auto& ref : providers_)
    if (auto* c = ref.Get()) out.push_back(dynamic_cast<IAdsInterface*>(c));
  return out;
}

bool AdsController::IsRewardVideoAdsReady() const {
  for (auto* p : Providers())
    if (p->IsVideoRewardAdsReady()) return true;
  return false;
}

void AdsController::ClearOpenAdsFlag() {
  if (auto* open = openAdsController.Get()) open->CanShowOpenAds = false;
}

void AdsController::SetCanShowOpenAds() { ClearOpenAdsFlag(); }

// Without a classifier the list is empty, and each placement then runs on the AdsSetting defaults:
// one watch a day, 1800 s apart.
std::vector<AdsSetting> AdsController::SegmentSettings() const {
  if (auto* pc = TryInstance<PlayerClassifyController>()) return pc->GetAdsSettings().adsSettings;
  return {};
}

// An unlisted name gives the default policy, whose adsName reads "default" and not the name asked
// for.
AdsSetting AdsController::GetAdsSettingByName(const std::string& name) const {
  AdsSetting found;
  for (const auto& s : SegmentSettings())
    if (s.adsName == name) found = s;  // the last match wins
  return found;
}

// The reference points into the vector. A later call with a new name can grow the vector and leave
// it dangling, so finish with one record before asking for another.
AdsData& AdsController::GetAdsDataByName(const std::string& name) {
  AdsData* found = nullptr;
  for (auto& r : adsDataCollection.adsCollection)
    if (r.adsName == name) found = &r;
  if (found) return *found;
  // Kept, so its watches count like a listed placement's (under the default policy).
  AdsData d;
  d.adsName = name;
  adsDataCollection.adsCollection.push_back(d);
  return adsDataCollection.adsCollection.back();
}

// ---- the checks ----

void AdsController::DayReset(AdsData& rec) const {
  // Changes the record in memory without saving it. The time stamp stays as it was, so each check
  // on the new day clears the count again until a watch is counted.
  if (ToolHelper::IsPassNextDay(rec.adsTimeStamp)) rec.adsCount = 0;
}

// Looks at the quota alone. With a quota of 1, a count of 0 passes and a count of 1 is refused
// until the day changes, however long ago the watch was.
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
  // Both limits must hold, and the gap must be longer than the cooldown: with 1800 s, a gap of
  // 1800 is refused and 1801 passes. HasCooldown uses <= for the same boundary, so the two agree
  // on it.
  return rec.adsCount < s.adsQuota && gap > s.adsCooldown;
}

bool AdsController::HasCooldown(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  double gap = ToolHelper::ConvertToUnixTimeNow() - rec.adsTimeStamp;
  // This clears the count by elapsed time, after more than 64800 s (18 hours), where DayReset goes
  // by the date. Even this query can therefore change the record.
  if (gap > 64800) rec.adsCount = 0;
  return gap <= GetAdsSettingByName(adsName).adsCooldown;
}

int AdsController::GetAdsCooldownSecond(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  double left = rec.adsTimeStamp + GetAdsSettingByName(adsName).adsCooldown - ToolHelper::ConvertToUnixTimeNow();
  // Fractions are dropped: 600.5 s after a watch with an 1800 s cooldown, 1199.5 becomes 1199. A
  // result of 0 also covers the last part of a second, while CanShowAds still refuses.
  int s = static_cast<int>(std::trunc(left));
  return s < 0 ? 0 : s;
}

// Moves the stamp back by one full cooldown, so nothing is left to wait. The count is not touched
// here and nothing is written to disk; the change reaches the file with the next SaveAdsData.
void AdsController::ResetAdsCoolDown(const std::string& adsName) {
  GetAdsDataByName(adsName).adsTimeStamp =
      ToolHelper::ConvertToUnixTimeNow() - GetAdsSettingByName(adsName).adsCooldown;
}

void AdsController::ResetAdsCount(const std::string& adsName) { GetAdsDataByName(adsName).adsCount = 0; }

// ---- showing and counting ----

void AdsController::ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
  for (auto* p : Providers()) {
    if (!p->IsVideoRewardAdsReady()) continue;
    // Withdrawn before the provider is called, not in a callback, so the permission is already
    // gone when the ad opens.
    ClearOpenAdsFlag();
    p->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
    // Must leave here: both callbacks have been moved away, so a second provider would receive
    // emptied ones.
    return;
  }
  // Reached when no provider is ready. Neither callback runs on this path, so callers must not
  // rely on onAdClosed to carry on.
  const std::string text = NoAdText();
  if (auto* ui = TryInstance<UIController>())
    ui->ShowNotification(text);
  else
    engine::Log::Info("toast: " + text);
}

std::string AdsController::NoAdText() const {
  const bool online = engine::Web::Of(GetWorld()).IsReachable();
  const char* key = online ? "txt_ads_loading" : "txt_no_internet";
  // The fixed English text stands in when the language table lacks the key.
  return engine::Localization::Has(key) ? engine::Localization::Text(key)
                                        : std::string(online ? "Ads loading" : "No internet");
}

void AdsController::OnWatchAdsCompleted(const std::string& adsName) {
  AdsData& rec = GetAdsDataByName(adsName);
  rec.adsCount += 1;
  rec.adsTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  // Saved straight after the change, so the count and cooldown carry over to the next start.
  SaveAdsData();
  FirebaseServiceController::LogAdsView(adsName);
}

void AdsController::LoadAdsData() {
  dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  // Read once, so the fresh collection and the later top-up work from the same list.
  const auto settings = SegmentSettings();
  bool loaded = false;
  if (engine::Files::Exists(dataPath)) {
    auto bytes = engine::Files::Read(dataPath);
    // Set beforehand for the case where the bytes can't be read: the && then skips
    // AdsDataFile::Read, which would otherwise give its own reason.
    std::string err = "cannot read the file";
    loaded = bytes && AdsDataFile::Read(*bytes, adsDataCollection, err);
    if (!loaded) engine::Log::Error("ads_data.dat: " + err);
  }
  if (!loaded) {
    adsDataCollection = AdsDataCollection(settings);
    SaveAdsData();
  }
  // Needed for a file saved under an older list: if it holds A and the settings list A and B, A
  // keeps its count and B starts at zero. After a fresh build this adds nothing.
  adsDataCollection.UpdateAdsCollection(settings);
  if (!openAdsController) openAdsController = gameObject()->GetComponentInChildren<OpenAdsController>(true);
  // Set last, so the app-open component is marked ready once the records are in place.
  if (auto* open = openAdsController.Get()) open->isInit = true;
}

void AdsController::SaveAdsData() {
  // Covers a save that comes before Awake has set the path.
  if (dataPath.empty()) dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), kFileName);
  // Written by the world's writer; reads of the file wait for it.
  engine::World::Current().Writer().Write(dataPath, AdsDataFile::Wrap(engine::JsonUtility::ToJson(adsDataCollection)));
}

void AdsController::CheckLoadAds() {
  // The call runs 0.1 s later, when this object may be gone; the Ref lets it notice and stop. Just
  // the first provider is asked to load.
  engine::Ref<AdsController> self(this);
  Invoke([self] {
    auto* me = self.Get();
    if (!me) return;
    auto providers = me->Providers();
    if (!providers.empty()) providers.front()->CheckLoadAds();
  }, 0.1f);
}

void AdsController::ShowInterstitial(std::function<void()> onInterstitialClose) {
  if (onInterstitialClose) onInterstitialClose();
}

// The callback is taken by value because the routine pauses: a reference to the caller's object
// could be dead by the time it resumes.
engine::Routine AdsController::IShowInterstitial(std::function<void()> onInterstitialClose) {
  bool shown = false;
  for (auto* p : Providers()) {
    if (!p->IsInterstitialAdsReady()) continue;
    shown = true;
    interstitialCount += 1;
    interstitialTimeStamp = static_cast<float>(ToolHelper::ConvertToUnixTimeNow());
    AdsFullCondition cond;
    if (auto* pc = TryInstance<PlayerClassifyController>()) cond = pc->GetAdsFullCondition();
    // Each counter restarts on its own once it has reached its threshold; the others keep
    // counting. With a threshold of 3, a count of 3 goes to 0 and a count of 2 stays.
    if (currentToMapCount >= cond.ToMapCount) currentToMapCount = 0;
    if (currentDoneTaskCount >= cond.DoneTaskCount) currentDoneTaskCount = 0;
    if (currentDoneLevelCount >= cond.DoneLevelCount) currentDoneLevelCount = 0;
    if (currentDecorCount >= cond.DecorCount) currentDecorCount = 0;
    // Counting stops at 12, since 11 is the last value that still passes. Each milestone is
    // therefore logged once, on the steps from 4 to 5 and from 9 to 10.
    if (auto* dc = TryInstance<DataController>(); dc && dc->gameData && dc->gameData->AdsFullCount <= 11) {
      dc->gameData->AdsFullCount += 1;
      if (dc->gameData->AdsFullCount == 5) FirebaseServiceController::LogAdsFull5();
      if (dc->gameData->AdsFullCount == 10) FirebaseServiceController::LogAdsFull10();
    }
    FirebaseServiceController::LogEventLevelAdInter();
    // The panel waits for a click, so both this object and the provider may be destroyed before
    // the action runs. Each is held by a Ref and looked up again then.
    engine::Ref<AdsController> self(this);
    engine::Ref<engine::Component> provider(dynamic_cast<engine::Component*>(p));
    BeforeAdsPanelController::Spawn(
        beforeAdsPanelController,
        [self, provider, onInterstitialClose] {
          if (auto* me = self.Get()) me->ClearOpenAdsFlag();
          if (auto* c = provider.Get()) dynamic_cast<IAdsInterface*>(c)->ShowInterstitial(onInterstitialClose);
        },
        onInterstitialClose, gameObject());
    break;
  }
  co_await engine::NextFrame();
  // Just for the case with no ready provider, one frame late. Once a panel has been requested the
  // callback belongs to its two actions, and calling it here too would let the game go on early.
  if (!shown && onInterstitialClose) onInterstitialClose();
}

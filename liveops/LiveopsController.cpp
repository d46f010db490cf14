#include "liveops/LiveopsController.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

namespace {

void Note(const std::string& what) { engine::Log::Info("live-ops (events not built yet): " + what); }

}  // namespace

void LiveopsController::Init() {
  Note("Init");
  CheckEvent();
}

void LiveopsController::CheckEvent() {
  // No calendar yet: nothing runs, and the collect drop chances are zero.
  IsInCollectEvent = IsInAchievementEvent = IsInLBEvent = IsInRushEvent = IsInEvent1001 = false;
  CollectMergePercent = CollectSpawnPercent = 0;
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData) {
    const auto& dice = dc->LiveopsData().Event1001;
    IsInEvent1001 = dc->Level() > 7 && dice.Zone >= 1 && dice.Zone <= 5;
  }
  if (dc && dc->gameData) dc->gameData->LiveopsData.TimeStamp = ToolHelper::ConvertToUnixTimeNow();
}

void LiveopsController::OnAddAchievementDataValue(int ID, int value) {
  if (!IsInAchievementEvent) return;
  Note("achievement progress " + std::to_string(ID) + " +" + std::to_string(value));
}

bool LiveopsController::IsEndCollect() const {
  auto* dc = TryInstance<DataController>();
  return dc && dc->LiveopsData().CollectThreshold >= static_cast<int>(EventCollectConfig.RewardThresholds.size());
}

bool LiveopsController::IsEndAchievement() const {
  auto* dc = TryInstance<DataController>();
  return dc &&
         dc->LiveopsData().AchievementThreshold >= static_cast<int>(EventAchievementConfig.RewardThresholds.size());
}

bool LiveopsController::IsEndRush() const {
  auto* dc = TryInstance<DataController>();
  return dc && dc->LiveopsData().IsEndRush;
}

bool LiveopsController::IsEndEvent1001() const {
  auto* dc = TryInstance<DataController>();
  return dc && dc->LiveopsData().Event1001.Zone > 5;
}

bool LiveopsController::CanShowEndLeaderboard(std::function<void()>) { return false; }

void LiveopsController::ShowEventPopups(int) {}

void LiveopsController::ShowEventEndPopups() {
  if (IsShowEndCollect) {
    IsShowEndCollect = false;
    Note("collect end popup");
  } else if (IsShowEndAchievement) {
    IsShowEndAchievement = false;
    Note("achievement end popup");
  } else if (IsShowEndRush) {
    IsShowEndRush = false;
    Note("rush end popup");
  }
}

void LiveopsController::ShowEndEvent1001(std::function<void()> callBack) {
  if (Event1001EndPoints <= 0) {
    if (callBack) callBack();
    return;
  }
  Note("dice-event end panel");
  Event1001EndPoints = 0;
  if (callBack) callBack();
}

bool LiveopsController::ShowFinishEvent1001() {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->LiveopsData().Event1001.Zone != 6 || Event1001EndPoints <= 0) return false;
  Note("dice-event end panel");
  Event1001EndPoints = 0;
  return true;
}

void LiveopsController::OnClickEventLBBtn() {}
void LiveopsController::OnClickEventRushBtn() {}
void LiveopsController::OnClickEventCollectBtn() { Note("collect panel"); }
void LiveopsController::OnClickEventAchievementBtn() { Note("achievement panel"); }

void LiveopsController::OnClickEvent1001Btn() {
  if (auto* s = GetWorld().GetActiveScene()) sceneBeforeEvent1001 = s->Name();
  if (auto* sc = SceneController::Instance()) sc->LoadScene("Event1001", true, true);
}

void LiveopsController::UpdateShopConfig() {
  if (event1001ShopZoneConfigs.empty()) event1001ShopZoneConfigs = Event1001Config::LoadShop();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  if (auto z = Event1001Config::ShopZone(event1001ShopZoneConfigs, dc->LiveopsData().Event1001.Zone)) {
    Event1001ShopConfig = std::move(z);
    UpdateLisCurrentItem1001();
  }
}

void LiveopsController::UpdateLisCurrentItem1001() {
  auto* dc = TryInstance<DataController>();
  if (!Event1001ShopConfig || !dc || !dc->gameData) return;
  ListCurrentItem1001.clear();
  auto& stage = dc->LiveopsData().Event1001.GetCurrentStage();
  for (const auto& s : Event1001ShopConfig->Stages) {
    if (s.Stage != stage.ID) continue;
    for (size_t i = 0; i < s.Items.size() && i < s.Value.size(); ++i)
      if (!stage.IsBought(static_cast<int>(i))) ListCurrentItem1001.emplace_back(s.Items[i], std::to_string(s.Value[i]));
  }
}

void LiveopsController::OnClickBack1001Btn(const std::string& scene) {
  std::string target = scene.empty() ? sceneBeforeEvent1001 : scene;
  if (target.empty()) target = "Decoration";
  if (auto* sc = SceneController::Instance()) sc->LoadScene(target, true, true);
  sceneBeforeEvent1001.clear();
}

int LiveopsController::GetItem1001Focus() const {
  for (const auto& kv : ListCurrentItem1001) {
    int v = 0;
    auto r = std::from_chars(kv.Key.data(), kv.Key.data() + kv.Key.size(), v);
    if (r.ec == std::errc() && r.ptr == kv.Key.data() + kv.Key.size()) return v;
  }
  return engine::Prefs::GetInt("last_buy_item1001", 1101);
}

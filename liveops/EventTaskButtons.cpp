#include "liveops/EventTaskButtons.h"

#include "engine/GameObject.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"

namespace {

void ShowIf(engine::Component& c, bool show) {
  if (c.gameObject()) c.gameObject()->SetActive(show);
}

}  // namespace

void EventCollectTaskController::UpdateData(bool) {
  auto* lc = TryInstance<LiveopsController>();
  bool running = lc && lc->IsInCollectEvent;
  if (!running && lc) lc->CollectMergePercent = lc->CollectSpawnPercent = 0;
  ShowIf(*this, running);
}

void EventAchievementTaskController::UpdateData() {
  auto* lc = TryInstance<LiveopsController>();
  ShowIf(*this, lc && lc->IsInAchievementEvent);
}

void EventLeaderboardTaskController::UpdateData() { ShowIf(*this, false); }

void EventRushTaskController::UpdateData() { ShowIf(*this, false); }

void Event1001TaskController::Awake() {
  // The card's look: a dice icon with the count and the countdown under it.
  if (!txtDice) {
    auto& w = GetWorld();
    if (!gameObject()->GetComponent<engine::Image>()) gameObject()->AddComponent<engine::Image>()->sprite = "1001_1_1";
    auto* dice = w.CreateObject("Dice", gameObject());
    dice->AddComponent<engine::RectTransform>()->sizeDelta = {110, 30};
    dice->localPosition = {0, -40, 0};
    txtDice = dice->AddComponent<engine::Text>();
    txtDice->fontSize = 22;
    auto* time = w.CreateObject("Time", gameObject());
    time->AddComponent<engine::RectTransform>()->sizeDelta = {110, 26};
    time->localPosition = {0, -75, 0};
    txtTime = time->AddComponent<engine::Text>();
    txtTime->fontSize = 18;
  }
}

void Event1001TaskController::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  if (auto* t = GlobalTimer::Instance()) t->SubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) bus->AddSubcriber(PimMessageType::OnDataChange, this);
}

void Event1001TaskController::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* t = GlobalTimer::Instance()) t->UnSubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
}

void Event1001TaskController::ShowDice() {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData)
    if (auto* t = txtDice.Get()) t->text = std::to_string(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White));
}

void Event1001TaskController::UpdateData() {
  auto* lc = TryInstance<LiveopsController>();
  ShowIf(*this, lc && lc->IsInEvent1001);
  if (lc && lc->IsInEvent1001) ShowDice();
}

void Event1001TaskController::Handle(const Message&) { ShowDice(); }

void Event1001TaskController::OnClick() {
  if (auto* lc = TryInstance<LiveopsController>()) lc->OnClickEvent1001Btn();
}

void Event1001TaskController::OnTick() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  endTime = dc->LiveopsData().Event1001.EndTime;
  if (auto* lc = TryInstance<LiveopsController>())
    if (double hub = ToolHelper::ConvertToUnixTime(lc->Event1001EndTime); hub > 0) endTime = hub;
  deltaTime = static_cast<int>(endTime - ToolHelper::ConvertToUnixTimeNow());
  if (deltaTime < 0) {
    ShowIf(*this, false);
    return;
  }
  if (auto* t = txtTime.Get()) t->text = ToolHelper::GetTextTime(deltaTime);
}

/*
 * Fills one mission row from the mission table and the saved progress, and handles its claim and
 * find buttons. The saved value is a count, or -1 once the reward is claimed, and it alone decides
 * which buttons show. A claim marks the mission first, then pays, redraws the row, saves, and
 * refreshes the panel's chests and the notification dots. Find closes the panel and leads the
 * player to a place chosen by mission ID.
 */
#include "progression/DailyMissionUIItem.h"

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/MergeScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Localization.h"
#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/DailyMissionsController.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"

namespace {
// A missing or unreadable value counts as no progress, so a damaged entry leaves the row usable.
int Progress(const KeyValue* kv) {
  if (!kv) return 0;
  try {
    return kv->GetValueToInt();
  } catch (...) {
    return 0;
  }
}
// Only the first reward of a mission is shown and paid.
int Amount(const DailyMissionsData& d) {
  if (d.Rewards.empty()) return 0;
  try {
    return d.Rewards[0].GetValueToInt();
  } catch (...) {
    return 0;
  }
}
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void DailyMissionUIItem::SetUpData() {
  data = DailyMissionsController::GetDailyMissionsData(ID);
  if (!data) {
    // A row whose ID is not in the table hides itself.
    gameObject()->SetActive(false);
    return;
  }
  const int progress = Progress(DailyMissionsController::GetDailyMissionsSave(ID));
  const std::string key = data->Rewards.empty() ? "" : data->Rewards[0].Key;
  Show(iconEnergy.Get(), key == "Energy");
  Show(iconGem.Get(), key == "Gem");
  Show(iconCash.Get(), key == "Coin");
  const bool claimed = progress == -1;
  Show(goInfo.Get(), !claimed);
  Show(goClaimed.Get(), claimed);
  // With a count of 3, progress 2 shows find, 3 shows claim, and -1 shows neither because it is
  // below the count.
  Show(btnClaim.Get(), progress >= data->Count);
  Show(btnFind.Get(), !claimed && progress < data->Count);
  auto* dc = TryInstance<DataController>();
  const int level = dc ? dc->Level() : 1;
  // Gold grows with the level: 50 at level 4 reads 200. OnBtnClaimClick multiplies the same way,
  // and the two must stay in step.
  if (auto* t = txtReward.Get()) t->text = std::to_string(key == "Coin" ? Amount(*data) * level : Amount(*data));
  if (auto* t = txtName.Get()) t->text = engine::Localization::Text("txt_Mission_Name_" + std::to_string(ID));
  // The stored -1 of a claimed mission is never printed; the full count takes its place.
  if (auto* t = txtCount.Get())
    t->text = claimed ? std::to_string(data->Count) + "/" + std::to_string(data->Count)
                      : std::to_string(progress) + "/" + std::to_string(data->Count);
  if (claimed) {
    if (auto* icon = imgIcon.Get()) icon->material = grayMat;
    // Claimed rows sink to the end and claimable ones rise to the front; rows in progress are not
    // moved themselves.
    gameObject()->SetAsLastSibling();
  } else if (progress >= data->Count) {
    gameObject()->SetAsFirstSibling();
  }
}

void DailyMissionUIItem::OnBtnClaimClick() {
  KeyValue* save = DailyMissionsController::GetDailyMissionsSave(ID);
  auto* dc = TryInstance<DataController>();
  if (!data || !save || !dc) return;
  // Only a reached, unclaimed mission pays.
  const int progress = Progress(save);
  if (progress == -1 || progress < data->Count) return;
  double last = 0;
  try {
    // An unreadable stamp leaves 0, and the claim goes on regardless, since the stamp only serves
    // the start-of-day log.
    last = std::stod(engine::Prefs::GetString("LogDailyMissionStart", "0"));
  } catch (...) {
  }
  if (ToolHelper::IsPassNextDay(last)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", GlobalTimer::Instance()->GetUnixTimeStampNow(false));
    engine::Prefs::SetString("LogDailyMissionStart", buf);
    FirebaseServiceController::LogStartDailyMission();
  }
  // Marked before anything is paid, so another tap on this row stops at the progress check above.
  save->Value = "-1";
  const std::string key = data->Rewards.empty() ? "" : data->Rewards[0].Key;
  const int amount = Amount(*data);
  auto* topBar = TryInstance<TopBarController>();
  // Read before SetUpData, which moves the claimed row to the end of the list; the effects should
  // fly from where it was tapped.
  const engine::Vec3 from = gameObject()->WorldPosition();
  if (key == "Gem") {
    dc->SetGem(dc->Gem() + amount);
    if (topBar) topBar->SpawnEarnRubyEffect(from, amount);
    FirebaseServiceController::LogEarn("gem", amount, "gem_earn_dailyMission_" + std::to_string(ID));
  } else if (key == "Energy") {
    dc->AddEnergy(amount, false);
    if (topBar) topBar->SpawnEarnEnergyEffect(from, amount);
  } else if (key == "Coin") {
    dc->SetGold(dc->Gold() + amount * dc->Level());
    if (topBar) topBar->SpawnEarnGoldEffect(from, amount * dc->Level());
  }
  SetUpData();
  dc->SaveData(false);
  // The chests and the dot count "-1" entries, so both are refreshed after the mark is set.
  if (auto* p = panel.Get()) p->CheckDailyMissionMileStone();
  DailyMissionsController::CheckNotification();
  FirebaseServiceController::LogFinishDailyMission(ID);
}

void DailyMissionUIItem::OnBtnFindClick() {
  // The panel is removed only after a delay, so this row can still use its world below.
  if (auto* p = panel.Get()) p->OnHide();
  auto* topBar = TryInstance<TopBarController>();
  switch (ID) {
    case 2:
    case 10:
      if (topBar) topBar->OnClickOpenShop("ItemsShop");
      break;
    case 6:
      if (topBar) topBar->OnClickEnergyBtn();
      break;
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
      // In the hub: its play action, to the board. The hub's own state is not built yet, so
      // this is what the hub's Play button does.
      if (!GamePlayController::instance) {
        engine::Log::Info("daily mission " + std::to_string(ID) + ": to the board");
        if (auto* sc = TryInstance<SceneController>()) sc->LoadScene(MergeScene::kName, true, true);
      }
      break;
    case 9:
      // Acts only on the board; elsewhere the tap just closes the panel.
      if (GamePlayController::instance)
        if (auto* state = GetWorld().FindObjectOfType<GamePlayState>()) state->OnClickMenuBtn();
      break;
    default:
      break;
  }
}

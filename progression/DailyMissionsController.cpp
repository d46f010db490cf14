/*
 * Holds the mission table and changes the day's saved progress against it. The table is loaded on
 * first use, while progress lives in the game data as ID and value pairs, with -1 for a claimed
 * mission. Progress is added through OnAddDailyMissionsDataValue, which caps it and updates the
 * dot on the buttons. An empty saved list is filled by a reset on the first lookup, so callers
 * need not prepare it.
 */
#include "progression/DailyMissionsController.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionBtn.h"
#include "services/FirebaseServiceController.h"

namespace {

GameData* Data() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->GetGameData() : nullptr;
}

int Progress(const KeyValue& kv) {
  try {
    return kv.GetValueToInt();
  } catch (...) {
    return 0;
  }
}

}  // namespace

DailyMissionsController* DailyMissionsController::Instance() { return instance.Get(); }

void DailyMissionsController::Start() {
  // The first instance stays registered; OnDestroy clears the reference only if it is that one.
  if (!instance.Get()) instance = this;
  Datas();
}

void DailyMissionsController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void DailyMissionsController::LoadDatas() {
  auto rows = std::make_unique<std::vector<DailyMissionsData>>();
  if (auto text = FirebaseServiceController::GetLocalText("DailyMissions")) {
    std::string error;
    if (!config_parse::Parse(*text, *rows, error)) engine::Log::Warning("DailyMissions could not be read: " + error);
  } else {
    engine::Log::Warning("DailyMissions is missing: no daily missions");
  }
  // Stored even when the text is missing or unreadable, so Datas always has a table to return and
  // does not retry the load on each call.
  datas_ = std::move(rows);
}

void DailyMissionsController::SetDatas(std::vector<DailyMissionsData> rows) {
  datas_ = std::make_unique<std::vector<DailyMissionsData>>(std::move(rows));
}

const std::vector<DailyMissionsData>& DailyMissionsController::Datas() {
  if (!datas_) LoadDatas();
  return *datas_;
}

const DailyMissionsData* DailyMissionsController::GetDailyMissionsData(int ID) {
  // The returned pointer leads into the table and ends with it when LoadDatas or SetDatas puts
  // another in its place.
  for (const auto& d : Datas())
    if (d.ID == ID) return &d;
  return nullptr;
}

void DailyMissionsController::ReSetDailyMissions() {
  engine::Log::Info("DailyMissionsController.ReSetDailyMissions");
  GameData* g = Data();
  if (!g) return;
  g->DailyMissionMilstone = 0;
  std::vector<KeyValue> list;
  for (const auto& d : Datas()) list.emplace_back(std::to_string(d.ID), "0");
  // Must be stored before progress is added: that call looks up the save, and finding the list
  // still empty would start another reset. Mission 1 thus begins each reset with one step done.
  g->ListDailyMission = std::move(list);
  // Without a table there is nothing to count (and the empty list must not reset again).
  if (!g->ListDailyMission.empty()) OnAddDailyMissionsDataValue(1, 1);
}

KeyValue* DailyMissionsController::GetDailyMissionsSave(int ID) {
  GameData* g = Data();
  if (!g) return nullptr;
  // The table check stops a reset that could not fill the list. Returned pointers lead into this
  // list, so a reset makes them invalid.
  if (g->ListDailyMission.empty() && !Datas().empty()) ReSetDailyMissions();
  const std::string key = std::to_string(ID);
  for (auto& kv : g->ListDailyMission)
    if (kv.Key == key) return &kv;
  return nullptr;
}

void DailyMissionsController::OnAddDailyMissionsDataValue(int ID, int value) {
  KeyValue* save = GetDailyMissionsSave(ID);
  const DailyMissionsData* row = GetDailyMissionsData(ID);
  if (!save || !row) return;
  const int progress = Progress(*save);
  // Adding to a claimed mission would turn -1 into 0 and open it for a second reward.
  if (progress == -1) return;
  const int total = progress + value;
  if (total >= row->Count) {
    // Progress stops at the goal: 4 of 5 plus 3 is stored as 5, not 7.
    save->Value = std::to_string(row->Count);
    SetActiveNotification(true);
  } else {
    save->Value = std::to_string(total);
    CheckNotification();
  }
}

bool DailyMissionsController::CheckNotification() {
  GameData* g = Data();
  bool result = false;
  if (g) {
    int claimed = 0;
    for (const auto& kv : g->ListDailyMission)
      if (Progress(kv) == -1) ++claimed;
    for (const auto& d : Datas()) {
      const std::string key = std::to_string(d.ID);
      for (const auto& kv : g->ListDailyMission)
        if (kv.Key == key && Progress(kv) != -1 && Progress(kv) >= d.Count) result = true;
    }
    // One chest opens per two claimed missions, rounded down: 5 claimed give 2, so the dot shows
    // with one chest taken and not with two.
    if (!result) result = g->DailyMissionMilstone < claimed / 2;
  }
  SetActiveNotification(result);
  return result;
}

bool DailyMissionsController::IsUnlocked() {
  GameData* g = Data();
  // The missions open at level 6.
  return g && g->Level > 5;
}

void DailyMissionsController::SetActiveNotification(bool active) {
  // Progress can change while no world exists; there are then no buttons to update.
  if (!engine::World::HasCurrent()) return;
  for (auto* btn : engine::World::Current().FindObjectsOfType<DailyMissionBtn>(true)) btn->SetActiveNotification(active);
}

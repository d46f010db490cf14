// The achievement event's mission bookkeeping in the live-ops hub.
#include <charconv>

#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/TryInstance.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/FloatNotificationController.h"
#include "liveops/LiveopsController.h"

// Reads the leading whole number of the saved text: "12x" gives 12, while empty, non-numeric or
// overflowing text gives 0. A saved "-1" comes through as -1, which the callers test for.
int LiveopsController::ProgressOf(const KeyValue& entry) {
  int v = 0;
  const auto& s = entry.Value;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : 0;
}

const EventAchievementMission* LiveopsController::GetEventAchievementMission(int ID) const {
  for (const auto& m : EventAchievementConfig.Missions)
    if (m.ID == ID) return &m;
  return nullptr;
}

// Starts the bookkeeping over with one "0" entry per configured mission, keyed by the id as text;
// without game data nothing changes.
void LiveopsController::ReSetAchievement() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  auto& l = dc->LiveopsData();
  l.AchievementThreshold = 0;
  l.ListAchievement.clear();
  for (const auto& m : EventAchievementConfig.Missions) l.ListAchievement.emplace_back(std::to_string(m.ID), "0");
}

KeyValue* LiveopsController::GetAchievementSave(int ID) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return nullptr;
  auto& list = dc->LiveopsData().ListAchievement;
  // ResetEventAchievement leaves the list empty, so the first lookup fills it again. The returned
  // pointer leads into this list and must not be kept across a reset.
  if (list.empty()) ReSetAchievement();
  const std::string key = std::to_string(ID);
  for (auto& kv : list)
    if (kv.Key == key) return &kv;
  return nullptr;
}

bool LiveopsController::CheckAchievementDone() {
  for (int id = 1; id <= 8; ++id) {
    const auto* m = GetEventAchievementMission(id);
    const auto* e = GetAchievementSave(id);
    if (!m || !e) continue;  // a mission the table lacks is never done
    const int v = ProgressOf(*e);
    if (v != -1 && v >= m->Count) return true;
  }
  return false;
}

void LiveopsController::OnAddAchievementDataValue(int ID, int value) {
  if (!IsInAchievementEvent || value <= 0) return;
  auto* merge = engine::World::Current().FindObjectOfType<FloatNotificationController>();
  auto* card = engine::World::Current().FindObjectOfType<EventAchievementTaskController>();
  bool toastShown = false;
  // The value counts towards two neighbouring missions, so ID 3 feeds missions 3 and 4. An entry
  // at -1 takes no more progress.
  for (int id : {ID, ID + 1}) {
    KeyValue* e = GetAchievementSave(id);
    const auto* m = GetEventAchievementMission(id);
    if (!e || !m) continue;
    const int v = ProgressOf(*e);
    if (v == -1) {
      if (id == ID + 1) break;
      continue;
    }
    const int n = v + value;
    // Progress stops at the goal: with Count 10, a saved 8 and a value of 5, n is 13 and 10 is
    // stored.
    const int stored = n < m->Count ? n : m->Count;
    e->Value = std::to_string(stored);
    if (n >= m->Count && card) card->UpdateData();
    if (merge && !toastShown) {
      merge->OnShow(id, stored, m->Count);
      toastShown = true;
    }
  }
}

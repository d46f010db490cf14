#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonUtility.h"
#include "engine/Object.h"
#include "foundation/KeyValue.h"

// One row of "DailyMissions".
struct DailyMissionsData {
  int ID = 0;
  std::vector<KeyValue> Rewards;  // only the first is paid: "Coin" (per player level), "Gem" or "Energy"
  int Count = 0;                  // the target
  PV_FIELDS(ID, Rewards, Count)
};

// Owner of the daily missions: the table and the counting. The operations are static so the
// load road and every counting place can call them whether or not a scene holds the component.
class DailyMissionsController : public engine::Component {
 public:
  // The instance registered at start; null before.
  static DailyMissionsController* Instance();

  // The mission table, in resource order (read on first use).
  static const std::vector<DailyMissionsData>& Datas();
  // Re-reads the table (tests and a changed resource).
  static void LoadDatas();
  // Replaces the table (tests and the tester tools).
  static void SetDatas(std::vector<DailyMissionsData> rows);

  static void ReSetDailyMissions();
  static void OnAddDailyMissionsDataValue(int ID, int value);
  static const DailyMissionsData* GetDailyMissionsData(int ID);
  // The saved entry of a mission (null without one); an empty saved list is reset first.
  static KeyValue* GetDailyMissionsSave(int ID);
  // Whether a mission or a milestone chest can be claimed; the dots follow the result.
  static bool CheckNotification();
  static void SetActiveNotification(bool active);
  // Missions open above player level 5.
  static bool IsUnlocked();

  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<DailyMissionsController> instance;
  static inline std::unique_ptr<std::vector<DailyMissionsData>> datas_;
};

#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

// Owner of the daily missions. Only the calls made so far exist; the reset is static so the
// load road can call it before any scene exists.
class DailyMissionsController : public engine::Component {
 public:
  // The instance registered at start; null before.
  static DailyMissionsController* Instance();

  static void ReSetDailyMissions();
  static void OnAddDailyMissionsDataValue(int id, int value);
  // Refreshes the missions badge (the missions panel is not built yet).
  static bool CheckNotification() { return false; }

  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<DailyMissionsController> instance;
};

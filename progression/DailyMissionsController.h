#pragma once

// The daily missions. Until the missions are built the reset only logs.
class DailyMissionsController {
 public:
  static void ReSetDailyMissions();
};

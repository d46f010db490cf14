#include "platform/LocalNotifications.h"
#include "services/PushNotificationController.h"
#include "tests/liveops/LiveopsFixture.h"

namespace {

class LiveopsNotices : public LiveopsTest {
 protected:
  PushNotificationController* push = nullptr;
  void AddBeforeStart() override {
    LiveopsTest::AddBeforeStart();
    push = world().CreateObject("Push")->AddComponent<PushNotificationController>();
  }
  // Seconds from now to the delivery of a notice; -1 when none is scheduled.
  double Ahead(int id) {
    auto* n = platform::LocalNotifications::Get().Find(id);
    return n ? n->fireAtUnix - engine::Wall::UnixNow() : -1;
  }
};

// The hub's start plans the dice-board countdown when a zone runs, and only then.
TEST_F(LiveopsNotices, TheHubStartPlansTheDiceBoardCountdown) {
  constexpr double kDay = 86400;
  struct Case {
    const char* name;
    int level, zone;
    double endsIn;  // seconds from now; the zone's end
    double at22, at23, at24;
  } cases[] = {
      {"running, 5 days left", 9, 2, 5 * kDay, 2 * kDay, 4 * kDay, 5 * kDay},
      {"running, 2 days left", 9, 2, 2 * kDay, -1, kDay, 2 * kDay},
      {"first zone starts now", 8, 0, -10, 3 * kDay, 5 * kDay, 6 * kDay},
      {"below the unlock level", 7, 0, -10, -1, -1, -1},
      {"event over", 9, 6, 5 * kDay, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id : {22, 23, 24}) push->CancelNotification(id);
    Data().Level = c.level;
    Live().Event1001.Zone = c.zone;
    Live().Event1001.EndTime = ToolHelper::ConvertToUnixTimeNow() + c.endsIn;
    lc->Init();
    hw.Advance(1.5);  // the channels are ready 0.5 s after start; the plan waits for them
    EXPECT_NEAR(Ahead(22), c.at22, 2);
    EXPECT_NEAR(Ahead(23), c.at23, 2);
    EXPECT_NEAR(Ahead(24), c.at24, 2);
    if (auto* end = platform::LocalNotifications::Get().Find(24)) {
      EXPECT_EQ(end->channel, PushNotificationController::ReminderChannelId);
    }
  }
}

}  // namespace

/*
 * Drives GlobalTimer with simulated time and counts which subscribers it ticks, how its stamp
 * moves and when it declares a new day. StartClock builds the managers and hooks the counters
 * before the first step, because a pass runs right then. Normal and immortal subscribers sit in
 * separate lists that react differently to scene changes and time skips. The subscribers are local
 * objects, so tests take them off the timer before they go out of scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "progression/DailyTasksManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

struct Sub : ITimer {
  int ticks = 0, added = 0;
  // Returned by IsNull, so a test can play a subscriber whose owner is gone while the object
  // itself still exists.
  bool null = false;
  std::function<void()> onTick;
  void OnTick() override {
    ++ticks;
    if (onTick) onTick();
  }
  void OnAddTime(int s) override { added += s; }
  bool IsNull() override { return null; }
};

class GlobalTimerTest : public HeadlessTest {
 protected:
  void StartClock() {
    auto* go = world().CreateObject("Managers");
    go->AddComponent<MessageManager>();
    go->AddComponent<DailyTasksManager>();
    timer = go->AddComponent<GlobalTimer>();
    GlobalTimer::NewDayDataReset = [this] { ++dataResets; };
    logId = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) {
      // The log line is the only sign counted for the daily tasks' reset, so rewording it breaks
      // the day-change test.
      if (m == "DailyTasksManager.ResetNewDayData") ++dailyResets;
    });
    hw.Step();  // starts: the first pass runs at once
  }
  void TearDown() override {
    GlobalTimer::NewDayDataReset = nullptr;
    engine::Log::RemoveListener(logId);
  }
  // One frame of real time without moving the device's clock.
  void StepGameOnly(double dt) {
    hw.clock().Advance(dt);
    world().Tick();
  }
  GlobalTimer* timer = nullptr;
  int dataResets = 0, dailyResets = 0, logId = 0;
};

TEST_F(GlobalTimerTest, TicksOncePerRealSecondAndFreezesAtTimeScaleZero) {
  StartClock();
  ASSERT_EQ(GlobalTimer::Instance(), timer);
  double start = timer->GetUnixTimeStampNow(false);
  // The pass at start has already added one second to the stamp.
  EXPECT_NEAR(start, ToolHelper::ConvertToUnixTimeNow() + 1, 0.05);
  Sub a, immortal;
  timer->SubcribeITimer(&a);
  // A second subscription of the same object must not double its ticks; 5 are expected below, not
  // 10.
  timer->SubcribeITimer(&a);
  timer->SubcribeImmortalTimer(&immortal);
  // The extra 0.05 s keeps the fifth tick inside the span when frame times do not sum exactly.
  hw.Advance(5.05);
  EXPECT_EQ(a.ticks, 5);
  EXPECT_EQ(immortal.ticks, 5);
  EXPECT_DOUBLE_EQ(timer->UnixTimeStampNow, start + 5);

  world().SetTimeScale(0);
  hw.Advance(10);
  EXPECT_EQ(a.ticks, 5);
  EXPECT_EQ(immortal.ticks, 5);
  EXPECT_DOUBLE_EQ(timer->UnixTimeStampNow, start + 5);
  // Gaining focus sets the stamp to the device's time even at time scale 0, which makes up for the
  // 10 s missed.
  world().SendApplicationFocus(true);
  EXPECT_DOUBLE_EQ(timer->UnixTimeStampNow, ToolHelper::ConvertToUnixTimeNow());
  world().SetTimeScale(1);
  timer->UnSubcribeITimer(&a);
  timer->UnSubcribeImmortalTimer(&immortal);
}

TEST_F(GlobalTimerTest, DeadAndChangedSubscribersDuringAPass) {
  StartClock();
  Sub a, b, c, d, late, thrower, again;
  auto gone = std::make_unique<Sub>();
  b.null = true;
  thrower.onTick = [] { throw std::runtime_error("broken subscriber"); };
  // Changes take effect within the running pass: d is removed before its turn and gets no tick,
  // while late is added and still gets one.
  a.onTick = [&] {
    timer->UnSubcribeITimer(&d);
    timer->SubcribeITimer(&late);
  };
  // Subscribing again from its own tick: still one tick per pass.
  again.onTick = [&] {
    timer->UnSubcribeITimer(&again);
    timer->SubcribeITimer(&again);
  };
  // The order matters. The thrower goes first to show that an exception does not end the pass, and
  // a must run before d to remove it in time.
  for (Sub* s : {&thrower, &a, &b, gone.get(), &again, &c, &d}) timer->SubcribeITimer(s);
  // Destroyed while still subscribed, so the pass must get by without calling it.
  gone.reset();
  hw.Advance(1.02);
  EXPECT_EQ(thrower.ticks, 1);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 0);
  EXPECT_EQ(c.ticks, 1);  // after two dead entries, still ticked
  EXPECT_EQ(d.ticks, 0);
  EXPECT_EQ(late.ticks, 1);
  EXPECT_EQ(again.ticks, 1);
  EXPECT_EQ(timer->TimerCount(), 5);  // thrower, a, c, late, again
  a.onTick = nullptr;
  again.onTick = nullptr;
  timer->ClearTimers();
}

TEST_F(GlobalTimerTest, BackToMergeSceneEmptiesOnlyTheNormalList) {
  StartClock();
  Sub item, owner;
  timer->SubcribeITimer(&item);
  timer->SubcribeImmortalTimer(&owner);
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnBackToMergeScene));
  EXPECT_EQ(timer->TimerCount(), 0);
  hw.Advance(2.02);
  EXPECT_EQ(item.ticks, 0);
  EXPECT_EQ(owner.ticks, 2);
  timer->UnSubcribeImmortalTimer(&owner);
}

TEST_F(GlobalTimerTest, TimeSkipReachesTheNormalListOnly) {
  StartClock();
  Sub item, dead, owner;
  dead.null = true;
  timer->SubcribeITimer(&item);
  timer->SubcribeITimer(&dead);
  timer->SubcribeImmortalTimer(&owner);
  timer->OnAddTime(30);
  EXPECT_EQ(item.added, 30);
  EXPECT_EQ(dead.added, 0);
  EXPECT_EQ(owner.added, 0);
  timer->ClearTimers();
  timer->UnSubcribeImmortalTimer(&owner);
}

TEST_F(GlobalTimerTest, DayChangeRunsOnceAtTheLastSecond) {
  hw.SetLocalTime(2026, 6, 15, 23, 59, 50);
  StartClock();
  EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight,
                   ToolHelper::ConvertToUnixTime(engine::DateTime{2026, 6, 15, 23, 59, 59}));
  // The start pass puts the stamp at 23:59:51, and seven ticks bring it to 23:59:58, one short of
  // the mark.
  hw.Advance(7.5);
  EXPECT_EQ(dataResets, 0);
  hw.Advance(30);
  EXPECT_EQ(dataResets, 1);
  EXPECT_EQ(dailyResets, 1);
  EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight,
                   ToolHelper::ConvertToUnixTime(engine::DateTime{2026, 6, 16, 23, 59, 59}));
}

TEST_F(GlobalTimerTest, DayChangeOnceWhileTheDeviceStillShowsTheOldDate) {
  hw.SetLocalTime(2026, 6, 15, 23, 59, 50);
  StartClock();
  // The stamp runs past midnight while the device's clock stands at 23:59:50.
  for (int i = 0; i < 60 * 30; ++i) StepGameOnly(1.0 / 60);
  // A next mark taken from the device's date would still be that of the 15th and fire again on
  // later ticks.
  EXPECT_EQ(dataResets, 1);
}

TEST_F(GlobalTimerTest, DayChangeWhilePausedOnceTheStampCatchesUp) {
  hw.SetLocalTime(2026, 6, 15, 23, 59, 50);
  StartClock();
  world().SetTimeScale(0);
  hw.Advance(20);
  EXPECT_EQ(dataResets, 0);  // the stamp stands still
  world().SendApplicationPause(true);
  world().SendApplicationPause(false);
  // Time scale is still 0, so the day check works without subscriber ticks. Resuming has moved the
  // stamp to about 00:00:10, past the mark.
  hw.Advance(5);
  EXPECT_EQ(dataResets, 1);
  hw.Advance(10);
  EXPECT_EQ(dataResets, 1);
  world().SetTimeScale(1);
}

TEST_F(GlobalTimerTest, ClockSetBackDoesNotChangeTheDay) {
  StartClock();
  hw.SetLocalTime(2026, 6, 10, 12, 0, 0);
  world().SendApplicationFocus(true);
  hw.Advance(5);
  EXPECT_EQ(dataResets, 0);
}

TEST(GlobalTimerStandby, EarlySubscribersMoveToTheClock) {
  HeadlessWorld hw;
  Sub early;
  // No clock component exists yet, so Instance() must give something that holds the subscription
  // until one takes over.
  GlobalTimer::Instance()->SubcribeITimer(&early);
  auto* go = hw.world().CreateObject("Clock");
  auto* timer = go->AddComponent<GlobalTimer>();
  auto* second = hw.world().CreateObject("Clock2")->AddComponent<GlobalTimer>();
  hw.Step();
  EXPECT_EQ(GlobalTimer::Instance(), timer);
  EXPECT_EQ(early.ticks, 1);
  hw.Advance(1.02);
  EXPECT_EQ(early.ticks, 2);
  // The second component is gone after the step, so subscribers cannot be split between two
  // clocks.
  EXPECT_EQ(hw.world().FindObjectsOfType<GlobalTimer>().size(), 1u);
  (void)second;
  timer->ClearTimers();
}

}  // namespace

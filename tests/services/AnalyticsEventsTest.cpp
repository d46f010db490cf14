#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "foundation/ToolHelper.h"
#include "services/APIController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/VeskEventTap.h"

namespace {

class AnalyticsEvents : public OwnerTest {
 protected:
  FirebaseServiceController* fs = nullptr;
  std::unique_ptr<VeskEventTap> tap;
  void AddBeforeStart() override {
    tap = std::make_unique<VeskEventTap>(world());
    fs = world().CreateObject("Services")->AddComponent<FirebaseServiceController>();
    fs->isLoadedGame = true;
  }
};

TEST_F(AnalyticsEvents, SaveFailuresAndTheFirstLevelDayReachTheLog) {
  // The new game of the fixture logged its first level day.
  auto days = AnalyticsEventsNamed("level_start_day");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0]["params"]["Level_Day"], "1_0");

  FirebaseServiceController::LogErrorDeserializeData("raw text", "parse error");
  FirebaseServiceController::LogUsingBackUpData("abc");
  FirebaseServiceController::LogErrorBoard();
  FirebaseServiceController::LogEventLevelStartDay(12, 4);
  auto err = AnalyticsEventsNamed("ErrorDeserializeData");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0]["params"]["item_name"], "parse error");
  EXPECT_EQ(err[0]["params"]["value"], "raw text");
  auto backup = AnalyticsEventsNamed("UsingBackUpData");
  ASSERT_EQ(backup.size(), 1u);
  // Only the backup's digest and size leave the device, not the save or the device id.
  EXPECT_EQ(backup[0]["params"]["item_name"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(backup[0]["params"]["value"], 3);
  EXPECT_EQ(AnalyticsEventsNamed("NoItemOnBoard").size(), 1u);
  EXPECT_EQ(AnalyticsEventsNamed("level_start_day").back()["params"]["Level_Day"], "12_4");
}

TEST_F(AnalyticsEvents, ATaskStartIsReportedOncePerDevice) {
  size_t before = AnalyticsEventsNamed("level_start").size();
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  auto starts = AnalyticsEventsNamed("level_start");
  ASSERT_EQ(starts.size(), before + 1);
  EXPECT_EQ(starts.back()["params"]["TaskID"], "0_1_1");
  EXPECT_EQ(starts.back()["params"]["Level"], 1);
  auto starts011 = [&] {
    int n = 0;
    for (const auto& e : tap->Named("task_quest_log"))
      if (VeskEventTap::Param(e, "taskName") == "0_1_1" && VeskEventTap::Param(e, "status") == "start") ++n;
    return n;
  };
  EXPECT_EQ(starts011(), 1);
  // Also after a new game on the same device.
  dc->ResetData();
  dc->ReSetListGameCurrentTasks();
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  EXPECT_EQ(AnalyticsEventsNamed("level_start").size(), before + 1);
  EXPECT_EQ(starts011(), 1);
}

TEST_F(AnalyticsEvents, EnergySpendsAreBatchedPerFifteenSeconds) {
  Data().EnergyLogCount = 0;
  auto spends = [] { return AnalyticsEventsNamed("spend_virtual_currency"); };
  FirebaseServiceController::LogSpendEnergy();
  hw.Advance(2);
  FirebaseServiceController::LogSpendEnergy();
  hw.Advance(2);
  FirebaseServiceController::LogSpendEnergy();
  ASSERT_EQ(spends().size(), 1u);
  EXPECT_EQ(spends()[0]["params"]["value"], 1);
  EXPECT_EQ(spends()[0]["params"]["virtual_currency_name"], "energy");
  EXPECT_EQ(spends()[0]["params"]["item_name"], "energy_spend_spawn_item");
  EXPECT_EQ(Data().EnergyLogCount, 2);
  hw.Advance(16);
  FirebaseServiceController::LogSpendEnergy();
  ASSERT_EQ(spends().size(), 2u);
  EXPECT_EQ(spends()[1]["params"]["value"], 3);
  EXPECT_EQ(Data().EnergyLogCount, 0);
}

TEST_F(AnalyticsEvents, GemSpendsFeedTheDiceCounterOnlyWhileItRuns) {
  FirebaseServiceController::LogSpend("gem", 5, "gem_spend_speedUp");
  EXPECT_TRUE(tap->Named("counter_log").empty());
  Data().LiveopsData.Event1001.Zone = 2;
  FirebaseServiceController::LogSpend("gem", 5, "gem_spend_speedUp");
  FirebaseServiceController::LogSpend("coin", 5, "coin_spend_box_buy");
  auto counters = tap->Named("counter_log");
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(VeskEventTap::Param(counters[0], "4.Gem_spend"), "5");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "group"), "zone_2");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "counterType"), "liveops_dice");
  FirebaseServiceController::LogEarn("coin", 50, "coin_earn_Task");
  auto earn = AnalyticsEventsNamed("earn_virtual_currency");
  ASSERT_EQ(earn.size(), 1u);
  EXPECT_EQ(earn[0]["params"].dump(), R"({"virtual_currency_name":"coin","value":50,"item_name":"coin_earn_Task"})");
}

TEST_F(AnalyticsEvents, PurchaseOnTaskNamesTheLastOpenTask) {
  dc->ListGameCurrentTasks.clear();
  FirebaseServiceController::LogEventIAPOnTask("pack");
  EXPECT_TRUE(AnalyticsEventsNamed("iap_on_task").empty());
  GameTask t;
  t.TaskID = "1_1_3";
  dc->ListGameCurrentTasks.push_back(std::make_shared<const GameTask>(t));
  FirebaseServiceController::LogEventIAPOnTask("pack");
  auto ev = AnalyticsEventsNamed("iap_on_task");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["params"]["source_iap_on_task"], "pack");
  EXPECT_EQ(ev[0]["params"]["level_name"], "1_1_3");
}

TEST_F(AnalyticsEvents, TheTimeConversionHookReportsThroughTheServices) {
  ASSERT_TRUE(ToolHelper::AnalyticsEvent);
  ToolHelper::AnalyticsEvent("ErrorConvertFromUnixTime");
  EXPECT_EQ(AnalyticsEventsNamed("ErrorConvertFromUnixTime").size(), 1u);
}

}  // namespace

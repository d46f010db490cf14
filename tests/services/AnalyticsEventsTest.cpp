/*
 * Checks which events the game's logging calls produce, with what names, parameters and order.
 * FirebaseServiceController is the entry point, and its output is read in three places: the
 * platform analytics log, the VeskEventTap for the backend's own events, and the attribution log.
 * One call may reach more than one of them, so some tests look at both the log and the tap. The
 * fixture's start already logs events of its own, which is why tests count relative to a starting
 * value, filter by name or delete the log file first.
 */
#include <filesystem>
#include <functional>

#include "engine/Localization.h"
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
  // The tap and the service are added before the game starts, so the events of the start itself
  // are recorded too, such as the first level_start_day.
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

  // These are static calls without a handle to the service, so the component added by the fixture
  // has to exist already.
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
  // The length of "abc", sent as a number and not as text.
  EXPECT_EQ(backup[0]["params"]["value"], 3);
  EXPECT_EQ(AnalyticsEventsNamed("NoItemOnBoard").size(), 1u);
  EXPECT_EQ(AnalyticsEventsNamed("level_start_day").back()["params"]["Level_Day"], "12_4");
}

TEST_F(AnalyticsEvents, ATaskStartIsReportedOncePerDevice) {
  // The new game may have started tasks already, so the test compares against this count instead
  // of expecting exactly one.
  size_t before = AnalyticsEventsNamed("level_start").size();
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  auto starts = AnalyticsEventsNamed("level_start");
  ASSERT_EQ(starts.size(), before + 1);
  EXPECT_EQ(starts.back()["params"]["TaskID"], "0_1_1");
  EXPECT_EQ(starts.back()["params"]["Level"], 1);
  // Counts the matching backend events. Both the task and the status are checked because
  // task_quest_log also carries other tasks and other stages.
  auto starts011 = [&] {
    int n = 0;
    for (const auto& e : tap->Named("task_quest_log"))
      if (VeskEventTap::Param(e, "taskName") == "0_1_1" && VeskEventTap::Param(e, "status") == "start") ++n;
    return n;
  };
  EXPECT_EQ(starts011(), 1);
  // Also after a new game on the same device.
  dc->ResetData();
  // Starts the task list again after the reset. The mark that "0_1_1" was reported has to outlive
  // ResetData, so it cannot be kept in the game data which that call clears.
  dc->ReSetListGameCurrentTasks();
  FirebaseServiceController::LogEventTaskStart("0_1_1");
  EXPECT_EQ(AnalyticsEventsNamed("level_start").size(), before + 1);
  EXPECT_EQ(starts011(), 1);
}

TEST_F(AnalyticsEvents, EnergySpendsAreBatchedPerFifteenSeconds) {
  // The counter is part of the game data, so it is cleared in case the start left something in it.
  Data().EnergyLogCount = 0;
  // Reads the log again at each call, so every check sees the events written up to then.
  auto spends = [] { return AnalyticsEventsNamed("spend_virtual_currency"); };
  FirebaseServiceController::LogSpendEnergy();
  hw.Advance(2);
  FirebaseServiceController::LogSpendEnergy();
  hw.Advance(2);
  FirebaseServiceController::LogSpendEnergy();
  // The first spend is sent at once with value 1. The spends 2 s and 4 s later fall inside the
  // window and only raise EnergyLogCount to 2.
  ASSERT_EQ(spends().size(), 1u);
  EXPECT_EQ(spends()[0]["params"]["value"], 1);
  EXPECT_EQ(spends()[0]["params"]["virtual_currency_name"], "energy");
  EXPECT_EQ(spends()[0]["params"]["item_name"], "energy_spend_spawn_item");
  EXPECT_EQ(Data().EnergyLogCount, 2);
  // Brings the time since the last send to 20 s, past the 15 s window. The next spend then sends
  // the two held back plus itself, 3 in all, and sets the counter back to 0.
  hw.Advance(16);
  FirebaseServiceController::LogSpendEnergy();
  ASSERT_EQ(spends().size(), 2u);
  EXPECT_EQ(spends()[1]["params"]["value"], 3);
  EXPECT_EQ(Data().EnergyLogCount, 0);
}

TEST_F(AnalyticsEvents, GemSpendsFeedTheDiceCounterOnlyWhileItRuns) {
  FirebaseServiceController::LogSpend("gem", 5, "gem_spend_speedUp");
  EXPECT_TRUE(tap->Named("counter_log").empty());
  // A zone number switches the dice event on. The same gem spend that sent no counter before now
  // sends one, and the zone becomes the group name "zone_2".
  Data().LiveopsData.Event1001.Zone = 2;
  FirebaseServiceController::LogSpend("gem", 5, "gem_spend_speedUp");
  FirebaseServiceController::LogSpend("coin", 5, "coin_spend_box_buy");
  auto counters = tap->Named("counter_log");
  // Only the second gem spend counts: the first came before the event ran, and the third was in
  // coins.
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(VeskEventTap::Param(counters[0], "4.Gem_spend"), "5");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "group"), "zone_2");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "counterType"), "liveops_dice");
  FirebaseServiceController::LogEarn("coin", 50, "coin_earn_Task");
  auto earn = AnalyticsEventsNamed("earn_virtual_currency");
  ASSERT_EQ(earn.size(), 1u);
  // Earning uses the same parameter names as spending, and the comparison as text also fixes their
  // order.
  EXPECT_EQ(earn[0]["params"].dump(), R"({"virtual_currency_name":"coin","value":50,"item_name":"coin_earn_Task"})");
}

TEST_F(AnalyticsEvents, PurchaseOnTaskNamesTheLastOpenTask) {
  // With no open task there is nothing to name, so the purchase event is left out altogether
  // instead of being sent with an empty level name.
  dc->ListGameCurrentTasks.clear();
  FirebaseServiceController::LogEventIAPOnTask("pack");
  EXPECT_TRUE(AnalyticsEventsNamed("iap_on_task").empty());
  GameTask t;
  t.TaskID = "1_1_3";
  // The list holds shared pointers to constant tasks, so the local task is copied and can safely
  // go out of scope.
  dc->ListGameCurrentTasks.push_back(std::make_shared<const GameTask>(t));
  FirebaseServiceController::LogEventIAPOnTask("pack");
  auto ev = AnalyticsEventsNamed("iap_on_task");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["params"]["source_iap_on_task"], "pack");
  EXPECT_EQ(ev[0]["params"]["level_name"], "1_1_3");
}

TEST_F(AnalyticsEvents, TheTimeConversionHookReportsThroughTheServices) {
  // The test does not set the hook itself; it must be in place once the fixture has started. This
  // is asserted first because the next line calls it.
  ASSERT_TRUE(ToolHelper::AnalyticsEvent);
  ToolHelper::AnalyticsEvent("ErrorConvertFromUnixTime");
  EXPECT_EQ(AnalyticsEventsNamed("ErrorConvertFromUnixTime").size(), 1u);
}

}  // namespace

namespace {

// Each simple catalogue operation sends exactly its event, with its parameters in order.
TEST_F(AnalyticsEvents, EachOperationSendsItsEventWithItsParameters) {
  using F = FirebaseServiceController;
  // A fixed level lets the expected parameters spell out "Level":7.
  Data().Level = 7;
  // The skipped-story event carries the current language as its item_name, so that expected text
  // is put together at run time.
  const std::string lang = engine::Localization::CurrentLanguage();
  // Each case lists its events in the order sent, because one call can send several: LogAdsShow
  // writes ads_show and then level_adreward. To cover a new operation, add a row.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::pair<std::string, std::string>> events;  // name, parameters as JSON
  } cases[] = {
      {"guide step", [] { F::LogUserGuideByStep("3_merge_1stItem"); },
       {{"UserGuideByStep", R"({"source_user_guide":"3_merge_1stItem"})"}}},
      {"ad offer shown", [] { F::LogAdsShow("Ad_EnergyItem"); },
       {{"ads_show", R"({"source":"Ad_EnergyItem"})"}, {"level_adreward", R"({"Level":7})"}}},
      {"ad watched", [] { F::LogAdsView("Ad_Relax"); }, {{"ads_viewed", R"({"source":"Ad_Relax"})"}}},
      {"plain event", [] { F::LogEvent("LevelEqual0"); }, {{"LevelEqual0", "{}"}}},
      {"board error", [] { F::LogErrorBoard(); }, {{"NoItemOnBoard", "{}"}}},
      {"daily mission start", [] { F::LogStartDailyMission(); }, {{"StartDailyMission", "{}"}}},
      {"daily mission claim", [] { F::LogFinishDailyMission(4); }, {{"FinishDailyMission", R"({"source":4})"}}},
      {"story skipped", [] { F::LogSkipStory("Story_1"); },
       {{"SkipStory", R"({"item_name":")" + lang + R"(","value":"Story_1"})"}}},
      {"task end", [] { F::LogEventTaskEnd("0_2_1"); }, {{"level_end", R"({"TaskID":"0_2_1","Level":7})"}}},
      {"collect status", [] { F::TrackingEventCollect("completed_threshold_2"); },
       {{"event_collect", R"({"source":"completed_threshold_2"})"}}},
      {"ranking status", [] { F::TrackingEventRanking("start"); }, {{"event_ranking", R"({"source":"start"})"}}},
      {"achievement status", [] { F::TrackingEvenAchievement("completed_mission_3"); },
       {{"event_achievement", R"({"source":"completed_mission_3"})"}}},
      {"race status", [] { F::TrackingEventRush("reward_threshold_1"); },
       {{"event_rush", R"({"source":"reward_threshold_1"})"}}},
      {"level day end", [] { F::LogEventLevelEndDay(12, 4); }, {{"level_end_day", R"({"Level_Day":"12_4"})"}}},
      {"interstitial", [] { F::LogEventLevelAdInter(); }, {{"level_inter", R"({"Level":7})"}}},
      {"recharge", [] { F::LogEventLevelRecharge(); }, {{"level_recharged", R"({"Level":7})"}}},
      {"bubble", [] { F::LogEventLevelBubble(); }, {{"level_break_bubble", R"({"Level":7})"}}},
      {"booster", [] { F::LogEventBoosterUsed("209_4_1"); },
       {{"level_skiptime", R"({"source":"209_4_1","Level":7})"}}},
      {"coin spend", [] { F::LogSpend("coin", 50, "coin_spend_box_buy"); },
       {{"spend_virtual_currency", R"({"virtual_currency_name":"coin","value":50,"item_name":"coin_spend_box_buy"})"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with no log file, so the entries read back belong to this call alone and an
    // extra event shows up as a wrong count.
    std::filesystem::remove(platform::Analytics::FilePath());
    c.call();
    auto log = ReadAnalyticsLog();
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(log.size(), c.events.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i]["name"], c.events[i].first);
      // Comparing text keeps types apart as well as order: the number 7 would not match "7".
      EXPECT_EQ(log[i]["params"].dump(), c.events[i].second);
    }
  }
}

// The ad and currency operations also reach the backend's own analytics.
TEST_F(AnalyticsEvents, AdAndCurrencyLogsAlsoReachTheBackend) {
  Data().Level = 7;
  FirebaseServiceController::LogAdsShow("Ad_EnergyItem");
  FirebaseServiceController::LogAdsView("Ad_EnergyItem");
  FirebaseServiceController::LogEarn("gem", 3, "gem_earn_gift");
  FirebaseServiceController::LogSpend("coin", 9, "coin_spend_box_buy");
  // Both ad calls arrive under one event name, and actionType tells them apart.
  auto ads = tap->Named("ads_log");
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(VeskEventTap::Param(ads[0], "adWhere"), "Ad_EnergyItem");
  EXPECT_EQ(VeskEventTap::Param(ads[0], "actionType"), "1");  // show
  EXPECT_EQ(VeskEventTap::Param(ads[1], "actionType"), "3");  // view
  EXPECT_EQ(VeskEventTap::Param(ads[0], "targetLevel"), "7");
  auto res = tap->Named("resource_log");
  // Entries follow the order of the calls: the gem earned comes first with flowType 1, the coins
  // spent second with flowType 2.
  ASSERT_EQ(res.size(), 2u);
  EXPECT_EQ(VeskEventTap::Param(res[0], "flowType"), "1");
  EXPECT_EQ(VeskEventTap::Param(res[0], "currency"), "gem");
  EXPECT_EQ(VeskEventTap::Param(res[0], "sourceDetail"), "gem_earn_gift");
  EXPECT_EQ(VeskEventTap::Param(res[0], "amount"), "3");
  EXPECT_EQ(VeskEventTap::Param(res[1], "flowType"), "2");
  // For a spend the source parameter reads back empty.
  EXPECT_EQ(VeskEventTap::Param(res[1], "source"), "");
}

// Every attribution operation sends its configured token with the player level.
TEST_F(AnalyticsEvents, AttributionEventsCarryTheirTokenAndTheLevel) {
  using F = FirebaseServiceController;
  Data().Level = 9;
  // Reads the expected token from the settings, so changing a configured token does not break the
  // test. LogEventLevel is the exception, as it takes the token itself as its argument.
  auto token = [](const char* role) { return engine::Settings::GetString(std::string("attribution_token_") + role); };
  struct Case {
    std::function<void()> call;
    std::string token;
  } cases[] = {
      {[] { F::LogAdsFull5(); }, token("ads_full_5")},
      {[] { F::LogAdsFull10(); }, token("ads_full_10")},
      {[] { F::LogTutorialComplete(); }, token("tutorial_complete")},
      {[] { F::LogLevelComplete(); }, token("level_complete")},
      {[] { F::LogFirstIAPAttribution(); }, token("first_purchase")},
      {[] { F::LogEventLevel("k3v9qz"); }, "k3v9qz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // Catches a role missing from the settings here, since an empty token would send nothing and
    // the failure would only show up later as a missing log entry.
    ASSERT_EQ(c.token.size(), 6u);
    std::filesystem::remove(platform::Attribution::FilePath());
    c.call();
    auto log = ReadAnalyticsLog(platform::Attribution::FilePath());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["token"], c.token);
    // The level travels as text here, "9", unlike the number used in the analytics log.
    EXPECT_EQ(log[0]["partner"].dump(), R"({"level":"9"})");
  }
  // A role without a token sends nothing.
  std::filesystem::remove(platform::Attribution::FilePath());
  F::LogEventLevel("");
  // The file was removed just before, so an empty result means that this call wrote nothing.
  EXPECT_TRUE(ReadAnalyticsLog(platform::Attribution::FilePath()).empty());
}

}  // namespace

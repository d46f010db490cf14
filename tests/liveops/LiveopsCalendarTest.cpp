/*
 * Checks how the controller turns a date, a level, a server offset and saved progress into event
 * windows, and when that progress is kept or wiped. Most tests move the simulated clock with
 * CheckAt or through the wall clock, run the event check and compare windows, flags and save data.
 * Local events follow the local week, while ranking and race follow the UTC week. The dice tests
 * cover zone turnover, and the last ones cover parsing of the tables and where their text comes
 * from. State carries over between checks, so the order of the dates inside a test matters.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "tests/liveops/LiveopsFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

using engine::Prefs;

TEST_F(LiveopsTest, LocalWindowsFollowTheWeekAndTheLevel) {
  // The rows run in date order on one controller, so each starts from the calendar the row before
  // left. That is how the Sunday row can show the old Monday still in force and the level 9 rows
  // can show that windows are rebuilt even when the level opens no event.
  struct Case {
    int month, day, hour, minute, level;
    bool collect, achievement;
    const char* collectStart;
  } cases[] = {
      {6, 15, 12, 0, 10, true, false, "2026-06-15 00:00"},   // Monday
      {6, 17, 23, 59, 10, true, false, "2026-06-15 00:00"},  // Wednesday night
      {6, 18, 0, 0, 10, true, false, "2026-06-15 00:00"},    // Thursday 00:00 is the collect end itself
      {6, 18, 12, 0, 10, false, false, "2026-06-15 00:00"},  // Thursday is free
      {6, 19, 0, 0, 10, false, true, "2026-06-15 00:00"},    // Friday
      {6, 21, 23, 59, 10, false, true, "2026-06-15 00:00"},  // Sunday belongs to the week before
      {6, 22, 0, 0, 10, true, false, "2026-06-22 00:00"},    // the next Monday rebuilds
      {6, 22, 9, 0, 9, false, false, "2026-06-22 00:00"},    // level 9: nothing
      {6, 26, 9, 0, 9, false, false, "2026-06-22 00:00"},
  };
  for (const auto& c : cases) {
    CheckAt(2026, c.month, c.day, c.hour, c.minute, c.level);
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour));
    EXPECT_EQ(lc->IsInCollectEvent, c.collect);
    EXPECT_EQ(lc->IsInAchievementEvent, c.achievement);
    EXPECT_EQ(Date(lc->CollectStartTime), c.collectStart);
    EXPECT_FALSE(lc->IsInLBEvent || lc->IsInRushEvent) << "level 10 never sees ranking or race";
  }
  // The last row left the calendar on the week of Monday the 22nd: collect ends three days later
  // at Thursday 00:00, and achievement runs from Friday 00:00 to the next Monday 00:00.
  EXPECT_EQ(Date(lc->CollectEndTime), "2026-06-25 00:00");
  EXPECT_EQ(Date(lc->AchievementStartTime), "2026-06-26 00:00");
  EXPECT_EQ(Date(lc->AchievementEndTime), "2026-06-29 00:00");
}

TEST_F(LiveopsTest, CollectThemeByWeekOfTheYear) {
  struct Case {
    int month, day;
    int index;
    const char* item;
  } cases[] = {{1, 1, 0, "2001_4_1"},  {1, 7, 0, "2001_4_1"},  {1, 8, 1, "2002_4_1"}, {1, 15, 2, "2003_4_1"},
               {1, 22, 3, "2004_4_1"}, {1, 29, 0, "2001_4_1"}, {2, 4, 0, "2001_4_1"}};
  // 2024-01-01 is a Monday (day 1); the 7th is the Sunday of that week.
  for (const auto& c : cases) {
    // The theme changes with the week and repeats after four: 29 January is day 29, (29 - 1) / 7 =
    // 4 whole weeks, and 4 mod 4 gives index 0 again. Sunday 4 February still counts from that
    // Monday, so it keeps index 0.
    CheckAt(2024, c.month, c.day, 10, 0, 10);
    EXPECT_EQ(lc->CollectIndex, c.index) << c.month << "-" << c.day;
    EXPECT_EQ(lc->CollectItem, c.item) << c.month << "-" << c.day;
  }
}

TEST_F(LiveopsTest, CollectOddsFollowTheTheme) {
  lc->EventCollectConfig.SpawnPercent = 6;
  lc->EventCollectConfig.MergePercent = 8;
  CheckAt(2024, 1, 8, 10, 0, 10);  // index 1: producer taps
  EXPECT_FLOAT_EQ(lc->CollectSpawnPercent, 6);
  EXPECT_FLOAT_EQ(lc->CollectMergePercent, 0) << "the other odds keep their value";
  // No check runs between the 8th and the 15th, so the spawn odds set a week earlier are still 6
  // here: a theme writes its own odds and leaves the other alone.
  CheckAt(2024, 1, 15, 10, 0, 10);  // index 2: merges
  EXPECT_FLOAT_EQ(lc->CollectMergePercent, 8);
  EXPECT_FLOAT_EQ(lc->CollectSpawnPercent, 6);
  // Leaving the event is what clears both odds, including the one the current theme did not set.
  CheckAt(2024, 1, 18, 10, 0, 10);  // Thursday: no event, both 0
  EXPECT_FLOAT_EQ(lc->CollectMergePercent, 0);
  EXPECT_FLOAT_EQ(lc->CollectSpawnPercent, 0);
}

TEST_F(LiveopsTest, UtcWindowsAreBuiltOnTheUtcDate) {
  // Monday 05:00 at UTC+9 is Sunday 20:00 UTC: the local week is the new one, the UTC week
  // the one before, whose ranking runs Thursday to Monday.
  hw.wall().SetOffset(9 * 3600);
  world().GetCatalogue();
  // The offset must be in place first, since the date given here is read as local time.
  CheckAt(2026, 6, 22, 5, 0, 11);
  EXPECT_EQ(Date(lc->CollectStartTime), "2026-06-22 00:00");
  // The race runs Tuesday to Thursday and the ranking Thursday to Monday of the UTC week of the
  // 15th, while collect already starts on the 22nd.
  EXPECT_EQ(Date(lc->RushStartTime), "2026-06-16 00:00");
  EXPECT_EQ(Date(lc->RushEndTime), "2026-06-18 00:00");
  EXPECT_EQ(Date(lc->LBStartTime), "2026-06-18 00:00");
  EXPECT_EQ(Date(lc->LBEndTime), "2026-06-22 00:00");
  EXPECT_TRUE(lc->IsInCollectEvent);
  EXPECT_TRUE(lc->IsInLBEvent) << "the bridge starts with a ranking event assumed";
  EXPECT_FALSE(lc->IsInRushEvent);
  // At Sunday 20:00 UTC the ranking window has four hours left, so the bridge's flag is the one
  // thing that ends the event here.
  api->HasEventRanking = false;
  lc->CheckEvent();
  EXPECT_FALSE(lc->IsInLBEvent);
}

TEST_F(LiveopsTest, TeasersInTheDayBeforeTheStartOnTheServerClock) {
  CheckAt(2026, 6, 15, 12, 0, 11);
  api->DiffTime = 600;  // the server runs ten minutes ahead
  // The start is turned into Unix seconds, the scale that the wall clock is set in below.
  const double lbStartUnix = LiveopsController::UtcStamp(lc->LBStartTime) + ToolHelper::kStampOrigin;
  struct Case {
    double beforeStart;  // seconds before the start, on the server's clock
    bool teased;
  } cases[] = {{23 * 3600.0, true}, {86400, false}, {86400 - 1, true}, {0, false}, {-60, false}, {1, true}};
  for (const auto& c : cases) {
    // The server clock reads wall time plus 600, so taking 600 off puts the server exactly
    // beforeStart seconds ahead of the start. The teaser range is open at both ends: 86399 and 1
    // second are teased, 86400 and 0 are not.
    hw.wall().Set(lbStartUnix - c.beforeStart - 600);
    EXPECT_EQ(lc->IsPreLeaderboard(), c.teased) << c.beforeStart;
  }
  Data().Level = 10;
  // One hour before the start would be teased at level 11, which leaves the level as the reason
  // for the refusal; the next check does the same for the ranking switch.
  hw.wall().Set(lbStartUnix - 3600 - 600);
  EXPECT_FALSE(lc->IsPreLeaderboard()) << "level 10 sees no teaser";
  Data().Level = 11;
  lc->liveopsConfig.Ranking = false;
  EXPECT_FALSE(lc->IsPreLeaderboard());
}

TEST_F(LiveopsTest, ClockSetBackResetsCollectAndAchievementProgress) {
  CheckAt(2026, 6, 15, 12, 0, 10);
  Live().CollectPoint = 40;
  Live().CollectThreshold = 2;
  Live().AchievementPoint = 70;
  // This check at an unchanged time shows that checking alone does not wipe anything, and it
  // records the time that the next one is compared with.
  lc->CheckEvent();
  ASSERT_EQ(Live().CollectPoint, 40);
  // Monday 11:00 is still inside the collect window, so the wipe comes from the clock running
  // backwards and not from an ended event.
  hw.wall().Advance(-3600);
  lc->CheckEvent();
  EXPECT_EQ(Live().CollectPoint, 0);
  EXPECT_EQ(Live().CollectThreshold, 0);
  EXPECT_EQ(Live().AchievementPoint, 0);
}

// The clock read back at the next start: a correction of a few minutes keeps the week's
// progress; a real jump back (one, or small ones adding up to one) still wipes it.
TEST_F(LiveopsTest, AClockCorrectionOfAFewMinutesKeepsTheWeeksProgressAcrossARestart) {
  // One step of 300 seconds is forgiven and one of 3600 is not. Three steps of 400 add up to 1200
  // and are wiped too, so a player cannot creep back in small steps.
  struct Case {
    double back;  // seconds the clock reads earlier at each restart
    int restarts;
    bool kept;
  } cases[] = {{0.5, 1, true}, {90, 1, true}, {300, 1, true}, {3600, 1, false}, {400, 3, false}};
  int hour = 9;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.back) + " s x" + std::to_string(c.restarts));
    // The hour grows with each case, so the next start lies ahead of where the previous case left
    // the clock and does not itself count as a jump back.
    CheckAt(2026, 6, 16, hour++, 0, 10);  // Tuesday: both progresses are kept inside their windows
    Live().CollectPoint = 40;
    Live().CollectThreshold = 2;
    Live().AchievementPoint = 70;
    lc->CheckEvent();
    // The progress has to be on disk before the restart, because the rebuilt objects know only
    // what they load.
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    for (int i = 0; i < c.restarts; ++i) {
      hw.Restart(-c.back);
      Build();  // the load runs the hub's check
      // Saving after each load carries the recorded time into the next round, which is what lets
      // small steps add up.
      ASSERT_TRUE(dc->SaveDataAndWait(false));
    }
    EXPECT_EQ(Live().CollectPoint, c.kept ? 40 : 0);
    EXPECT_EQ(Live().CollectThreshold, c.kept ? 2 : 0);
    EXPECT_EQ(Live().AchievementPoint, c.kept ? 70 : 0);
  }
}

TEST_F(LiveopsTest, RepeatedLocalHourOrAWestwardTripKeepsProgress) {
  // Summer time UTC+2; at 03:00 local the clocks go back to 02:00 (UTC+1).
  hw.wall().SetOffset(2 * 3600);
  CheckAt(2026, 10, 19, 2, 50, 10);  // a Monday, collect running
  ASSERT_TRUE(lc->IsInCollectEvent);
  Live().CollectPoint = 40;
  Live().CollectThreshold = 2;
  const double localBefore = Live().TimeStamp;
  // Twenty minutes pass, from 02:50 to 03:10, and the offset change then makes it 02:10: local
  // time falls by 40 minutes while real time has moved forward.
  hw.wall().Advance(20 * 60);
  hw.wall().SetOffset(3600);  // now 02:10 local again
  lc->CheckEvent();
  // Proves that the check stored the lower local time and still kept the points, so a lower local
  // stamp alone is no reason for a reset.
  EXPECT_LT(Live().TimeStamp, localBefore) << "the local stamp did go back";
  EXPECT_EQ(Live().CollectPoint, 40);
  EXPECT_EQ(Live().CollectThreshold, 2);

  // A trip three zones west: the local clock reads three hours earlier.
  hw.wall().Advance(60);
  // 02:11 on Monday at UTC+1 becomes 23:11 on Sunday at UTC-2. That is before the collect event's
  // own local start, and the points must survive even so.
  hw.wall().SetOffset(-2 * 3600);
  lc->CheckEvent();
  EXPECT_EQ(Live().CollectPoint, 40);
}

TEST_F(LiveopsTest, ProgressOfAnEndedWindowIsWiped) {
  CheckAt(2026, 6, 15, 12, 0, 10);
  Live().CollectPoint = 25;
  // One token lies in the inventory and one on the board, since the end of the event has to clear
  // both places.
  Data().IIDInInventory.push_back(std::make_shared<IngameItemData>("2004_4_2", Point(999, 999)));
  Data().IIDOnBoard.push_back(std::make_shared<IngameItemData>("2004_4_1", Point(3, 3)));
  CheckAt(2026, 6, 17, 12, 0, 10);
  EXPECT_EQ(Live().CollectPoint, 25) << "inside the window";
  // One minute past Thursday 00:00 the window is over, so the same kind of check that kept 25
  // points a day earlier now wipes them.
  CheckAt(2026, 6, 18, 0, 1, 10);
  EXPECT_EQ(Live().CollectPoint, 0);
  EXPECT_TRUE(Data().IIDInInventory.empty());
  for (const auto& item : Data().IIDOnBoard) EXPECT_NE(item->ID, "2004_4_1") << "the tokens leave both boards";
  // The save carries the end of the window its progress belongs to, and after the wipe it agrees
  // with the controller's calendar.
  EXPECT_DOUBLE_EQ(Live().CollectEndTime, ToolHelper::ConvertToUnixTime(lc->CollectEndTime));
}

TEST_F(LiveopsTest, MidnightRebuildKeepsTheBackendWindow) {
  CheckAt(2026, 6, 15, 22, 0, 11);
  // The bridge reports a ranking running from now for two days.
  const auto nowUtc = engine::Wall::UtcNow();
  // Monday 22:00 plus two days gives Wednesday 22:00, a window that the default Thursday to Monday
  // ranking does not overlap.
  const auto end = engine::DateTime::FromSeconds(engine::Wall::UnixNow() + 2 * 86400);
  lc->LBStartTime = nowUtc;
  lc->LBEndTime = end;
  lc->CheckEvent();
  ASSERT_TRUE(lc->IsInLBEvent);
  // If the midnight rebuild put the defaults back, the ranking would not start before Thursday and
  // the event would drop out on Tuesday.
  CheckAt(2026, 6, 16, 0, 30, 11);  // a new local day rebuilds the calendar
  EXPECT_EQ(lc->LBStartTime, nowUtc);
  EXPECT_EQ(lc->LBEndTime, end);
  EXPECT_TRUE(lc->IsInLBEvent) << "a Tuesday inside the backend's window";
  CheckAt(2026, 6, 18, 1, 0, 11);  // past the backend's end: the defaults come back
  EXPECT_EQ(Date(lc->LBStartTime), "2026-06-18 00:00");
  EXPECT_EQ(Date(lc->LBEndTime), "2026-06-22 00:00");
}

TEST_F(LiveopsTest, ForcedEventsOnlyForTesters) {
  Prefs::SetString("CheatEventCollect", "true");
  Prefs::SetString("CheatEventAchievement", "true");
  // Neither the weekday nor level 1 allows an event, so the preferences would show through here if
  // they worked without the tester flag.
  CheckAt(2026, 6, 18, 12, 0, 1);  // Thursday, level 1
  EXPECT_FALSE(lc->IsInCollectEvent);
  EXPECT_FALSE(lc->IsInAchievementEvent);
  api->isTester = true;
  lc->CheckEvent();
  EXPECT_TRUE(lc->IsInCollectEvent);
  EXPECT_TRUE(lc->IsInAchievementEvent);
  Live().CollectPoint = 12;
  // Two hours back is well beyond the jump that wipes ordinary progress.
  hw.wall().Advance(-7200);
  lc->CheckEvent();
  EXPECT_EQ(Live().CollectPoint, 12) << "the forced event is never reset by the calendar";
}

TEST_F(LiveopsTest, TesterDayShiftMovesTheLocalWindows) {
  // The shift is set before the windows are built. Collect moves from the 15th to the 18th to the
  // 12th to the 15th, and achievement from the 19th to the 22nd to the 16th to the 19th, which
  // puts Wednesday the 17th inside achievement.
  api->CheatDay = -3;
  CheckAt(2026, 6, 17, 12, 0, 10);  // Wednesday
  EXPECT_EQ(Date(lc->CollectStartTime), "2026-06-12 00:00");
  EXPECT_FALSE(lc->IsInCollectEvent);
  EXPECT_TRUE(lc->IsInAchievementEvent) << "Tuesday to Friday 00:00";
  EXPECT_EQ(Date(lc->LBStartTime), "2026-06-18 00:00") << "ranking and race stay";
}

TEST_F(LiveopsTest, DiceZoneTurnoverPaysEnergyAndWaitsWhileTheBoardIsUp) {
  // An empty scene is enough, because the turnover depends on whether this scene is loaded and not
  // on what it holds.
  world().GetCatalogue().RegisterScene(LiveopsController::Event1001Scene, [](engine::Scene&) {});
  // The rows fit one energy per 100 points, held between 10 and 500: 0 points still pay 10, 2500
  // pay 25, and 73000 would give 730 but stop at 500.
  struct Case {
    int points, energy;
  } cases[] = {{0, 10}, {2500, 25}, {73000, 500}};
  for (const auto& c : cases) {
    Data().LiveopsData.Event1001.Point = c.points;
    // An end time of 0 lies in the past, so the check inside CheckAt closes the zone at once.
    Data().LiveopsData.Event1001.EndTime = 0;
    const int zone = Data().LiveopsData.Event1001.Zone;
    // Starting from zero makes the balance read below equal to the payout.
    dc->SetEnergy(0);
    CheckAt(2026, 6, 15, 12, 0, 8);
    EXPECT_EQ(Data().LiveopsData.Event1001.Zone, zone + 1);
    EXPECT_EQ(dc->Energy(), c.energy) << c.points;
    auto earns = AnalyticsEventsNamed("earn_virtual_currency");
    ASSERT_FALSE(earns.empty()) << "the zone's energy is logged as earned";
    EXPECT_EQ(earns.back()["params"]["item_name"], "energy_earn_event_1001_zone_end");
    EXPECT_EQ(earns.back()["params"]["value"], c.energy);
    EXPECT_EQ(earns.back()["params"]["virtual_currency_name"], "energy");
    // The closed zone's points are copied aside before the save is reset to 0, so the final score
    // can still be read after the turnover.
    EXPECT_EQ(lc->event1001EndPoint, c.points);
    EXPECT_EQ(Data().LiveopsData.Event1001.Point, 0);
    EXPECT_DOUBLE_EQ(Data().LiveopsData.Event1001.EndTime, ToolHelper::ConvertToUnixTimeNow() + 6 * 86400.0);
    EXPECT_TRUE(lc->IsInEvent1001);
  }
  // The board scene is up when the zone ends: the turnover waits for the player to leave it.
  auto* board = world().LoadSceneNow(LiveopsController::Event1001Scene);
  ASSERT_NE(board, nullptr);
  Data().LiveopsData.Event1001.EndTime = 0;
  const int zone = Data().LiveopsData.Event1001.Zone;
  lc->CheckEvent();
  EXPECT_EQ(Data().LiveopsData.Event1001.Zone, zone);
  world().UnloadSceneAsync(LiveopsController::Event1001Scene);
  // The unload is asynchronous, so the scene needs these steps to go before the next check can
  // turn the zone over.
  hw.Step(2);
  lc->CheckEvent();
  EXPECT_EQ(Data().LiveopsData.Event1001.Zone, zone + 1);

  // Zone 5 -> 6 ends the event; no turnover after it.
  Data().LiveopsData.Event1001.Zone = 5;
  Data().LiveopsData.Event1001.EndTime = 0;
  lc->CheckEvent();
  EXPECT_EQ(Data().LiveopsData.Event1001.Zone, 6);
  EXPECT_TRUE(lc->IsEndEvent1001());
  EXPECT_FALSE(lc->IsInEvent1001);
  // The end time is forced into the past once more to show that zone 6 is final and never becomes
  // 7.
  Data().LiveopsData.Event1001.EndTime = 0;
  lc->CheckEvent();
  EXPECT_EQ(Data().LiveopsData.Event1001.Zone, 6);
}

TEST_F(LiveopsTest, AZoneLastsTheMultipliedSixDaysButNeverLessThanOne) {
  world().GetCatalogue().RegisterScene(LiveopsController::Event1001Scene, [](engine::Scene&) {});
  struct Case {
    float multiplier;
    int days;
  } cases[] = {{1.f, 6}, {0.5f, 3}, {0.16f, 1}, {0.1f, 1}, {0.f, 1}, {2.f, 12}};
  // Six days are multiplied and cut to whole days with a floor of one: 0.5 gives 3, while 0.16
  // gives 0.96 and 0 gives none, and both become 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplier);
    dc->MultiplierConfig.Event_1001_EndTime = c.multiplier;
    Data().LiveopsData.Event1001.Zone = 0;  // the event starts
    Data().LiveopsData.Event1001.EndTime = 0;
    CheckAt(2026, 6, 15, 12, 0, 8);
    EXPECT_EQ(Data().LiveopsData.Event1001.Zone, 1);
    EXPECT_DOUBLE_EQ(Data().LiveopsData.Event1001.EndTime, ToolHelper::ConvertToUnixTimeNow() + c.days * 86400.0);
    // A zone of no length would already be over at this same instant and turn again; the one-day
    // floor prevents that.
    lc->CheckEvent();
    EXPECT_EQ(Data().LiveopsData.Event1001.Zone, 1) << "the new zone runs";
  }
}

TEST_F(LiveopsTest, ShippedTablesLoadAndBadRowsAreDropped) {
  // The shipped tables, read at the data load.
  EXPECT_EQ(lc->EventAchievementConfig.Missions.size(), 8u);
  EXPECT_GE(lc->EventCollectConfig.RewardThresholds.size(), 5u);
  EXPECT_TRUE(lc->liveopsConfig.Ranking && lc->liveopsConfig.Collect);

  // Switches that the text does not mention stay on, so a remote table can name just the event it
  // turns off.
  auto sw = LiveopsTables::ParseSwitches(R"({"Rush":false})");
  ASSERT_TRUE(sw);
  EXPECT_TRUE(sw->Ranking && sw->Collect && sw->Achievement);
  EXPECT_FALSE(sw->Rush);
  EXPECT_FALSE(LiveopsTables::ParseSwitches("not json"));

  auto a = LiveopsTables::ParseAchievement(R"({"Missions":[{"ID":1,"Count":5,"Reward":10},{"ID":1,"Count":9,"Reward":1},
      {"ID":9,"Count":1,"Reward":1},{"ID":2,"Count":0,"Reward":4}],
      "RewardThresholds":[{"Point":10,"Rewards":[{"Key":"Coin","Value":"5"}]},{"Point":10,"Rewards":[{"Key":"Gem","Value":"1"}]},
      {"Point":30,"Rewards":[]},{"Point":40,"Rewards":[{"Key":"Gem","Value":"x"},{"Key":"Energy","Value":"3"}]}]})");
  ASSERT_TRUE(a);
  // Mission 2 keeps its row despite a count of 0, so missions 1 and 2 remain; of the two rows for
  // mission 1 the first one wins.
  ASSERT_EQ(a->Missions.size(), 2u) << "a repeated id and an id outside 1..8 are dropped";
  EXPECT_EQ(a->Missions[0].Count, 5);
  // The second threshold at 10 repeats a point value and the one at 30 has no rewards, so both go.
  // The one at 40 loses the Gem whose value is not a number but stays for its Energy.
  ASSERT_EQ(a->RewardThresholds.size(), 2u);
  EXPECT_EQ(a->RewardThresholds[1].Point, 40);
  ASSERT_EQ(a->RewardThresholds[1].Rewards.size(), 1u);
  EXPECT_EQ(a->RewardThresholds[1].Rewards[0].Key, "Energy");
  EXPECT_GE(CountLogs("mission 3 is missing"), 1);

  auto shop = LiveopsTables::ParseShop(R"([{"Zone":1,"Stages":[{"Stage":1,"Items":["1101","Coin"],"Value":[100,50]},
      {"Stage":2,"Items":["1102","Gem","Energy"],"Value":[10,20]}]}])");
  ASSERT_TRUE(shop);
  ASSERT_EQ((*shop)[0].Stages.size(), 1u) << "the stage whose prices do not match its items is dropped";
  // The shop table must be an array at the top level; a single object is refused as a whole.
  EXPECT_FALSE(LiveopsTables::ParseShop(R"({"Zone":1})"));
}

TEST_F(LiveopsTest, TablesFallBackFromRemoteToVariantToLocal) {
  // The hook answers for liveops_config alone, so the other names have to fall through to the next
  // source.
  FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
    return key == "liveops_config" ? R"({"Collect":false})" : "";
  };
  EXPECT_EQ(LiveopsTables::GetText("liveops_config"), R"({"Collect":false})");
  EXPECT_NE(LiveopsTables::GetText("event_collect_config").find("RewardThresholds"), std::string::npos)
      << "the local Liveops/ resource";
  EXPECT_EQ(LiveopsTables::GetText("no_such_table"), "");
  // The tables were already read when the data loaded, so Init has to run again for the remote
  // text to take effect.
  lc->Init();
  EXPECT_FALSE(lc->liveopsConfig.Collect);
  // Monday noon at level 10 normally runs collect, which leaves the remote switch as the reason it
  // is off.
  CheckAt(2026, 6, 15, 12, 0, 10);
  EXPECT_FALSE(lc->IsInCollectEvent);
}

}  // namespace

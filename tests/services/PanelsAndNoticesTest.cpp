/*
 * Exercises the gift-code panel, the scheduling of local notices and the tables read from remote
 * configuration, all in a simulated world with a settable clock. The panel tests feed replies
 * straight into the panel's success and failure handlers and then read balances, queue and
 * analytics. The notice tests set a local time, call the scheduler and read the result back from
 * the notification store, which keeps entries between calls. The remote tests swap the value
 * source or the server values and check which of remote, snapshot or bundled text wins. Because
 * that state is static, test mode and the remote configuration are reset after each test.
 */
#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ResourceHelper.h"
#include "foundation/ToolHelper.h"
#include "platform/LocalNotifications.h"
#include "platform/RemoteConfig.h"
#include "services/APIController.h"
#include "services/GiftCodePanel.h"
#include "services/PushNotificationController.h"
#include "tests/services/CloudFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class GiftCode : public CloudTest {
 protected:
  GiftCodePanel* panel = nullptr;
  void AddBeforeStart() override {
    CloudTest::AddBeforeStart();
    world().CreateObject("ResourceHelper")->AddComponent<ResourceHelper>();
  }
  // Must run before a test touches panel, which is null until then. The step gives the new object
  // a frame before its fields are used.
  void Open() {
    auto* go = world().Instantiate(GiftCodePanel::kTemplate);
    panel = go->GetComponentInChildren<GiftCodePanel>(true);
    hw.Step();
  }
  static Pack Gift(std::vector<KeyValue> items) {
    Pack p;
    p.Items = std::move(items);
    return p;
  }
  // Counts the events whose item_name equals the source, not the amounts paid, so a single gift of
  // 5 gems adds 1 here.
  int Earned(const std::string& source) {
    int n = 0;
    for (auto& e : AnalyticsEventsNamed("earn_virtual_currency")) n += e["params"]["item_name"] == source;
    return n;
  }
};

// The limit is in characters, not bytes: "été" is 3 characters but 5 bytes in UTF-8 and must stay
// unusable, while "été!" has 4 and passes.
TEST_F(GiftCode, TheRedeemButtonWantsMoreThanThreeCharactersCheckedOncePerSecond) {
  Open();
  auto* button = panel->redeemBtn.Get();
  struct Case {
    const char* text;
    bool usable;
  } cases[] = {{"", false}, {"abc", false}, {"abcd", true}, {"été", false}, {"été!", true}};
  for (const auto& c : cases) {
    panel->inputField->SetText(c.text);
    // 1.2 seconds is longer than the one-second check interval, so at least one check sees the new
    // text before the button is read.
    hw.Advance(1.2);
    EXPECT_EQ(button->interactable, c.usable) << c.text;
  }
  // Within the second the button keeps its last state.
  panel->inputField->SetText("ab");
  // The last case left the button usable. "ab" is too short, but a single frame does not reach the
  // next check, so the old state still shows.
  hw.Step();
  EXPECT_TRUE(button->interactable);
}

// The gift mixes plain currencies, item ids with amounts, an unknown id and an amount that is no
// number. The last two must not disturb the payment of the rest.
TEST_F(GiftCode, AGiftPaysCurrenciesItemAmountsAndQueuedItems) {
  Open();
  const int gold = dc->Gold(), gems = dc->Gem(), energy = dc->Energy();
  const size_t queue = Data().ListItemInQueue.size();
  // Cleared first so that the true expected further down can only come from the gift having been
  // handled.
  dc->shouldPostData = false;
  panel->OnRedeemSuccess(Gift({{"Coin", "100"},
                               {"Gem", "5"},
                               {"206_4_3", "2"},
                               {"204_4_2", "1"},
                               {"202_4_2", "1"},
                               {"101_1_1", "3"},
                               {"bad_id", "2"},
                               {"Gem", "x"}}));
  // Gold is 100 from the Coin entry plus 3, gems are 5 from the Gem entry plus 14, and energy
  // rises by 6; the additions come from the item ids. A change to what those ids pay changes these
  // sums.
  EXPECT_EQ(dc->Gold(), gold + 100 + 3);
  EXPECT_EQ(dc->Gem(), gems + 5 + 14);
  EXPECT_EQ(dc->Energy(), energy + 6);
  EXPECT_EQ(Data().ListItemInQueue.size(), queue + 3);
  // These count payments, so they stay small while the balances move by larger amounts: 3 gem
  // events stand behind the 19 gems.
  EXPECT_EQ(Earned("gem_earn_gift"), 3);
  EXPECT_EQ(Earned("coin_earn_gift"), 2);
  EXPECT_EQ(Earned("energy_earn_gift"), 1);
  EXPECT_TRUE(dc->shouldPostData);
  hw.Advance(0.5);
  EXPECT_TRUE(panel == nullptr || !world().FindObjectOfType<GiftCodePanel>());
}

// The text handed to the failure handler must reach the label unchanged, together with the switch
// to the fail state.
TEST_F(GiftCode, ARejectedCodeShowsTheBackendMessage) {
  Open();
  panel->OnRedeemFailed("This giftcode out of quota");
  EXPECT_EQ(panel->stateMachine->CurrentStateName(), "FailState");
  EXPECT_EQ(panel->failMessage->text, "This giftcode out of quota");
}

class Notices : public OwnerTest {
 protected:
  PushNotificationController* push = nullptr;
  void AddBeforeStart() override { push = world().CreateObject("Push")->AddComponent<PushNotificationController>(); }
  platform::LocalNotifications& Notes() { return platform::LocalNotifications::Get(); }
  // Gives the pending notice as local "day hour:minute", or "none" if the id is not scheduled.
  // Month, year and seconds are left out, so two notices a month apart would read the same.
  std::string LocalAt(int id) {
    auto* n = Notes().Find(id);
    if (!n) return "none";
    auto t = engine::Wall::ToLocal(n->fireAtUnix);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d %02d:%02d", t.day, t.hour, t.minute);
    return buf;
  }
};

// Ids 8, 12 and 20 are the daily slots 08:30, 11:55 and 20:30; ids 3, 7 and 15 fire at 20:00 that
// many days later, so 15 June gives the 18th, 22nd and 30th. A slot that has passed, or is due
// this very minute, moves to tomorrow. One that is close ahead is not scheduled at all: 08:30 seen
// from 06:00 and 11:55 seen from 09:00 give "none", while 11:55 seen from 06:00 is kept.
TEST_F(Notices, DailyAndComeBackRemindersFollowTheClock) {
  struct Case {
    int hour, minute;
    std::string at8, at12, at20;
  } cases[] = {
      {6, 0, "none", "15 11:55", "15 20:30"},
      {9, 0, "16 08:30", "none", "15 20:30"},
      {11, 55, "16 08:30", "16 11:55", "15 20:30"},
      {21, 0, "16 08:30", "16 11:55", "16 20:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    // Notices from the previous case would otherwise remain in the store, and an expected "none"
    // would find the old entry.
    for (int id : {8, 12, 20, 3, 7, 15}) push->CancelNotification(id);
    hw.SetLocalTime(2026, 6, 15, c.hour, c.minute);
    push->InitLocalPush();
    EXPECT_EQ(LocalAt(8), c.at8);
    EXPECT_EQ(LocalAt(12), c.at12);
    EXPECT_EQ(LocalAt(20), c.at20);
    EXPECT_EQ(LocalAt(3), "18 20:00");
    EXPECT_EQ(LocalAt(7), "22 20:00");
    EXPECT_EQ(LocalAt(15), "30 20:00");
  }
  EXPECT_EQ(Notes().Find(8)->badgeNumber, 8);
  EXPECT_EQ(Notes().Find(8)->channel, "game_channel0");
  // What would be shown, for a person to read.
  auto file = engine::Files::Read(Notes().FilePath());
  ASSERT_TRUE(file);
  // The last case ran at 21:00 on the 15th, so the 08:30 reminder in the file carries the next
  // day's date.
  EXPECT_NE(file->find("\"deliver_at_local\": \"2026-06-16 08:30:00\""), std::string::npos);
}

// Energy fills at one point per two minutes up to 100. At 21:00 with 95 the missing 5 take 10
// minutes, giving 21:10; with 40 the missing 60 would end at 23:00, which counts as night, so
// nothing is scheduled. In the morning 07:40 is too early and 08:40 is accepted.
TEST_F(Notices, EnergyFullOnlyInDaytime) {
  struct Case {
    int hour, energy;
    std::string at;
  } cases[] = {{21, 40, "none"}, {21, 95, "15 21:10"}, {7, 80, "none"}, {8, 80, "15 08:40"}};
  for (const auto& c : cases) {
    push->CancelNotification(1);
    hw.SetLocalTime(2026, 6, 15, c.hour, 0);
    dc->SetEnergy(c.energy);
    push->ResetNoti_Energy();
    EXPECT_EQ(LocalAt(1), c.at) << c.hour << " " << c.energy;
  }
  // Full energy leaves an earlier notice as it is.
  hw.SetLocalTime(2026, 6, 15, 12, 0);
  // 90 leaves 10 points, or 20 minutes, hence 12:20. The second call at 100 has nothing to wait
  // for and must neither move nor cancel that notice.
  dc->SetEnergy(90);
  push->ResetNoti_Energy();
  dc->SetEnergy(100);
  push->ResetNoti_Energy();
  EXPECT_EQ(LocalAt(1), "15 12:20");
  EXPECT_EQ(Notes().Find(1)->channel, "reminder_channel1");
}

// Three stages are told apart: the channels exist after one frame, isInit turns true within a
// further 0.6 seconds, and the reminders follow about seven seconds later. Id 3 serves as the sign
// of scheduling because InitLocalPush sets it at whatever hour it runs.
TEST_F(Notices, TheChannelsAreReadyAtOnceAndTheFirstScheduleAfterSevenSeconds) {
  hw.Step();
  ASSERT_EQ(Notes().Channels().size(), 3u);
  EXPECT_EQ(Notes().Channels()[0].id, "game_channel0");
  EXPECT_EQ(Notes().Channels()[1].id, "news_channel2");
  EXPECT_EQ(Notes().Channels()[2].id, "reminder_channel1");
  EXPECT_EQ(Notes().Channels()[2].vibrationPattern, (std::vector<int>{0, 100}));
  EXPECT_FALSE(push->isInit);
  hw.Advance(0.6);
  EXPECT_TRUE(push->isInit);
  EXPECT_EQ(Notes().Find(3), nullptr);
  hw.Advance(7);
  EXPECT_NE(Notes().Find(3), nullptr);
}

// The recharged notice fires when the producer is full: stamp + full recharge time.
TEST_F(Notices, TheRechargedNoticeCountsTimeAlreadyRecharged) {
  std::shared_ptr<IngameItemData> producer;
  std::shared_ptr<const ItemDataBase> row;
  // Takes the first board record whose row is of type 2 and has both a stack and a recharge time
  // above zero; with either at zero the full time computed below would be 0.
  for (auto& rec : Data().IIDOnBoard) {
    auto r = rec ? dc->GetItemDataBase(rec->ID) : nullptr;
    if (r && r->ItemType == 2 && r->MaxStack > 0 && r->StackRecharge > 0) {
      producer = rec;
      row = r;
      break;
    }
  }
  if (!producer) GTEST_SKIP() << "the first board has no recharging producer";
  // The other records lose their time stamps so that notice 9 depends on the chosen producer
  // alone.
  for (auto& rec : Data().IIDOnBoard)
    if (rec && rec != producer) rec->DropItemTimeStamp = 0;
  // With a stack of 10 and 60 seconds per piece, full is 600. A stamp set 300 seconds back leaves
  // 300 to go, whereas ignoring the elapsed half would give 600. The one-second tolerance covers
  // time passing between the calls.
  const double full = static_cast<double>(row->MaxStack) * row->StackRecharge;
  producer->CurrentItemCandrop = 0;
  producer->DropItemTimeStamp = ToolHelper::ConvertToUnixTimeNow() - full / 2;
  push->ReSetNoti_ItemRecharged();
  auto* n = Notes().Find(9);
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(n->fireAtUnix - engine::Wall::UnixNow(), full / 2, 1);
  EXPECT_EQ(n->channel, "news_channel2");
}

class RemoteTables : public OwnerTest {
 protected:
  // IsTestMode is static and would otherwise stay on for whichever test runs next, even when a
  // test stops early.
  void TearDown() override {
    OwnerTest::TearDown();
    FirebaseServiceController::IsTestMode = false;
    platform::RemoteConfig::Reset();
  }
};

TEST_F(RemoteTables, LiveopsTablesFallBackToTheirPrefixedIds) {
  std::map<std::string, std::string> remote;
  // A key missing from the map gives an empty string, which the getters treat as no remote value.
  FirebaseServiceController::RemoteValueSource = [&](const std::string& k) {
    auto it = remote.find(k);
    return it == remote.end() ? std::string() : it->second;
  };
  const std::string local = engine::Resources::LoadText("Liveops/liveops_config").value_or("");
  EXPECT_EQ(FirebaseServiceController::GetLiveopsConfig(), local);
  remote["liveops_config"] = "[1]";
  EXPECT_EQ(FirebaseServiceController::GetLiveopsConfig(), "[1]");
  // The resource path and the remote key differ: the path has the Liveops/ prefix and the key does
  // not, so this entry must be ignored and the bundled text returned.
  remote["Liveops/event_collect_config"] = "[2]";  // not the remote key
  EXPECT_EQ(FirebaseServiceController::GetEventCollectConfig(),
            engine::Resources::LoadText("Liveops/event_collect_config").value_or(""));
  // Only the exact text "1" switches the feature on; "true" and "1 " with a trailing space count
  // as off. Test mode must not alter the answer, so each value is read in both modes.
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"", false}, {"0", false}, {"true", false}, {"1 ", false}};
  for (const auto& c : cases) {
    remote["EnableGiftCodeIOS"] = c.value;
    EXPECT_EQ(FirebaseServiceController::GetEnableGiftCodeIOS(), c.on) << c.value;
    FirebaseServiceController::IsTestMode = true;
    EXPECT_EQ(FirebaseServiceController::GetEnableGiftCodeIOS(), c.on) << c.value;
    FirebaseServiceController::IsTestMode = false;
  }
}

TEST_F(RemoteTables, TestModeNeverReadsTheRemoteVariantList) {
  std::vector<std::string> asked;
  FirebaseServiceController::RemoteValueSource = [&](const std::string& k) {
    asked.push_back(k);
    return std::string();
  };
  // Emptied first so that the absence of requests cannot be explained by tables already held from
  // earlier reads.
  FirebaseServiceController::ClearCache();
  FirebaseServiceController::IsTestMode = true;
  FirebaseServiceController::GetItemData();
  FirebaseServiceController::GetLiveopsConfig();
  EXPECT_TRUE(asked.empty());
}

// Every table of a run comes from the configuration active when the load began.
TEST_F(RemoteTables, TablesOfOneRunComeFromOneConfigurationVersion) {
  // With no override in place, the getters read through platform::RemoteConfig, which the steps
  // below fill, fetch and activate.
  FirebaseServiceController::RemoteValueSource = nullptr;
  platform::RemoteConfig::serverValues = std::map<std::string, std::string>{{"Info_Max_Level", "[\"v1\"]"}};
  platform::RemoteConfig::FetchAsync(0, nullptr);
  platform::RemoteConfig::ActivateAsync();
  FirebaseServiceController::TakeRemoteSnapshot();
  EXPECT_EQ(FirebaseServiceController::GetInfoMaxLevel(), "[\"v1\"]");
  platform::RemoteConfig::serverValues = std::map<std::string, std::string>{{"Info_Max_Level", "[\"v2\"]"},
                                                                           {"Level_Data", "[\"v2\"]"}};
  platform::RemoteConfig::FetchAsync(0, nullptr);
  platform::RemoteConfig::ActivateAsync();
  // The platform already serves v2, yet the getters stay with the snapshot. Level_Data was not
  // part of that snapshot, so it falls back to the bundled text instead of mixing v2 into a run
  // that began with v1.
  EXPECT_EQ(platform::RemoteConfig::GetString("Level_Data"), "[\"v2\"]");
  EXPECT_EQ(FirebaseServiceController::GetInfoMaxLevel(), "[\"v1\"]");
  EXPECT_EQ(FirebaseServiceController::GetLevelData(), *engine::Resources::LoadText("Level_Data"));
}

// The load waits for the activation of the fetched values, up to a time-out.
TEST_F(RemoteTables, TheLoadWaitsForTheActivation) {
  // An activation after 1.5 seconds releases the load at that moment; a delay of 3 comes too late
  // and -1 gives no activation in time, so both end at the time-out. With no delay the load is
  // expected at 2 seconds.
  struct Case {
    double activate;
    double loadsAt;
  } cases[] = {{0, 2}, {1.5, 1.5}, {3, FirebaseServiceController::kActivationTimeout}, {-1, FirebaseServiceController::kActivationTimeout}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.activate);
    // Each case needs a fresh world, and the delay has to be set before the component is created
    // and starts its wait.
    Restart();
    platform::RemoteConfig::activateDelaySeconds = c.activate;
    auto* fs = world().CreateObject("Services")->AddComponent<FirebaseServiceController>();
    double t = 0;
    // The 8-second cap ends the loop if the load never happens, and the check on isLoadedGame then
    // fails. Steps of 0.1 make t coarse, hence the tolerance of 0.15.
    while (!fs->isLoadedGame && t < 8) {
      hw.Advance(0.1);
      t += 0.1;
    }
    EXPECT_TRUE(fs->isLoadedGame);
    EXPECT_NEAR(t, c.loadsAt, 0.15);
  }
}

}  // namespace

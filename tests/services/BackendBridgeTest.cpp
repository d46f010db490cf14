/*
 * Runs the bridge against scripted backend replies in a world that has no data owner, from the
 * configuration fetch and login to analytics, offsets and gift codes. The fixture creates the core
 * before the bridge. Tests that need the network set up replies, call Init and pump the world
 * until a state or request count is reached. Tests of analytics read the core's request queue, so
 * they empty it before the calls they measure.
 */
#include "services/APIController.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The bridge on a loopback backend: a real core on "VeskObject" and the bridge beside it.
class BridgeTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  APIController* api = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    engine::Prefs::SetString("CountryCode", "NL");
    core = MakeCore();
    api = world().CreateObject("APIController")->AddComponent<APIController>();
  }
  // The data field is a JSON string that holds JSON text, not a nested object, so the bridge has
  // to parse the reply and then parse data. Call this before Init, which starts the fetch.
  void ServeConfig(int environment, const std::string& dataJson) {
    engine::OrderedJson reply{{"environment", environment}, {"data", dataJson}, {"enableLogError", false}};
    backend.Reply("GET", "/api/config", {200, reply.dump()});
  }
  // Removes the events it returns, so a second call sees just what was queued since the first.
  std::vector<EventItem> Drain() {
    std::vector<EventItem> out;
    while (auto e = core->requestQueue.TryDequeue()) out.push_back(*e);
    return out;
  }
  // Returns the first parameter with that name. The marker text keeps a missing parameter apart
  // from one that is present but empty.
  static std::string Param(const EventItem& e, const std::string& name) {
    for (auto& p : e.parameters)
      if (p.name == name) return p.value;
    return "<absent>";
  }
};

}  // namespace

TEST_F(BridgeTest, StartFetchesTheConfigurationSetsTheEnvironmentAndLogsIn) {
  ServeConfig(1, R"({"CheatDay":3})");
  api->Init();  // the data load's Init: a login watch
  // Login completes over several pumped steps. The checks below read state that exists after it,
  // so a timeout ends the test here.
  ASSERT_TRUE(Pump([&] { return api->SawLogin(); }));
  EXPECT_EQ(backend.CountTo("/api/config"), 1);
  EXPECT_GE(backend.CountTo("/api/auth/sdk/login"), 1);
  EXPECT_EQ(api->environment, Environment::Development);
  EXPECT_EQ(core->GetEnvironment(), Environment::Development);
  EXPECT_TRUE(api->IsTester());
  EXPECT_EQ(api->CheatDay, 3);
  EXPECT_TRUE(core->IsLoggedIn());
  ASSERT_TRUE(PumpRequests("/api/time/utctime", 1)) << "the watch went on to the server time";
  EXPECT_FALSE(logs.Any("tok-1")) << "the session token is never logged";
  EXPECT_EQ(logs.Count("", engine::LogLevel::Error), 0);
}

TEST_F(BridgeTest, TesterFlagAndDayShiftFollowTheReply) {
  struct Case {
    int environment;
    std::string data;
    bool tester;
    int cheatDay;
  };
  // The first row has a valid day shift but environment 0, so the shift stays 0 and the tester
  // flag is off. The other rows are testers whose data is not JSON, is empty or lacks the key: the
  // shift is 0, yet the tester flag still holds.
  for (const Case& c : std::vector<Case>{{0, R"({"CheatDay":3})", false, 0},
                                         {1, "not json", true, 0},
                                         {1, "", true, 0},
                                         {1, "{}", true, 0}}) {
    ConfigResponse reply;
    reply.environment = static_cast<Environment>(c.environment);
    reply.data = c.data;
    // A new controller for each row keeps a flag or shift set by an earlier row from passing as
    // this row's result.
    auto* probe = world().CreateObject("Probe")->AddComponent<APIController>();
    probe->OnConfig(reply);
    EXPECT_EQ(probe->IsTester(), c.tester) << c.data;
    EXPECT_EQ(probe->CheatDay, c.cheatDay) << c.data;
    EXPECT_EQ(core->GetEnvironment(), reply.environment);
    world().Destroy(probe->gameObject());
    hw.Step();
  }
}

TEST_F(BridgeTest, FailedConfigurationStillStartsTheSdkInProduction) {
  backend.Reply("GET", "/api/config", {500, ""});
  // The core starts in Development, so the Production expected on the bridge cannot be a value
  // taken over from the core.
  core->SetEnvironment(Environment::Development);
  api->Init();
  ASSERT_TRUE(Pump([&] { return api->SawLogin(); }));
  EXPECT_EQ(api->environment, Environment::Production);
  EXPECT_FALSE(api->IsTester());
}

TEST_F(BridgeTest, OfflineTheGameGoesOnWithoutRequests) {
  web().SetReachable(false);
  api->Init();
  // Gives the login watch many steps in which it could send something, so the zero counts below
  // mean more than that it had no time to run.
  hw.Step(120);
  EXPECT_FALSE(api->SawLogin());
  EXPECT_FALSE(core->IsLoggedIn());
  EXPECT_EQ(api->environment, Environment::Production);
  EXPECT_EQ(backend.CountTo("/api/config"), 0);
  EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 0);
  // Wrappers and event calls queue or log only; nothing is thrown or sent.
  APIController::TrackingFunnel(1, "lv0_open_game");
  api->GetListEventRanking(true);
  api->PostScore(5);
  hw.Step(10);
  // This counts requests to every path since the test began, so it covers the wrappers as well as
  // Init.
  EXPECT_EQ(backend.Requests().size(), 0u);
}

TEST_F(BridgeTest, EveryInitStartsANewLoginWatch) {
  api->Init();
  api->Init();
  hw.Step();
  // The second Init adds a watch and does not replace the first, so two calls leave two.
  EXPECT_EQ(api->LoginWatches(), 2);
  EXPECT_TRUE(api->HasEventRanking);
  EXPECT_TRUE(api->HasEventRush);
  EXPECT_EQ(api->eventTimeStamp, -100000);
}

TEST_F(BridgeTest, ServerTimeOffsetTreatsADeviceUpToTenMinutesAheadAsExact) {
  double now = engine::Wall::UnixNow();
  struct Case {
    double serverMinusDevice;
    int64_t diff;
  };
  // A difference above -600 and up to 0 is treated as no difference: -599 gives 0. At -600 and
  // beyond it is kept, as is a server that is ahead: -600 gives -600 and 30 gives 30.
  for (const Case& c : std::vector<Case>{{-300, 0}, {-599, 0}, {-0.5, 0}, {-600, -600}, {30, 30}, {0, 0}, {-1, 0},
                                         {-3600, -3600}}) {
    // No row expects 77, so a call that leaves the field untouched fails.
    api->DiffTime = 77;
    api->ApplyServerTime(now + c.serverMinusDevice);
    EXPECT_EQ(api->DiffTime, c.diff) << c.serverMinusDevice;
  }
}

TEST_F(BridgeTest, RewardIndexOfAPlace) {
  // Places 4 and 10 share index 4. Place 11 is the first with index 5, and 25 still has it.
  for (auto [top, index] : std::vector<std::pair<int, int>>{{1, 1}, {4, 4}, {10, 4}, {11, 5}, {25, 5}})
    EXPECT_EQ(api->GetRewardIndex(top), index) << top;
}

TEST_F(BridgeTest, AnalyticsWrappersQueueTheSdkEvents) {
  // The exact count of 7 and the fixed positions below hold only if no startup event is left in
  // the queue.
  QuietCore(this, core, hw);
  Drain();
  APIController::TrackingFunnel(24, "lv2_task1");
  APIController::TrackTask("0_2_1", TaskQuestStatus::candone);
  APIController::TrackingLevel(3);
  APIController::TrackingAdsShow("Ad_Gem");
  APIController::TrackingAdsClick("Ad_Gem");
  APIController::LogResourceSpend("gem", "gem_spend_shop", 25);
  APIController::TrackInApp("pack_1", -1);
  auto events = Drain();
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].eventName, "funnel_log");
  EXPECT_EQ(Param(events[0], "funnelName"), "funnel");
  EXPECT_EQ(Param(events[0], "actionName"), "lv2_task1");
  EXPECT_EQ(events[1].eventName, "task_quest_log");
  EXPECT_EQ(Param(events[1], "taskName"), "0_2_1");
  EXPECT_EQ(Param(events[1], "targetLevel"), "0") << "no data owner: level 0";
  EXPECT_EQ(events[2].eventName, "level_log");
  EXPECT_EQ(Param(events[2], "currentLevel"), "3");
  EXPECT_EQ(events[3].eventName, "ads_log");
  EXPECT_EQ(Param(events[3], "adWhere"), "Ad_Gem");
  EXPECT_EQ(Param(events[3], "adType"), "2");
  EXPECT_NE(Param(events[3], "actionType"), Param(events[4], "actionType")) << "show and click differ";
  EXPECT_EQ(events[5].eventName, "resource_log");
  EXPECT_EQ(Param(events[5], "flowType"), "2");
  EXPECT_EQ(Param(events[5], "sourceDetail"), "gem_spend_shop");
  EXPECT_EQ(events[6].eventName, "iap_progress");
  EXPECT_EQ(Param(events[6], "orderId"), "pack_1");
  EXPECT_EQ(Param(events[6], "status"), "-1");
}

TEST_F(BridgeTest, DiceCountersNeedARunningZoneAndAKnownName) {
  QuietCore(this, core, hw);
  Drain();
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Gem_spend, 5);
  // The two calls are refused for different reasons. A known name without a running zone is
  // dropped without this warning, while the unknown name logs it, hence a count of exactly 1.
  APIController::CounterLogEvent1001("no_such_counter", 1);
  EXPECT_TRUE(Drain().empty()) << "no data owner, no zone: nothing is logged";
  EXPECT_EQ(logs.Count("unknown dice-board counter", engine::LogLevel::Warning), 1);
}

TEST_F(BridgeTest, GiftCodesFailUntilTheServiceExists) {
  std::string failure;
  bool granted = false;
  // Nothing is pumped before the checks, so the failure callback has to run before the call
  // returns.
  api->RedeemGiftCode("CODE", [&](const Pack&) { granted = true; }, [&](const std::string& m) { failure = m; });
  EXPECT_FALSE(granted);
  EXPECT_FALSE(failure.empty());
}

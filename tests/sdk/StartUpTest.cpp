/*
 * Checks how settings turn into a running SDK core, and what that core stores, counts and sends.
 * The start-up tests choose settings with UseSettings, run LoadSettings, and then look at the
 * scene, the log and the recorded backend requests; the choice has to come first because
 * LoadSettings acts on it. Passing std::nullopt leads to the settings resource shipped with the
 * world, while a VeskSettings value takes its place. Tests about a core's own behaviour mostly
 * take one from MakeCore instead.
 */
#include "sdk/VeskAnalytics.h"
#include "tests/sdk/SdkFixture.h"

TEST_F(SdkTest, ShippedSettingsCreateTheConfiguredCore) {
  VeskInitialization::UseSettings(std::nullopt);
  const VeskSettings* s = VeskInitialization::GetVeskSettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->appId.size(), 24u) << "the app id comes from the implementer settings";
  VeskInitialization::LoadSettings();
  EXPECT_TRUE(VeskInitialization::_initialized);
  auto* go = world().FindByPath("VeskObject");
  ASSERT_NE(go, nullptr);
  auto* core = go->GetComponent<VeskCore>();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(VeskCore::Instance(), core);
  EXPECT_EQ(VeskClient::GetInstance(), core);
  EXPECT_FALSE(core->isDecoy);
  EXPECT_EQ(core->GetAppId(), s->appId);
  EXPECT_EQ(core->requestTimeOut, 2);
  EXPECT_EQ(core->backgroundInterval, 5000);
  EXPECT_EQ(core->backgroundIntervalMax, 10000);
  EXPECT_EQ(core->sdkVersion.firebaseSdk, s->firebaseSDKVersion);
  EXPECT_EQ(core->GetApplicationFolder(), hw.PersistentDir());
  EXPECT_FALSE(logs.Any(s->appId)) << "the app id is not logged";
}

// With an empty app id, LoadSettings logs one error and creates no VeskObject. Callers of
// Instance() still get a usable pointer, because it answers with a decoy core and logs that the
// SDK is not set up.
TEST_F(SdkTest, EmptyAppIdLeavesOnlyTheStandByCore) {
  VeskSettings s;
  VeskInitialization::UseSettings(s);
  VeskInitialization::LoadSettings();
  EXPECT_FALSE(VeskInitialization::_initialized);
  EXPECT_EQ(logs.Count("Vesk AppId is null or empty", engine::LogLevel::Error), 1);
  EXPECT_EQ(world().FindByPath("VeskObject"), nullptr);
  // Has to come before the first Instance() call, which is what brings the stand-by core into the
  // world.
  EXPECT_EQ(VeskClient::GetInstance(), nullptr);
  VeskCore* core = VeskCore::Instance();
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(core->isDecoy);
  EXPECT_EQ(core->gameObject()->name, "Vesk Decoy");
  EXPECT_EQ(logs.Count("Vesk is NOT set up!!!", engine::LogLevel::Error), 1);
  EXPECT_EQ(VeskCore::Instance(), core) << "one stand-by core";
  core->Init();
  // Sixty frames give Init() time to start a login. The check covers requests to any path, so a
  // configuration fetch would fail it too.
  hw.Step(60);
  EXPECT_FALSE(core->IsLoggedIn());
  EXPECT_TRUE(backend.Requests().empty()) << "an empty app id never logs in";
}

TEST_F(SdkTest, MissingSettingsResourceCreatesNoCore) {
  VeskInitialization::UseSettings(std::nullopt);
  // A world whose shipped folder has no settings resource.
  engine::World bare(engine::WorldConfig{hw.PersistentDir(), hw.PersistentDir(), true},
                     std::make_unique<engine::ManualClock>(), std::make_unique<engine::ManualWallClock>());
  // The lookup has to go to the world constructed just above. In the fixture's own world the same
  // nullopt choice finds the shipped resource and yields a core, as the first test shows.
  VeskInitialization::LoadSettings();
  EXPECT_FALSE(VeskInitialization::_initialized);
  EXPECT_EQ(logs.Count("Vesk Setting is not created", engine::LogLevel::Error), 1);
  EXPECT_EQ(VeskClient::GetInstance(), nullptr);
}

TEST_F(SdkTest, RealCoreReplacesTheStandByAndASecondRealCoreIsDropped) {
  VeskCore* decoy = VeskCore::Instance();
  ASSERT_TRUE(decoy->isDecoy);
  // A Ref tests false once its object is destroyed, whereas the raw decoy pointer would merely
  // dangle. It must be taken while the decoy is still alive.
  engine::Ref<engine::GameObject> decoyObject = decoy->gameObject();
  VeskCore* real = MakeCore();
  hw.Step();
  EXPECT_FALSE(decoyObject) << "the stand-by's object is destroyed";
  EXPECT_EQ(VeskCore::Instance(), real);

  auto* go2 = world().CreateObject("Second");
  go2->AddComponent<VeskCore>();
  engine::Ref<engine::GameObject> second = go2;
  hw.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(VeskCore::Instance(), real);
}

TEST_F(SdkTest, UserClassIsSetOnce) {
  auto* core = MakeCore();
  core->SetUserClassify("a");
  // The first value wins: this call logs an error and leaves "a" in place.
  core->SetUserClassify("b");
  EXPECT_EQ(core->userClassify, "a");
  EXPECT_EQ(logs.Count("UserClassify is set only once", engine::LogLevel::Error), 1);
  EXPECT_EQ(core->GetLoginInfo().userClassify, "a") << "copied into the login record";
}

TEST_F(SdkTest, InstallChannelSetAndRead) {
  auto* core = MakeCore();
  core->SetInstallChannel("");
  EXPECT_FALSE(engine::Prefs::HasKey("vesk_install_channel"));

  // Written straight to the preferences, so the core can learn of "store" only by reading the key
  // itself. The later "changed" goes unnoticed because the first read is kept.
  engine::Prefs::SetString("vesk_install_channel", "store");
  auto* fresh = world().CreateObject("Other")->AddComponent<VeskCore>();  // dropped: a real core lives
  (void)fresh;
  EXPECT_EQ(core->GetInstallChannel(), "store");
  engine::Prefs::SetString("vesk_install_channel", "changed");
  EXPECT_EQ(core->GetInstallChannel(), "store") << "kept once read";
}

TEST_F(SdkTest, InstallChannelIsReportedOnlyWithASession) {
  auto* core = MakeCore();
  backend.Reply("GET", "/api/user/update/install-channel", {200, ""});
  // Without a session the channel is only stored, with its space and ampersand unchanged.
  core->SetInstallChannel("ads & more");
  hw.Step(10);
  EXPECT_EQ(backend.CountTo("/api/user/update/install-channel"), 0);
  EXPECT_EQ(engine::Prefs::GetString("vesk_install_channel"), "ads & more");
  // Plants a token without a login, which is enough for the next SetInstallChannel to send its
  // request.
  VeskClientTestAccess::SetToken(*core, "tok");
  core->SetInstallChannel("web");
  ASSERT_TRUE(PumpRequests("/api/user/update/install-channel", 1));
  auto r = backend.RequestsTo("/api/user/update/install-channel")[0];
  EXPECT_EQ(r.Param("installChannel"), "web");
  EXPECT_EQ(r.Param("userClassify"), "");
}

TEST_F(SdkTest, NoPlayTimeHeartbeatWhilePeriodIsZero) {
  auto* core = MakeCore();
  hw.Step();
  core->backgroundTaskRuner->RequestStop();  // keep the queue for inspection
  hw.Advance(120);
  EXPECT_EQ(core->requestQueue.Count(), 0);
  EXPECT_FLOAT_EQ(core->timePlay, 0);
  EXPECT_NEAR(core->timeSendScore, 120, 0.1);
  EXPECT_NEAR(core->TimeCount, 120, 1) << "the seconds counter runs";

  Constants::SetDelaySendTimePlay(30);
  // The 120 s spent at period zero left timePlay at 0, so counting starts afresh: 61 s holds two
  // full periods of 30 s, hence two events.
  hw.Advance(61);
  EXPECT_EQ(core->requestQueue.Count(), 2) << "one heartbeat per 30 s";
  auto e = core->requestQueue.TryDequeue();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->eventName, "time_play_realtime_log");
  EXPECT_EQ(e->parameters.back().name, "duration");
  EXPECT_EQ(e->parameters.back().value, "30");
}

TEST_F(SdkTest, AdUnitLookupsReadTheAndroidTables) {
  VeskSettings s;
  s.appId = appId;
  s.androidMAXUnitIds = {{"Rewarded", "a1", MAXAdFormat::Rewarded}, {"Rewarded", "a2", MAXAdFormat::Rewarded}};
  s.iosMAXUnitIds = {{"Banner", "i1", MAXAdFormat::Banner}};
  VeskInitialization::UseSettings(s);
  const VeskSettings* loaded = VeskInitialization::GetVeskSettings();
  ASSERT_NE(loaded->GetMAXAdUnit("Rewarded"), nullptr);
  EXPECT_EQ(loaded->GetMAXAdUnit("Rewarded")->adUnitId, "a2") << "a later unit of the same name wins";
  // "Banner" exists only in the iOS table, so the lookup returns null and logs an error.
  EXPECT_EQ(loaded->GetMAXAdUnit("Banner"), nullptr);
  EXPECT_EQ(logs.Count("Not found MaxAdUnit with name: 'Banner'", engine::LogLevel::Error), 1);
  EXPECT_EQ(loaded->GetAdmobAdUnit("x"), nullptr);
  EXPECT_EQ(logs.Count("Not found AdmobAdUnit with name: 'x'", engine::LogLevel::Error), 1);
}

TEST_F(SdkTest, AutoInitFetchesConfigurationAndLogsInAfterTheFirstScene) {
  VeskSettings s;
  s.appId = appId;
  VeskInitialization::UseSettings(s);
  engine::Prefs::SetString("CountryCode", "NL");
  VeskInitialization::LoadSettings();
  VeskInitialization::OnRuntimeInitialized();
  ASSERT_TRUE(Pump([] { return VeskCore::Instance()->IsLoggedIn(); }));
  EXPECT_EQ(backend.CountTo("/api/config"), 1);
  EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 1);
}

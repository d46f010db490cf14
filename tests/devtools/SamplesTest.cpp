// The SDK's sample and test scenes against the loopback backend.
#include <gtest/gtest.h>

#include "devtools/samples/AnalyticsTestScenes.h"
#include "devtools/samples/LeaderboardController.h"
#include "devtools/samples/MainSampleController.h"
#include "devtools/samples/SampleAds.h"
#include "devtools/samples/SampleScenes.h"
#include "devtools/samples/VeskSample.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The scenes are registered in SetUp because Load finds them by name; each test then adds what it
// needs to the one world of the SDK fixture.
class Samples : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    SampleScenes::Register(world());
    engine::Prefs::SetString("CountryCode", "NL");
  }
  template <class T>
  T* Load(const char* scene) {
    // Additive loading keeps the objects already in the world, so a core made before the call is
    // still there when the scene starts. The step afterwards lets the new components run once
    // before the lookup.
    world().LoadSceneNow(scene, engine::LoadSceneMode::Additive);
    hw.Step(1);
    return world().FindObjectOfType<T>();
  }
};

TEST_F(Samples, TheMainSampleReadsTheConfigurationChecksForUpdatesAndLogsIn) {
  // A leftover value, stored before the scene loads, so that its absence further down can be put
  // down to the scene.
  engine::Prefs::SetInt("VeskTotalTimePlay", 99);
  MakeCore();
  auto* main = Load<MainSampleController>(SampleScenes::kMain);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(engine::Prefs::HasKey("VeskTotalTimePlay"));
  ASSERT_TRUE(Pump([&] { return main->ui.txtLoginStatus->text == "Vesk Logged"; }));
  EXPECT_EQ(main->ui.txtDeviceId->text.rfind("DeviceId: ", 0), 0u);
  EXPECT_EQ(main->ui.txtSdkVersion->text.rfind("SdkVersion: ", 0), 0u);
  EXPECT_EQ(backend.CountTo("/api/app/getUpdate"), 1);
  // No update reply: the check reports it and the login still goes ahead.
  EXPECT_FALSE(main->ui.txtUpdateMessage->text.empty());
  EXPECT_EQ(VeskClient::GetInstance()->userClassify, "userA");
}

TEST_F(Samples, TheLeaderboardShowsNothingBeforeTheLoginThenItsRows) {
  // Rows are split at the bars: the fourth field is the name and the sixth the score, so the first
  // row becomes "Ann - 500". The second row has a seventh field and is shown all the same.
  backend.Reply("GET", "/api/leaderboard/global",
                {200, R"({"username":"Me","score":9,"rank":4,"limit":50,"leaderboard":["NL|Netherlands|u1|Ann|3|500","VN|Vietnam|u2|Me|7|9|1"]})"});
  auto* core = MakeCore();
  auto* board = Load<LeaderboardController>(SampleScenes::kLeaderboard);
  ASSERT_NE(board, nullptr);
  // The core exists but Init has not been called, so thirty steps must pass without a request or a
  // row.
  hw.Step(30);
  EXPECT_TRUE(board->txtLeaderboard->text.empty());
  EXPECT_EQ(backend.CountTo("/api/leaderboard/global"), 0);
  core->Init();
  ASSERT_TRUE(Pump([&] { return !board->txtLeaderboard->text.empty(); }));
  EXPECT_EQ(board->txtLeaderboard->text, "Ann - 500\nMe - 9\n");
  // A score that is not a whole number sends nothing.
  board->ifScore->SetText("");
  board->OnClickUpdateScore();
  hw.Step(5);
  EXPECT_EQ(backend.CountTo("/api/leaderboard/update"), 0);
}

TEST_F(Samples, TheEventBatchSceneWipesEveryPreferenceFirst) {
  engine::Prefs::SetString("anything", "kept?");
  Load<TestEventBatch>(SampleScenes::kEventBatch);
  EXPECT_FALSE(engine::Prefs::HasKey("anything"));
}

TEST_F(Samples, TheDurationSampleTimesTheFirstQuest) {
  LoggedInCore();
  auto* sample = Load<VeskDurationSample>(SampleScenes::kDuration);
  ASSERT_NE(sample, nullptr);
  EXPECT_TRUE(sample->OnKey('S'));
  // Game time, not real time: the five seconds between S and C are what the log line must report.
  // No time passes between C and E, so the second duration is 0 s and the first five are not
  // counted again.
  hw.Advance(5);
  EXPECT_TRUE(sample->OnKey('C'));
  EXPECT_TRUE(logs.Any("Done Quest: quest_1 - 5s"));
  EXPECT_TRUE(sample->OnKey('E'));
  EXPECT_TRUE(logs.Any("Done Quest: quest_1 - 0s"));
  EXPECT_FALSE(sample->OnKey('X'));
  EXPECT_EQ(sample->taskIndex, 3);
}

TEST_F(Samples, EscapePostsTheProgressScoreWithinTheThrottle) {
  LoggedInCore();
  auto* keys = world().CreateObject("Keys")->AddComponent<VeskSample>();
  hw.Step(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(keys->OnKey(27));
    hw.Advance(1);
  }
  EXPECT_EQ(keys->score, 703);  // every press raises it
  // With the three seconds of the presses this makes 28 s, past the first 20 s window but short of
  // a second one.
  hw.Advance(25);
  // The post leaves about 20 s in and is on its way: wait until it has landed and nothing is out.
  const char* path = "/api/sdk/ranking/updatescore";
  ASSERT_TRUE(Pump([&] { return backend.CountTo(path) >= 1 && web().InFlight() == 0; }, 30));
  auto posts = backend.RequestsTo(path);
  ASSERT_EQ(posts.size(), 1u);  // the 20 s window lets one score out, the latest
  // The posted number is one below the field: the last press hands over 702 and leaves 703 behind.
  EXPECT_NE(posts[0].body.find("\"score\":702"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find(appId), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Samples, WithOnlyThePlaceholderProvidersTheAdButtonsShowNothing) {
  LoggedInCore();
  auto* test = Load<TestAdsController>(SampleScenes::kAds);
  ASSERT_NE(test, nullptr);
  hw.Step(5);
  test->OnClickInterstitial();
  test->OnClickVideo();
  hw.Advance(20);
  EXPECT_FALSE(logs.Any("Ad Interstitial completed"));
  EXPECT_FALSE(logs.Any("Ad Interstitial closed"));
  EXPECT_FALSE(logs.Any("User nhan thuong"));
  EXPECT_FALSE(logs.Any("Video Ad closed"));
  // The scene itself is running, so the missing ad lines are not due to a controller that never
  // started.
  EXPECT_FALSE(test->txtTimePlay->text.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/web/Web.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/LiveopsController.h"
#include "foundation/LiveopsData.h"
#include "platform/SignInProviders.h"
#include "progression/MainMenuState.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskSettings.h"
#include "services/APIController.h"
#include "shop/ShopPanelController.h"
#include "tests/support/DevBackend.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The whole game through its real scenes on the local tester backend: every backend host and
// the social pictures at its loopback origin, as the developer switch --dev-backend sets them.
class TesterBackend : public HeadlessTest {
 protected:
  // Replies the backend holds until the test lets them go (declared before it: they outlive
  // its threads).
  std::atomic<bool> holding{false}, release{false};
  LoopbackBackend backend;
  std::atomic<double> serverNow{0};
  SceneArrivals arrivals;

  void SetUp() override {
    serverNow = hw.wall().UnixSeconds();
    const std::string o = backend.Origin();
    DomainHelper::LoadBuiltIn();
    DomainHelper::SetDomain(DomainConfig{o, o, o, o, o, o, o});
    DomainHelper::domainVeskConfig = o;
    DomainHelper::SetDomain(Environment::Production);
    VeskClient::geoLookupUrl = o + "/geo";
    platform::SocialSignIn::graphOrigin = o;
    // Requests may wait on a loaded machine (and on the held configuration below).
    auto settings = VeskSettings::LoadSettings();
    ASSERT_TRUE(settings);
    settings->requestTimeOut = 60;
    VeskInitialization::UseSettings(settings);
  }
  void TearDown() override {
    release = true;
    Unsubscribe();
    VeskInitialization::UseSettings(std::nullopt);
    DomainHelper::LoadBuiltIn();
    VeskClient::geoLookupUrl.clear();
    platform::SocialSignIn::graphOrigin.clear();
  }
  void Serve(DevBackendOptions options) {
    options.now = [this] { return serverNow.load(); };
    DevBackend::Serve(backend, options);
  }
  void Unsubscribe() {
    arrivals.Stop();
  }
  void Boot() {
    engine::Screen::SetSize(540, 960);
    RegisterGameContent(world());
    VeskInitialization::Install(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    world().GetSceneByName(kBootSceneName)->persistent = true;
    arrivals.Listen();
  }
  // Steps frames until `done` holds or `realSeconds` pass; the server clock follows the device's.
  bool Pump(const std::function<bool()>& done, double realSeconds = 60) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      hw.Step();
      serverNow = hw.wall().UnixSeconds();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // A first start makes the save; the player is then at `level` from the next start on, in the hub.
  void StartAtLevel(int level, const std::function<void()>& beforeRestart = nullptr) {
    Boot();
    ASSERT_TRUE(Pump([&] { return arrivals.count >= 1; }));
    auto* dc = DataController::Instance();
    dc->GetGameData()->Level = level;
    ASSERT_TRUE(dc->SaveData(false));
    Unsubscribe();
    if (beforeRestart) beforeRestart();
    hw.Restart();
    Boot();
    ASSERT_TRUE(Pump([&] { return arrivals.count >= 1; }));
    hw.Step(5);  // the arrival's chain
  }
  MainMenuState* Hub() { return world().FindObjectOfType<MainMenuState>(); }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
  // What the arrival opened over the hub (the session's first shop, the event introductions)
  // is closed as the player does, until the button is the first thing under the pointer.
  bool Uncover(engine::GameObject* button) {
    auto& events = world().GetService<engine::EventSystem>();
    for (int i = 0; i < 10; ++i) {
      auto hits = events.RaycastAll(engine::EventSystem::ScreenPointOf(button));
      if (!hits.empty() && (hits.front() == button || hits.front()->IsChildOf(button))) return true;
      for (auto* shop : world().FindObjectsOfType<ShopPanelController>()) shop->OnClickClose();
      for (auto* intro : world().FindObjectsOfType<EventIntroPanelController>()) intro->OnHide();
      hw.Step(40);
    }
    return false;
  }
  // Holds a reply while `holding` until `release` (at most 50 s).
  CannedReply Held(CannedReply reply) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (holding && !release && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return reply;
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto& events = world().GetService<engine::EventSystem>();
    ASSERT_TRUE(Uncover(go));
    events.Click(go);
    hw.Step(2);
  }
  // Every social picture the backend serves has been asked for and its reply handled.
  bool PicturesSettled(DevBackendOptions::Race race) {
    auto* api = APIController::Instance();
    if (engine::Web::Of(world()).InFlight() > 0) return false;
    for (const auto& id : DevBackend::PictureIds(race))
      if (api->GetAvatar(id) != "avatar_user_" + id) return false;
    return true;
  }
  static std::string Sprite(const engine::Ref<engine::Image>& img) { return img ? img->sprite : "<none>"; }
};

// The tester configuration arrives while the player is already in the hub (here: a Wednesday,
// the collect event running): the day shift moves the collect window to the past and the
// achievement window to now at once, and the hub's buttons follow.
TEST_F(TesterBackend, ADayShiftArrivingInTheHubMovesTheLocalEventsAtOnce) {
  hw.SetLocalTime(2026, 6, 17, 12, 0);  // Wednesday
  DevBackendOptions options;
  options.cheatDay = -3;
  Serve(options);
  const std::string config = R"({"environment":1,"data":"{\"CheatDay\":-3}","enableLogError":false})";
  backend.On("GET", "/api/config", [this, config](const RecordedRequest&) { return Held({200, config}); });
  StartAtLevel(10, [&] { holding = true; });
  auto* hub = Hub();
  ASSERT_NE(hub, nullptr);
  auto* lo = LiveopsController::Instance();
  auto* api = APIController::Instance();
  ASSERT_FALSE(api->IsTester()) << "the configuration is still on its way";
  EXPECT_TRUE(Shown(hub->goBtnEventCollect)) << "Monday to Thursday: the collect event runs";
  EXPECT_FALSE(Shown(hub->goBtnEventAchievement));

  release = true;
  ASSERT_TRUE(Pump([&] { return api->IsTester() && Shown(hub->goBtnEventAchievement); }));
  EXPECT_EQ(api->CheatDay, -3);
  EXPECT_FALSE(Shown(hub->goBtnEventCollect)) << "moved to Friday..Monday 00:00, so over";
  EXPECT_FALSE(lo->IsInCollectEvent);
  EXPECT_TRUE(lo->IsInAchievementEvent) << "Tuesday to Friday 00:00";
  auto date = [](const engine::DateTime& t) { return std::to_string(t.year * 10000 + t.month * 100 + t.day); };
  EXPECT_EQ(date(lo->CollectStartTime), "20260612");
  EXPECT_EQ(date(lo->AchievementEndTime), "20260619");

  // Later checks keep the shift once; the next day's calendar is shifted again, once.
  lo->CheckEvent();
  EXPECT_EQ(date(lo->CollectStartTime), "20260612");
  hw.SetLocalTime(2026, 6, 18, 0, 1);
  lo->CheckEvent();
  EXPECT_EQ(date(lo->CollectStartTime), "20260612");
  EXPECT_EQ(date(lo->AchievementStartTime), "20260616");
}

// A running ranking on the tester backend: the hub shows its button, the button opens the
// panel with the backend's rows, and the rows draw the rivals' pictures; a picture that is not
// one, or declares 60000 x 60000 pixels, leaves the default avatar.
TEST_F(TesterBackend, ARunningRankingOpensFromTheHubWithTheRivalsPictures) {
  DevBackendOptions options;
  options.race = DevBackendOptions::Race::Ranking;
  Serve(options);
  // The first rival's picture waits until the panel is open: its row changes when it comes.
  const std::string first = DevBackend::PictureIds(options.race).front();
  holding = true;
  const std::string firstPng = platform::SocialSignIn::MakePicture(first, 100);
  backend.On("GET", "/graph/" + first + "/picture",
             [this, firstPng](const RecordedRequest&) { return Held({200, firstPng, "image/png"}); });
  StartAtLevel(11);
  auto* hub = Hub();
  auto* api = APIController::Instance();
  auto* lo = LiveopsController::Instance();
  ASSERT_TRUE(Pump([&] { return api->IsLoadedLBData && Shown(hub->goBtnEventLB); }));
  EXPECT_TRUE(lo->IsInLBEvent);
  EXPECT_FALSE(lo->IsInRushEvent);
  EXPECT_EQ(api->ScoreType, "TR01");
  EXPECT_EQ(api->LeaderboardRunningData.top, DevBackend::kRankingRivals + 1) << "no points yet: last";
  EXPECT_EQ(hub->txtLBTop->text, std::to_string(DevBackend::kRankingRivals + 1));

  Tap(hub->goBtnEventLB.Get());
  auto* panel = world().FindObjectOfType<LeaderboardPanelController>();
  ASSERT_NE(panel, nullptr) << "the hub's ranking button opens the panel";
  ASSERT_TRUE(Pump([&] { return panel->isLoaded; }));
  ASSERT_EQ(panel->podium.size(), 3u);
  auto* top1 = panel->podium[0].Get();
  auto* top2 = panel->podium[1].Get();
  auto* top3 = panel->podium[2].Get();
  EXPECT_EQ(top1->txtName->text, "Mira");
  EXPECT_EQ(top1->txtScore->text, "2600");
  EXPECT_EQ(Sprite(top1->imgAvatar), "avatar_default") << "its picture is still on its way";
  EXPECT_EQ(Sprite(top3->imgAvatar), "avatar_14") << "a built-in avatar number";

  release = true;
  ASSERT_TRUE(Pump([&] { return PicturesSettled(options.race); }));
  ASSERT_TRUE(Pump([&] {
    return backend.CountTo(std::string("/graph/") + DevBackend::kBrokenPictureId + "/picture") == 1 &&
           backend.CountTo(std::string("/graph/") + DevBackend::kHugePictureId + "/picture") == 1 &&
           engine::Web::Of(world()).InFlight() == 0;
  }));
  hw.Step(2);
  EXPECT_EQ(Sprite(top1->imgAvatar), "avatar_user_" + first) << "the open row shows the picture once it came";
  auto picture = engine::PictureSprites::Find(world(), "avatar_user_" + first);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, APIController::kAvatarPictureSide);
  EXPECT_EQ(picture->height, APIController::kAvatarPictureSide);
  EXPECT_EQ(top2->txtName->text, "Tobias");
  EXPECT_EQ(Sprite(top2->imgAvatar), "avatar_default") << "a broken picture";
  EXPECT_EQ(api->GetAvatar(DevBackend::kHugePictureId), "avatar_default") << "a picture too large to decode";
  // The list's rows (places 4 on) draw the pictures too.
  int drawn = 0;
  for (auto* cell : world().FindObjectsOfType<LeaderboardElementController>()) {
    if (cell == top1 || cell->isOwn || cell->data.avatar.size() <= 2) continue;
    const bool bad = cell->data.avatar == DevBackend::kBrokenPictureId || cell->data.avatar == DevBackend::kHugePictureId;
    EXPECT_EQ(Sprite(cell->imgAvatar), bad ? "avatar_default" : "avatar_user_" + cell->data.avatar) << cell->data.rank;
    if (!bad) ++drawn;
  }
  EXPECT_GE(drawn, 1);

  // The tester's score post moves the player up; the backend's next board agrees.
  panel->ifScore->text = "2000";
  panel->OnCheat();
  EXPECT_EQ(api->LeaderboardRunningData.top, 9) << "above 1920, below 2005";
  ASSERT_TRUE(Pump([&] { return backend.CountTo("/api/sdk/ranking/updatescore") >= 1; }));
  api->GetLeaderboardAndPostScore();
  ASSERT_TRUE(Pump([&] {
    return backend.CountTo(std::string("/api/sdk/ranking/leaderboard/") + DevBackend::kRankingEventId) >= 2 &&
           engine::Web::Of(world()).InFlight() == 0;
  }));
  hw.Step(2);
  EXPECT_EQ(api->LeaderboardRunningData.top, 9);
  EXPECT_EQ(api->LeaderboardRunningData.score, 2000);
  // Each picture was asked for once, however many boards came.
  for (const auto& id : DevBackend::PictureIds(options.race))
    EXPECT_EQ(backend.CountTo("/graph/" + id + "/picture"), 1) << id;
}

// A running rush race on the tester backend: the hub's race button opens the race panel with
// the rivals' lanes in name order and their pictures.
TEST_F(TesterBackend, ARunningRushRaceOpensFromTheHubWithItsLanes) {
  DevBackendOptions options;
  options.race = DevBackendOptions::Race::Rush;
  options.rushType = "RU02";
  Serve(options);
  StartAtLevel(11);
  auto* hub = Hub();
  auto* api = APIController::Instance();
  auto* lo = LiveopsController::Instance();
  ASSERT_TRUE(Pump([&] { return api->IsLoadedLBData && Shown(hub->goBtnEventRush); }));
  EXPECT_TRUE(lo->IsInRushEvent);
  EXPECT_FALSE(lo->IsInLBEvent);
  EXPECT_EQ(api->ScoreType, "RU02");
  ASSERT_TRUE(Pump([&] { return PicturesSettled(options.race); }));

  Tap(hub->goBtnEventRush.Get());
  auto* panel = world().FindObjectOfType<EventRushPanelController>();
  ASSERT_NE(panel, nullptr) << "the hub's race button opens the race panel";
  ASSERT_TRUE(Pump([&] { return panel->isLoaded; }));
  auto* me = panel->myLane.Get();
  EXPECT_EQ(me->rank, 5);
  EXPECT_EQ(me->score, 0);
  ASSERT_EQ(panel->rivalLanes.size(), 4u);
  const char* names[] = {"Bram", "Emil", "Keiko", "Noor"};
  const int scores[] = {640, 150, 880, 420};
  for (int i = 0; i < 4; ++i) {
    auto* lane = panel->rivalLanes[i].Get();
    EXPECT_EQ(lane->username, names[i]);
    EXPECT_EQ(lane->score, scores[i]);
    EXPECT_FLOAT_EQ(lane->racerY, lane->length * scores[i] / 1000.f);
    EXPECT_EQ(Sprite(lane->imgAvatar), lane->avatar.size() > 2 ? "avatar_user_" + lane->avatar : "avatar_" + lane->avatar)
        << names[i];
  }
}

}  // namespace

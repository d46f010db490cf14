/*
 * Runs the ad manager against a scripted network provider and a real in-house ad controller, while
 * a test backend answers which source should serve. A test first calls MakeManager, which builds
 * the scene and fills or leaves empty the picture slot. Then it sets the source reply and the
 * provider's readiness, and asks for a show. The manager asks the backend for the source before it
 * shows anything, so the tests wait for that request and run some time before they count shows,
 * callbacks and log lines.
 */
#include "sdk/VeskAdManager.h"
#include "tests/sdk/InhouseAdsFixture.h"

namespace {

// A network provider whose readiness the test sets; shows call back at once.
class FakeProvider : public engine::Component, public IAdsInterface {
 public:
  // Both start false, so the network has nothing to offer until a test says so.
  bool videoReady = false, pictureReady = false;
  int videoShows = 0, pictureShows = 0;
  bool IsVideoRewardAdsReady() override { return videoReady; }
  bool IsInterstitialAdsReady() override { return pictureReady; }
  void LoadRewardedVideo() override {}
  void LoadInterstitial() override {}
  // The reward comes before the close, and both run inside the call, so a shown video counts as
  // watched to the end by the time this returns.
  void ShowVideoAds(std::function<void()> reward, std::function<void()> closed) override {
    ++videoShows;
    if (reward) reward();
    if (closed) closed();
  }
  void ShowInterstitial(std::function<void()> closed) override {
    ++pictureShows;
    if (closed) closed();
  }
  void ShowBanner() override {}
  void HideBanner() override {}
  bool IsBannerShowwed() override { return false; }
  void CheckLoadAds() override {}
};

// The in-house controller `ads`, the backend and the log capture come from the base fixture. The
// two pointers below stay null until MakeManager has run.
class AdManagerTest : public InhouseAdsTest {
 protected:
  CustomAdsController* manager = nullptr;
  FakeProvider* network = nullptr;

  // A manager with one network provider on a child and the in-house controller beside it.
  void MakeManager(bool cachedPicture) {
    // The file is served in both cases. What decides whether a picture gets cached is the campaign
    // for type 4 below.
    InhouseAdsReplies::ServeFile(backend, "/files/full.png", png);
    std::map<int, std::string> campaigns;
    if (cachedPicture) campaigns[4] = CampaignJson("c4", {{4, Url("/files/full.png"), "full.png", ""}});
    InhouseAdsReplies::Serve(backend, campaigns);
    StartController();
    SettleStartUp();
    // Confirms the starting state before the manager exists, so a later wrong decision can't be
    // blamed on the cache.
    ASSERT_EQ(ads->GetAdsData(VeskAdsType::AdFullPortrait).has_value(), cachedPicture);
    auto* go = world().CreateObject("AdManager");
    // Skipped as a provider; as a second instance it removes its own object.
    world().CreateObject("Inhouse", go)->AddComponent<AdInhouseController>();
    // The children are in place before the manager component is added, so they are there whenever
    // it gathers its providers.
    network = world().CreateObject("Network", go)->AddComponent<FakeProvider>();
    manager = go->AddComponent<CustomAdsController>();
    // Points the manager at the controller that holds the cached picture, not at the duplicate
    // made above.
    manager->adInhouseController = ads;
    hw.Step();
    // Drops the start-up traffic, so request counts and index [0] in the tests refer to what the
    // test itself caused.
    backend.ClearRequests();
  }
  // Fills or empties the portrait picture slot.
  void SetPicture(bool cached) {
    // With no campaign in the map the next load finds nothing, which is how a slot filled by an
    // earlier case becomes empty again.
    std::map<int, std::string> campaigns;
    if (cached) campaigns[4] = CampaignJson("c4", {{4, Url("/files/full.png"), "full.png", ""}});
    InhouseAdsReplies::Serve(backend, campaigns);
    ads->LoadInterstitial();
    ASSERT_TRUE(PumpRequests("/api/ads/load", 1));
    // The load request has only been seen at this point. The extra time lets its answer, and the
    // picture if there is one, arrive before the slot is checked.
    RunSeconds(0.3);
    ASSERT_EQ(ads->GetAdsData(VeskAdsType::AdFullPortrait).has_value(), cached);
    // This load must not be counted as one the manager asked for, since the tests check whether a
    // show triggers /api/ads/load.
    backend.ClearRequests();
  }
  // The reply body is the bare number. In the cases below 0 prefers in-house ads and 1 prefers the
  // network.
  void ServeSource(int source) { backend.Reply("GET", "/api/ads/getAdSource", {200, std::to_string(source), "text/plain"}); }
};

}  // namespace

// Two children could act as providers, but the list must hold just the network one. For the second
// manager, the Ref is what can be tested after its removal; the raw pointer would dangle.
TEST_F(AdManagerTest, TheProviderListSkipsInhouseControllersAndOneInstanceIsKept) {
  MakeManager(false);
  ASSERT_EQ(manager->adOutHouseController.size(), 1u);
  EXPECT_EQ(manager->adOutHouseController[0].Get(), network);
  EXPECT_EQ(CustomAdsController::Instance(), manager);
  auto* second = world().CreateObject("Second")->AddComponent<CustomAdsController>();
  engine::Ref<CustomAdsController> ref(second);
  hw.Step(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(CustomAdsController::Instance(), manager);
}

// The preferred source is tried first and the other one is the fallback. With source 1, no network
// ad and a cached picture, one warning is logged and the in-house view opens; with nothing cached
// there are two warnings and the failure callback. An unreadable source goes to the network even
// though a picture is cached, and asks for no in-house load.
TEST_F(AdManagerTest, FullScreenDecisionsFollowTheAdSourceWithFallbacks) {
  struct Case {
    const char* what;
    int source;
    bool networkReady, cachedPicture;
    int networkShows;
    bool inhouseView;
    std::vector<std::string> warnings;
    bool loadsPicture, failed;
  } cases[] = {
      {"in-house source, none cached, network ready", 0, true, false, 1, false, {}, true, false},
      {"in-house source, cached", 0, true, true, 0, true, {}, true, false},
      {"network source, network not ready, in-house cached", 1, false, true, 0, true, {"No Ads OutHouse"}, true, false},
      {"network source, nothing anywhere", 1, false, false, 0, false, {"No Ads OutHouse", "No Ads Inhouse"}, true, true},
      {"unreadable source, network ready", -99, true, true, 1, false, {}, false, false},
  };
  MakeManager(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A view left open by the previous case would be found below and pass for one opened by this
    // case.
    for (auto* v : world().FindObjectsOfType<VeskInterstitialAds>()) world().DestroyImmediate(v->gameObject());
    network->pictureShows = 0;
    SetPicture(c.cachedPicture);
    // -99 is a marker of this table and is never sent. The backend answers with a word where a
    // number is expected.
    if (c.source == -99)
      backend.Reply("GET", "/api/ads/getAdSource", {200, "in-house", "text/plain"});
    else
      ServeSource(c.source);
    network->pictureReady = c.networkReady;
    int completed = 0, closed = 0, failed = 0;
    // Cleared after SetPicture, so the warnings counted below come from the show alone.
    logs.lines.clear();
    manager->ShowInterstitial([&] { ++completed; }, [&] { ++closed; }, [&] { ++failed; });
    ASSERT_TRUE(PumpRequests("/api/ads/getAdSource", 1));
    RunSeconds(0.5);
    EXPECT_EQ(backend.RequestsTo("/api/ads/getAdSource")[0].Param("type"), "4");
    EXPECT_EQ(network->pictureShows, c.networkShows);
    EXPECT_EQ(world().FindObjectOfType<VeskInterstitialAds>() != nullptr, c.inhouseView);
    // One completion per ad shown, from whichever side: the first case gives 1 + 0, the second 0 +
    // 1, and the case with nothing to show gives 0.
    EXPECT_EQ(completed, c.networkShows + (c.inhouseView ? 1 : 0));
    EXPECT_EQ(failed, c.failed ? 1 : 0);
    // Counts all lines with the common beginning first, then each expected text once, so an extra
    // or repeated warning fails too.
    EXPECT_EQ(logs.Count("No Ads"), static_cast<int>(c.warnings.size()));
    for (const auto& w : c.warnings) EXPECT_EQ(logs.Count(w, engine::LogLevel::Warning), 1) << w;
    EXPECT_EQ(backend.CountTo("/api/ads/load") > 0, c.loadsPicture);
    if (c.failed) {
      EXPECT_EQ(closed, 0) << "nothing shown: no close either";
    }
  }
}

// Unlike a full-screen picture, a video that falls through logs no warning. The counters run on
// through both shows, so the second half checks that rewards stays at 1.
TEST_F(AdManagerTest, RewardedVideoFallsBackWithoutWarningsAndOnlyAFinishedVideoPays) {
  MakeManager(false);
  ServeSource(1);
  network->videoReady = true;
  int rewards = 0, closed = 0, failed = 0;
  manager->ShowVideoAds([&] { ++rewards; }, [&] { ++closed; }, [&] { ++failed; });
  ASSERT_TRUE(PumpRequests("/api/ads/getAdSource", 1));
  RunSeconds(0.3);
  EXPECT_EQ(backend.RequestsTo("/api/ads/getAdSource")[0].Param("type"), "6");
  EXPECT_EQ(network->videoShows, 1);
  EXPECT_EQ(rewards, 1);

  // Nothing anywhere: a video load is asked for and the caller hears of the failure.
  network->videoReady = false;
  // Without this the wait below would be met at once by the request of the first show.
  backend.ClearRequests();
  manager->ShowVideoAds([&] { ++rewards; }, [&] { ++closed; }, [&] { ++failed; });
  ASSERT_TRUE(PumpRequests("/api/ads/getAdSource", 1));
  RunSeconds(0.3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(logs.Count("No Ads"), 0);
  ASSERT_EQ(backend.CountTo("/api/ads/load"), 1);
  EXPECT_EQ(backend.RequestsTo("/api/ads/load")[0].Param("type"), "6");
}

// The log component is added before the first show so that it hears the open event. The calls then
// go through open, click and close on one view, followed by two ways to fail: a banner with no
// campaign behind it, and an open callback that throws. The exception is turned into an error line
// with the file name and the reason, and doesn't reach the caller.
TEST_F(AdManagerTest, TheEventLogWritesEachInhouseEvent) {
  MakeManager(true);
  world().CreateObject("EventLog")->AddComponent<VeskAdsEventController>();
  hw.Step();
  ads->ShowInterstitial([] {});
  hw.Step();
  auto* view = world().FindObjectOfType<VeskInterstitialAds>();
  ASSERT_NE(view, nullptr);
  view->OnClickAd();
  view->Close();
  ads->ShowAd(VeskAdsType::Banner, nullptr);
  ads->ShowAd(VeskAdsData{"c9", VeskAdsType::Icon, "x.png", "", "/nowhere"},
              [](const VeskAdsData&) { throw std::runtime_error("no room"); });
  EXPECT_EQ(logs.Count("Opened Ad: {\"id\":\"c4\",\"type\":4,\"fileName\":\"full.png\""), 1);
  EXPECT_EQ(logs.Count("Click Ad: {\"id\":\"c4\""), 1);
  EXPECT_EQ(logs.Count("Close Ad: {\"id\":\"c4\""), 1);
  EXPECT_EQ(logs.Count("Load Ad Banner failed", engine::LogLevel::Error), 1);
  EXPECT_EQ(logs.Count("Open Ad x.png fail: no room", engine::LogLevel::Error), 1);
}

#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/anim/Skeleton.h"
#include "platform/Permissions.h"
#include "shell/LoadingSceneController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using PT = PimMessageType;

TEST_F(ShellTest, StartUpWaitsForConsentThenFillsTheBarForwardAndUnloadsTheBootScene) {
  // Half a second into the first-quarter fill.
  hw.Advance(0.5);
  float early = sc->Progress();
  EXPECT_GT(early, 0.05f);
  EXPECT_LT(early, 0.25f);
  sc->LoadScene("Decoration", false, true);
  hw.Advance(3);  // the consent step has not finished: nothing moves, the fill stopped
  EXPECT_FLOAT_EQ(sc->Progress(), early);
  EXPECT_FALSE(Loaded("Decoration"));
  EXPECT_TRUE(sc->isLoading);

  sc->isGDPRLoaded = true;
  hw.Advance(1);
  EXPECT_FALSE(Loaded("Decoration"));
  sc->isFirstOpenAds = true;
  float last = 0;
  bool backwards = false;
  while (sc->isLoading) {
    hw.Step(1);
    float p = sc->Progress();
    if (p + 1e-4f < last) backwards = true;
    last = p;
    if (p > 0.3f && sc->isLoading) {
      EXPECT_TRUE(sc->loadCanvas->ActiveSelf());
    }
  }
  EXPECT_FALSE(backwards);
  EXPECT_NEAR(sc->Progress(), 1.0f, 1e-3f);
  EXPECT_TRUE(Loaded("Decoration"));
  EXPECT_FALSE(Loaded("Boot"));
  EXPECT_EQ(world().GetActiveScene()->Name(), "Decoration");
  EXPECT_EQ(sc->currentScene, "Decoration");
  EXPECT_FALSE(sc->loadCanvas->ActiveSelf());
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
  EXPECT_EQ(SceneController::Instance(), sc);  // the loader outlived the boot scene

  // Later moves never wait for the flags again.
  sc->isGDPRLoaded = false;
  sc->LoadScene("Event1001", true, true);
  RunUntilFree();
  EXPECT_TRUE(Loaded("Event1001"));
  EXPECT_FALSE(Loaded("Decoration"));
}

TEST_F(ShellTest, ASecondRequestDuringAMoveIsDropped) {
  BootIntoHub();
  sc->LoadScene("Merge", true, true);
  sc->LoadScene("Merge", true, true);
  sc->LoadScene("Event1001", true, true);
  EXPECT_EQ(sc->Requests().size(), 2u);  // the boot move and the first tap
  RunUntilFree();
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
  EXPECT_TRUE(Loaded("Merge"));
  EXPECT_FALSE(Loaded("Event1001"));
}

TEST_F(ShellTest, CatalogueMovesShowTheCurtainAndOpenItAfterTheTargetIsUp) {
  BootIntoHub();
  double start = world().unscaledTime();
  sc->LoadScene("Event1001", true, true);
  bool curtainSeen = false, bothSeen = false;
  while (sc->isLoading) {
    hw.Step(1);
    curtainSeen |= Loaded("Loading");
    bothSeen |= Loaded("Decoration") && Loaded("Event1001");
  }
  EXPECT_TRUE(curtainSeen);
  EXPECT_FALSE(bothSeen);
  hw.Step(2);
  EXPECT_FALSE(Loaded("Loading"));
  EXPECT_EQ(sc->MergeChecks(), 0);
  ASSERT_EQ(bus.got.size(), 1u);
  // 0.4 s closing, 0.25 s after the target is active, 0.4 s opening, plus a few frames of loads.
  double took = bus.got[0].unscaled - start;
  EXPECT_GT(took, 1.05);
  EXPECT_LT(took, 1.4);
}

struct MergeCase {
  const char* name;
  int framesToBuild;
  int checks;
  int slack;
};

class MergeLoad : public ShellTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeLoad, BoardChecksEndWhenTheBoardIsBuiltOrAfterTheHundredth) {
  BootIntoHub();
  FakeBoard::framesToBuild = GetParam().framesToBuild;
  sc->isMergeSceneInit = true;  // a stale flag from an earlier board is cleared
  sc->LoadScene("Merge", true, true);
  RunUntilFree(40);
  EXPECT_FALSE(sc->isLoading);
  EXPECT_NEAR(sc->MergeChecks(), GetParam().checks, GetParam().slack);
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
  EXPECT_EQ(sc->currentScene, "Merge");
}

INSTANTIATE_TEST_SUITE_P(Shell, MergeLoad,
                         ::testing::Values(MergeCase{"BuiltAtOnce", 0, 1, 0}, MergeCase{"BuiltLate", 60 * 3, 28, 1},
                                           MergeCase{"NeverBuilt", -1, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tutorial of the hub that paused the game and is destroyed with the hub.
class PausingTutorial : public engine::Component {
 public:
  void Start() override { engine::World::Current().SetTimeScale(0); }
};

// A board that never reports itself built, under a pause left by the hub or made during the
// checks: the checks run on real time and the curtain opens after the hundredth.
TEST_F(ShellTest, APausedGameCannotKeepTheCurtainClosed) {
  BootIntoHub();
  FakeBoard::framesToBuild = -1;
  for (bool pauseInTheHub : {true, false}) {
    SCOPED_TRACE(pauseInTheHub ? "paused in the hub" : "paused during the checks");
    if (pauseInTheHub) {
      world().CreateObject("Tutorial", world().FindByPath("DecorationRoot"))->AddComponent<PausingTutorial>();
      hw.Step(1);
      ASSERT_EQ(world().timeScale(), 0);
    }
    sc->LoadScene("Merge", true, true);
    while (!Loaded("Merge")) hw.Step(1);
    if (!pauseInTheHub) world().SetTimeScale(0);
    RunUntilFree(13);
    EXPECT_FALSE(sc->isLoading);
    EXPECT_EQ(sc->MergeChecks(), 100);
    EXPECT_EQ(world().timeScale(), pauseInTheHub ? 1 : 0);  // a pause in the new scene is its own
    world().SetTimeScale(1);
    sc->LoadScene("Decoration", true, true);
    RunUntilFree();
  }
}

TEST_F(ShellTest, LogOutGoesThroughResetAndBackToTheHubWithTheBar) {
  BootIntoHub();
  sc->LoadScene("Reset", true, false);
  RunUntilFree();
  EXPECT_TRUE(Loaded("Reset"));
  EXPECT_FALSE(Loaded("Decoration"));
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
  EXPECT_EQ(sc->currentScene, "");
  double first = bus.got[0].unscaled;

  hw.Advance(0.1);
  EXPECT_FALSE(sc->isLoading);  // AutoLoadScene waits 110 ms
  hw.Advance(0.05);
  EXPECT_TRUE(sc->isLoading);
  EXPECT_TRUE(sc->loadCanvas->ActiveSelf());
  EXPECT_FALSE(Loaded("Loading"));  // the curtain scene is gone
  RunUntilFree();
  EXPECT_TRUE(Loaded("Decoration"));
  EXPECT_FALSE(Loaded("Reset"));
  ASSERT_EQ(bus.Count(PT::OnLoadingCompleted), 2);
  EXPECT_GT(bus.got[1].unscaled - first, 1.6);
  EXPECT_EQ(sc->Requests().back().sceneName, "Decoration");
  EXPECT_FALSE(sc->Requests().back().currentAddressable);
}

TEST_F(ShellTest, AForcedMoveCutsTheRunningRoad) {
  BootIntoHub();
  sc->LoadScene("Event1001", true, true);
  hw.Step(2);
  sc->ForceLoadScene("Reset", true, false);
  RunUntilFree();
  EXPECT_TRUE(Loaded("Reset"));
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
  EXPECT_EQ(sc->Requests().size(), 3u);
}

// A forced move to "Reset" at any point of a move to the board: afterwards only "Reset" is
// loaded beside the kept-alive scene, with no second curtain and no board left behind.
TEST_F(ShellTest, AForcedMoveMidMoveLeavesOnlyItsTarget) {
  BootIntoHub();
  FakeBoard::framesToBuild = -1;
  auto curtainAnimation = [this]() -> std::string {
    auto* c = world().FindObjectOfType<LoadingSceneController>();
    return c ? c->loadingAnimation->GetCurrent(0)->animation : "";
  };
  // Frames into the move, from the curtain's load through the hub's unload and the board's load
  // to the board checks; 0: once the curtain has begun to open.
  for (int frames : {1, 20, 29, 31, 40, 120, 0}) {
    SCOPED_TRACE(frames);
    bus.got.clear();
    sc->LoadScene("Merge", true, true);
    hw.Step(frames);
    if (frames == 0) {
      while (curtainAnimation() != "open" && sc->isLoading) hw.Step(1);
      hw.Step(2);
    }
    ASSERT_TRUE(sc->isLoading);
    sc->ForceLoadScene("Reset", true, false);
    hw.Step(3);
    EXPECT_EQ(curtainAnimation(), "close");  // one left opening closes again
    RunUntilFree();
    hw.Step(3);  // the curtain's unload, which the road does not wait for
    std::vector<std::string> names;
    for (auto* scene : world().LoadedScenes())
      if (scene != world().KeepAliveScene()) names.push_back(scene->Name());
    EXPECT_EQ(names, std::vector<std::string>{"Reset"});
    EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 1);
    EXPECT_EQ(sc->currentScene, "");
    // "Reset" moves on to the hub by itself.
    hw.Advance(0.15);
    RunUntilFree();
    EXPECT_TRUE(Loaded("Decoration"));
    EXPECT_FALSE(Loaded("Reset"));
    EXPECT_FALSE(Loaded("Loading"));
  }
}

TEST_F(ShellTest, ARequestWithNoRoadOrAnUnknownSceneLeavesTheLoaderFree) {
  BootIntoHub();
  sc->LoadScene("Decoration", false, false);
  EXPECT_FALSE(sc->isLoading);
  sc->LoadScene("NoSuchScene", true, true);
  EXPECT_FALSE(sc->isLoading);
  hw.Step(5);
  EXPECT_FALSE(Loaded("Loading"));
  EXPECT_TRUE(Loaded("Decoration"));  // the hub stays
  EXPECT_EQ(sc->currentScene, "Decoration");
  EXPECT_EQ(bus.Count(PT::OnLoadingCompleted), 0);
  sc->LoadScene("Merge", true, true);
  RunUntilFree();
  EXPECT_TRUE(Loaded("Merge"));
}

class DeniedNotifications : public ShellTest {
  void BeforeBoot() override { platform::Permissions::Get().Deny(SceneController::kNotificationPermission); }
};

TEST_F(DeniedNotifications, APermissionIsAskedAtEachLaunchUntilGranted) {
  auto& perms = platform::Permissions::Get();
  ASSERT_EQ(perms.Requests().size(), 1u);
  EXPECT_EQ(engine::Prefs::GetInt(SceneController::kNotificationPref, 0), 0);
  // The next launch finds it granted: stores 1, and later launches do not check.
  perms.Grant(SceneController::kNotificationPermission);
  world().CreateObject("Loader2")->AddComponent<SceneController>();
  hw.Step(1);
  EXPECT_EQ(engine::Prefs::GetInt(SceneController::kNotificationPref, 0), 1);
  perms.Deny(SceneController::kNotificationPermission);
  world().CreateObject("Loader3")->AddComponent<SceneController>();
  hw.Step(1);
  EXPECT_EQ(perms.Requests().size(), 1u);
}

TEST(LoadingCurtain, FadesTakeFourTenthsAndFadeInOutCompletesOnce) {
  HeadlessWorld hw;
  ShellScenes::Register(hw.world().GetCatalogue());
  hw.world().CreateObject("Bus")->AddComponent<MessageManager>();
  hw.world().LoadSceneNow("Loading");
  auto* curtain = hw.world().FindObjectOfType<LoadingSceneController>();
  ASSERT_NE(curtain, nullptr);
  BusRecorder bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &bus);
  EXPECT_FLOAT_EQ(curtain->FadeIn(), 0.4f);
  EXPECT_EQ(curtain->loadingAnimation->GetCurrent(0)->animation, "close");
  EXPECT_FLOAT_EQ(curtain->FadeOut(), 0.4f);
  EXPECT_EQ(curtain->loadingAnimation->GetCurrent(0)->animation, "open");
  EXPECT_FLOAT_EQ(curtain->loadingAnimation->GetCurrent(0)->timeScale, 2);
  curtain->FadeInOut();
  hw.Advance(2.7);
  EXPECT_EQ(bus.got.size(), 0u);
  hw.Advance(0.2);
  EXPECT_EQ(bus.got.size(), 1u);
  EXPECT_FALSE(curtain->gameObject()->ActiveSelf());
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &bus);
}

}  // namespace

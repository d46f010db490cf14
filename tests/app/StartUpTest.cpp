/*
 * Boots the game from its boot scene in a headless world and checks when the saved data is loaded,
 * judging by log messages, files in the data folder, scene requests and analytics events. The
 * StartUp fixture gathers log messages for the whole test, and Count turns them into numbers that
 * show whether a step ran once, twice or not at all. FetchTiming builds on it with a remote config
 * fetch of a chosen delay and outcome, which has to be set before Boot.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "platform/RemoteConfig.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/VeskEventTap.h"

namespace {

class StartUp : public HeadlessTest {
 protected:
  // Messages of all levels land here in order of arrival. Restarting the game does not empty it.
  std::vector<std::string> logs;
  int listener = 0;
  void SetUp() override {
    listener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
  }
  // The listener holds a pointer to this fixture, so it has to go before the fixture does; a later
  // message would write into a dead vector.
  void TearDown() override { engine::Log::RemoveListener(listener); }
  std::unique_ptr<VeskEventTap> tap;
  void Boot() {
    // The tap comes first, so that events sent while the boot scene loads are caught too.
    tap = std::make_unique<VeskEventTap>(world());
    RegisterGameContent(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
  }
  // Counts messages, not occurrences: a message that holds the part twice still adds one.
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  std::string MainFile() const { return engine::Files::Join(hw.PersistentDir(), "data.dat"); }
};

TEST_F(StartUp, AnEmptyDataFolderStartsANewGameTwoSecondsAfterBoot) {
  Boot();
  hw.Step(1);
  ASSERT_NE(DataController::Instance(), nullptr);
  ASSERT_NE(FirebaseServiceController::Instance(), nullptr);
  EXPECT_TRUE(GlobalTimer::Instance()->gameObject());
  EXPECT_NE(AudioController::Instance(), nullptr);
  // The stand-in fetch ended at once, before the start routine's first second.
  EXPECT_TRUE(FirebaseServiceController::Instance()->isPreLoadGame);
  hw.Advance(1.9);
  // About 1.9 s after boot nothing is written yet; 0.2 s later the two-second mark is passed and
  // the save exists.
  EXPECT_FALSE(engine::Files::Exists(MainFile()));
  EXPECT_FALSE(DataController::Instance()->isInitData);
  hw.Advance(0.2);
  EXPECT_TRUE(DataController::Instance()->isInitData);
  EXPECT_TRUE(engine::Files::Exists(MainFile()));
  EXPECT_FALSE(engine::Files::Exists(engine::Files::Join(hw.PersistentDir(), "dataBackUp.dat")));
  EXPECT_EQ(DataController::Instance()->Level(), 1);

  auto* sc = SceneController::Instance();
  ASSERT_NE(sc, nullptr);
  ASSERT_EQ(sc->Requests().size(), 1u);
  EXPECT_EQ(sc->Requests()[0].sceneName, "Decoration");
  EXPECT_FALSE(sc->Requests()[0].currentAddressable);
  EXPECT_TRUE(sc->Requests()[0].nextAddressable);
  EXPECT_EQ(Count("SceneController.LoadScene(\"Decoration\", false, true)"), 1);
  EXPECT_EQ(AnalyticsEventsNamed("level_start_day").size(), 1u);
  auto funnels = tap->Named("funnel_log");
  ASSERT_EQ(funnels.size(), 1u);
  EXPECT_EQ(VeskEventTap::Param(funnels[0], "actionName"), "lv0_open_game");

  // The load runs once, also past the 5 s step.
  hw.Advance(6);
  EXPECT_EQ(Count("Done LoadLocalData"), 1);
  EXPECT_EQ(sc->Requests().size(), 1u);
  // The consent and app-open steps have marked themselves done.
  EXPECT_TRUE(sc->isGDPRLoaded);
  EXPECT_TRUE(sc->isFirstOpenAds);
}

TEST_F(StartUp, ASecondStartLoadsTheSaveAndWritesTheBackup) {
  Boot();
  hw.Advance(3);
  int gold = DataController::Instance()->Gold();
  hw.Restart();
  // Without this the counts below would include what the first start logged.
  logs.clear();
  Boot();
  hw.Advance(3);
  EXPECT_EQ(Count("LoadLocalData()"), 1);
  EXPECT_EQ(Count("data is Valid"), 1);
  EXPECT_TRUE(engine::Files::Exists(engine::Files::Join(hw.PersistentDir(), "dataBackUp.dat")));
  EXPECT_EQ(DataController::Instance()->Gold(), gold);
  EXPECT_EQ(AnalyticsEventsNamed("level_start_day").size(), 1u);  // no second new game
}

}  // namespace

namespace {

// When the fetch ends decides when the one load runs: at its end between 1 s and 5 s,
// 2 s after start when it ended earlier, 5 s after start at the latest.
struct FetchCase {
  const char* name;
  double fetchDelay;  // -1: never
  bool fails;
  // Seconds after boot: no load has finished at loadBefore, exactly one has at loadAfter.
  double loadBefore, loadAfter;
};

// GoogleTest finds this overload by itself and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class FetchTiming : public StartUp, public ::testing::WithParamInterface<FetchCase> {
 protected:
  void TearDown() override {
    // Both settings outlive the fixture, so they are put back for the tests that follow in the
    // same process.
    platform::RemoteConfig::fetchDelaySeconds = 0;
    platform::RemoteConfig::fetchFails = false;
    StartUp::TearDown();
  }
};

TEST_P(FetchTiming, TheGameDataLoadsOnce) {
  const FetchCase& c = GetParam();
  platform::RemoteConfig::fetchDelaySeconds = c.fetchDelay;
  platform::RemoteConfig::fetchFails = c.fails;
  Boot();
  hw.Advance(c.loadBefore);
  EXPECT_EQ(Count("Done LoadLocalData"), 0);
  // Advances only the rest of the window: At3 goes to 2.95 s, then 0.15 s more to 3.1 s.
  hw.Advance(c.loadAfter - c.loadBefore);
  EXPECT_EQ(Count("Done LoadLocalData"), 1);
  // For At7 this ends at 15.1 s, well past the end of its fetch at 7 s.
  hw.Advance(10);  // a fetch that ends later loads nothing more
  EXPECT_EQ(Count("Done LoadLocalData"), 1);
  if (c.fails) {
    EXPECT_EQ(Count("cant fetch remote config"), 1);
  }
}

// AtOnce and At04 end within the first second and share the load at 2 s; At7 and Never both meet
// the limit of 5 s. The last argument names each test after its case, and GoogleTest needs those
// names to be unique.
INSTANTIATE_TEST_SUITE_P(StartUp, FetchTiming,
                         ::testing::Values(FetchCase{"AtOnce", 0, false, 1.95, 2.1},
                                           FetchCase{"At04", 0.4, false, 1.95, 2.1},
                                           FetchCase{"At3", 3, false, 2.95, 3.1},
                                           FetchCase{"FailedAt3", 3, true, 2.95, 3.1},
                                           FetchCase{"At7", 7, false, 4.95, 5.1},
                                           FetchCase{"Never", -1, false, 4.95, 5.1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

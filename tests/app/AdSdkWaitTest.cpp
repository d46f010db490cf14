#include <gtest/gtest.h>

#include "ads/GDPRController.h"
#include "app/App.h"
#include "engine/Log.h"
#include "engine/ui/Screen.h"
#include "platform/AdMediation.h"
#include "shell/SceneController.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// When the ad SDK reports ready decides when the first scene, the hub, starts loading: with the
// report (the data load is done at 2 s), or 5 s after boot when no report comes.
struct WaitCase {
  const char* name;
  double sdkReadyAfter;  // from the SDK start; negative: never
  double released;       // seconds after boot the consent flag is set
  bool timedOut;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class AdSdkWait : public HeadlessTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(AdSdkWait, TheHubLoadsAfterTheReportOrTheTimeOut) {
  const WaitCase& c = GetParam();
  std::vector<std::string> warnings;
  int listener = engine::Log::AddListener([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::Warning) warnings.push_back(m);
  });
  engine::Screen::SetSize(540, 960);
  platform::AdMediation::Of(world()).initDelaySeconds = c.sdkReadyAfter;
  BootGame(world());
  auto* sc = SceneController::Instance();
  ASSERT_NE(sc, nullptr);
  double releasedAt = -1, hubAt = -1;
  const double start = world().unscaledTime();
  for (int i = 0; i < 60 * 12; ++i) {
    hw.Step();
    const double t = world().unscaledTime() - start;
    if (releasedAt < 0 && sc->isGDPRLoaded) releasedAt = t;
    if (hubAt < 0 && world().GetSceneByName("Decoration")) hubAt = t;
  }
  engine::Log::RemoveListener(listener);
  ASSERT_EQ(sc->Requests().size(), 1u);
  EXPECT_EQ(sc->Requests()[0].sceneName, "Decoration");
  EXPECT_NEAR(releasedAt, c.released, 0.1);
  ASSERT_GT(hubAt, 0) << "the hub never loaded";
  EXPECT_GE(hubAt, releasedAt);
  int timeOutWarnings = 0;
  for (const auto& w : warnings) timeOutWarnings += w.find("not initialised after 5 s") != std::string::npos;
  EXPECT_EQ(timeOutWarnings, c.timedOut ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Boot, AdSdkWait,
                         ::testing::Values(WaitCase{"NeverReady", -1, 5.0, true},
                                           WaitCase{"ReadyAt3s", 2.9, 3.0, false},
                                           WaitCase{"ReadyBeforeTheData", 0.5, 0.6, false},
                                           WaitCase{"ReadyAfterTheTimeOut", 7, 5.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

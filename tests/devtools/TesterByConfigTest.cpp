/*
 * Starts the shell with the SDK pointed at a loopback server and checks what the environment
 * number in the configuration reply unlocks. AddBeforeStart sets the addresses and replies before
 * it creates VeskCore, so the first request already finds them; Pump then steps the world until
 * the login is through. The same test runs for 0 and 1, and 1 is the value that must set isTester,
 * show the cheat panel, lift the popup and open the log window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "devtools/DebuggerWindow.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"
#include "tests/support/HostsGuard.h"
#include "sdk/VeskCore.h"
#include "services/APIController.h"
#include "shell/SettingPanelController.h"
#include "tests/shell/ShellPanelFixture.h"
#include "tests/support/LoopbackBackend.h"

namespace {

// The game's services on a loopback backend whose configuration names the environment: the
// tester flag comes only from that reply.
class TesterByConfig : public ShellPanelTest, public ::testing::WithParamInterface<int> {
 protected:
  HostsGuard hosts;
  LoopbackBackend backend;

  void AddBeforeStart() override {
    DomainHelper::LoadBuiltIn();
    const std::string o = backend.Origin();
    // Seven addresses with one origin: whichever of them a service uses, the loopback backend
    // answers.
    DomainHelper::SetDomain(DomainConfig{o, o, o, o, o, o, o});
    DomainHelper::domainVeskConfig = o;
    DomainHelper::SetDomain(Environment::Production);
    VeskClient::geoLookupUrl = o + "/geo";
    VeskBackendReplies::ServeDefaults(backend);
    backend.Reply("GET", "/api/config",
                  {200, "{\"environment\":" + std::to_string(GetParam()) + ",\"data\":\"{}\",\"enableLogError\":false}"});
    world().CreateObject("VeskObject")->AddComponent<VeskCore>()->SetAppId("5f2c9a7e41b3d8066ae1c4f9");
    ShellPanelTest::AddBeforeStart();
  }
  // The limit is real time because the replies travel over a real connection, while each step
  // moves the game on. The short sleep gives a reply time to arrive; false means the limit passed
  // first.
  bool Pump(const std::function<bool()>& done, double realSeconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      hw.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_P(TesterByConfig, TheConfigurationReplyAloneOpensTheSettingsCheatsAndTheLogWindow) {
  const bool tester = GetParam() == 1;
  auto* api = APIController::Instance();
  // The reply starts the SDK, which then logs in.
  ASSERT_TRUE(Pump([&] { return VeskCore::LiveInstance() && VeskCore::LiveInstance()->IsLoggedIn(); }));
  // One request is enough: the login that follows does not ask for the configuration again.
  EXPECT_EQ(backend.CountTo("/api/config"), 1);
  EXPECT_EQ(api->isTester, tester);

  auto* go = Open("SettingPanel");
  ASSERT_NE(go, nullptr);
  auto* panel = go->GetComponent<SettingPanelController>();
  EXPECT_EQ(panel->cheatPanel && panel->cheatPanel->ActiveInHierarchy(), tester);
  // The tester block lies below the popup's own buttons, on the screen, and the popup moved up for it.
  auto* gift = panel->btnGiftCode.Get();
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(panel->settingPanel->localPosition.y, tester ? SettingPanelController::kTesterLift : 0);
  if (tester) {
    hw.Step(30);  // the popup's appear animation
    const engine::Rect block = engine::EventSystem::ScreenRectOf(panel->cheatPanel.Get());
    const engine::Rect button = engine::EventSystem::ScreenRectOf(gift);
    // Screen y grows upward, so yMin is the lower edge: the block must not reach below 0, and its
    // upper edge must stay under the lower edge of the button.
    EXPECT_GE(block.yMin(), 0) << "on the screen";
    EXPECT_LE(block.yMax(), button.yMin()) << "below the gift-code button";
  }

  auto* log = world().CreateObject("Log")->AddComponent<DebuggerWindow>();
  // Written after the window exists, since it is the window's own collecting that is checked.
  engine::Log::Info("a line for the log window");
  EXPECT_EQ(log->ShowWindow, tester);
  EXPECT_NE(log->Log.find("a line for the log window"), std::string::npos) << "collected in either case";
}

INSTANTIATE_TEST_SUITE_P(Environments, TesterByConfig, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == 1 ? "Development" : "Production");
                         });

}  // namespace

#include "app/App.h"
#include "engine/ui/Screen.h"
#include "platform/Analytics.h"
#include "sdk/VeskInfoReporters.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/GameBoot.h"

namespace {

// The whole game on the loopback backend: the boot scene starts the attribution id hook, and
// the device's attribution id reaches the backend once, after the login.
class AttributionHook : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void TearDown() override {
    VeskHostLibraries::Clear();
    SdkTest::TearDown();
  }
  void Boot() {
    engine::Screen::SetSize(540, 960);
    core = BootGameWithSdk(world(), appId);
  }
  std::vector<std::string> SentIds() {
    std::vector<std::string> out;
    for (const auto& r : backend.RequestsTo("/api/user/set")) {
      auto body = engine::OrderedJson::parse(r.body, nullptr, false);
      if (body.is_object() && body.contains("veskid")) out.push_back(body["veskid"].get<std::string>());
    }
    return out;
  }
};

}  // namespace

TEST_F(AttributionHook, TheDevicesAttributionIdIsStoredOnceWhetherTheLoginComesFirstOrLater) {
  // A first run of a few seconds: the new game's first tutorial holds the game clock (and with it
  // the hook's schedule), so the cases are later runs.
  Boot();
  RunSeconds(5);
  for (bool loginFirst : {true, false}) {
    SCOPED_TRACE(loginFirst ? "logged in at boot" : "logged in after the first attempt");
    hw.Restart();
    VeskUser::ResetParking();
    PointHostsAt(backend.Origin());
    backend.ClearRequests();
    if (!loginFirst) backend.Reply("POST", "/api/auth/sdk/login", {500, ""});
    Boot();
    RunSeconds(35);
    if (!loginFirst) {
      EXPECT_FALSE(core->IsLoggedIn());
      EXPECT_TRUE(SentIds().empty()) << "no session yet";
      VeskBackendReplies::ServeDefaults(backend);
      RunSeconds(12);
      ASSERT_TRUE(core->IsLoggedIn());
      ASSERT_TRUE(Pump([&] { return !SentIds().empty(); }));
    }
    const std::string id = platform::Attribution::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(SentIds(), std::vector<std::string>{id});
    RunSeconds(40);
    EXPECT_EQ(SentIds().size(), 1u);
    EXPECT_EQ(core->GetVeskId(), id);
  }
}

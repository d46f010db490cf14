#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "platform/UrlOpener.h"
#include "progression/MainMenuState.h"
#include "shell/tutorial/TutorialStates.h"
#include "shop/ShopPanelController.h"
#include "tests/sdk/InhouseAdsFixture.h"
#include "tests/support/GameBoot.h"

namespace {

// The whole game on the loopback backend: the boot scene's in-house controller fills the icon
// slot after the login, and the hub's icon shows it.
class HubAdsIcon : public InhouseAdsTest {
 protected:
  SceneArrivals arrivals;

  void Boot() {
    engine::Screen::SetSize(540, 960);
    core = BootGameWithSdk(world(), appId);
    arrivals.Listen();
  }
  void WaitForArrival() {
    ASSERT_TRUE(Pump([&] { return arrivals.count >= 1; }, 30));
    hw.Step(5);
  }
  void TearDown() override {
    arrivals.Stop();
    InhouseAdsTest::TearDown();
  }
};

}  // namespace

TEST_F(HubAdsIcon, TheHubIconShowsTheServedCreativeAndATapIsReportedOnce) {
  InhouseAdsReplies::ServeFile(backend, "/files/promo-icon.png", png);
  InhouseAdsReplies::Serve(backend, {{1, CampaignJson("promo-1", {{1, Url("/files/promo-icon.png"), "promo-icon.png",
                                                                   "https://store.example/promo"}})}});
  // A player past level 6 (the icon's level), saved by a first run.
  Boot();
  WaitForArrival();
  DataController::Instance()->SetLevel(7);
  ASSERT_TRUE(DataController::Instance()->SaveDataAndWait(false));
  hw.Restart();
  backend.ClearRequests();

  Boot();
  WaitForArrival();
  ads = AdInhouseController::Instance();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(PumpSlot(VeskAdsType::Icon));
  auto* state = world().FindObjectOfType<MainMenuState>();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->adsIcon);
  EXPECT_TRUE(state->adsIcon->ActiveInHierarchy());
  auto* icon = state->adsIcon->GetComponent<VeskAdsIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->background->ActiveSelf()) << "hidden until its delay has passed";

  hw.Advance(icon->delay + 0.5);
  ASSERT_TRUE(icon->background->ActiveSelf());
  ASSERT_TRUE(icon->rawImage->texture);
  EXPECT_EQ(icon->rawImage->texture->width, 8);
  ASSERT_TRUE(PumpRequests("/api/ads/interact", 1));

  // A new game set to level 7 still owes its earlier tutorials, which lead over the hub (one
  // into the shop); the player is past them.
  for (auto* t : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(t->gameObject());
  for (auto* shop : world().FindObjectsOfType<ShopPanelController>()) world().Destroy(shop->gameObject());
  hw.Step(2);
  const engine::Vec2 at = engine::EventSystem::ScreenPointOf(icon->rawImage->gameObject());
  engine::GameObject* hit = engine::EventSystem::current().Raycast(at);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == icon->rawImage->gameObject() || hit->IsChildOf(icon->gameObject())) << "covered by " << hit->name;
  engine::EventSystem::current().Click(at);
  ASSERT_TRUE(PumpRequests("/api/ads/interact", 2));
  RunSeconds(0.5);
  auto sent = Interactions();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].dump(), R"({"campId":"promo-1","act":1,"type":1})");
  EXPECT_EQ(sent[1].dump(), R"({"campId":"promo-1","act":2,"type":1})");
  // The boot wiring hands the link to the system's opener.
  EXPECT_EQ(platform::UrlOpener::Get().Opened(), std::vector<std::string>{"https://store.example/promo"});
}

TEST_F(HubAdsIcon, BelowLevelSevenTheIconStaysHidden) {
  InhouseAdsReplies::Serve(backend, {});
  Boot();
  WaitForArrival();
  auto* state = world().FindObjectOfType<MainMenuState>();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->adsIcon);
  EXPECT_FALSE(state->adsIcon->ActiveSelf());
}

/*
 * Checks the offer buttons of the hub and the board at two depths. The first fixture builds only
 * the button column under an empty object, at a chosen level, and invokes clicks directly. The
 * second boots the game, loads scenes by name and taps at screen points, so whatever covers a
 * button or draws above it counts too. Its tests call Boot, wait for the first scene to arrive,
 * set the player's level and only then go to the hub. Pointers found in one scene are looked up
 * again after the next load.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "platform/AdMediation.h"
#include "shell/RewardPanelController.h"
#include "shell/UIController.h"
#include "progression/MainMenuState.h"
#include "ads/OpenAdsController.h"
#include "platform/StorePurchaseButton.h"
#include "shop/FreeGiftPanel.h"
#include "shop/ShopPanelController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shop/DailyPack.h"
#include "shop/OfferButtons.h"
#include "shop/RelaxCorner.h"
#include "shop/StarterPackIcon.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/GameBoot.h"

namespace {

// The product id doubles as the name of the panel object that offers it, which is how the tests
// find an opened pack.
const char* kStarter1 = "norvane.plumvale.starter1";
const char* kStarter2 = "norvane.plumvale.starter2";

class OfferButtonsTest : public ShopTest {
 protected:
  engine::GameObject* root = nullptr;
  OfferButtons offers;

  // Can be called repeatedly in one test. The earlier scene object is destroyed first, so one set
  // of buttons exists at a time, and the level is set before the build. The frames after it let
  // the buttons settle their visibility.
  void BuildAt(int level, bool onBoard) {
    if (root) world().DestroyImmediate(root);
    Data().Level = level;
    root = world().CreateObject("Scene");
    offers = OfferButtons::Build(root, onBoard);
    hw.Step(3);
  }
  engine::GameObject* Daily() { return offers.dailyOffer->go.Get(); }
  engine::GameObject* Relax() { return offers.relaxCorner->gameObject(); }
  // Runs the button's handlers without a raycast, so it works even when an earlier panel lies over
  // the button. The scene tests below use real taps instead.
  static void Tap(engine::GameObject* go) { go->GetComponent<engine::Button>()->onClick.Invoke(); }
  template <class T>
  bool Opened() {
    hw.Step(1);
    return world().FindObjectOfType<T>() != nullptr;
  }
};

TEST_F(OfferButtonsTest, EachButtonShowsFromItsLevel) {
  struct Case {
    int level;
    bool starter, daily, relax;
  } cases[] = {{3, false, false, false}, {4, true, false, false}, {5, true, true, true}, {12, true, true, true}};
  for (const auto& c : cases) {
    BuildAt(c.level, false);
    EXPECT_EQ(offers.starterButton->ActiveSelf(), c.starter) << c.level;
    EXPECT_EQ(offers.packIcon->ClockCountDown->ActiveSelf(), c.starter) << c.level;
    EXPECT_EQ(Daily()->ActiveSelf(), c.daily) << c.level;
    EXPECT_EQ(Relax()->ActiveSelf(), c.relax) << c.level;
  }
  EXPECT_EQ(offers.packIcon->saleText->text, "75%\nOff");
  // While an offer runs the pack button leads the column.
  EXPECT_EQ(offers.column->Child(0), offers.packIcon->gameObject());
}

TEST_F(OfferButtonsTest, ABoughtStarterPackGivesWayToTheProgressSeries) {
  const auto series = StarterPackIcon::ReadProgressPackConfig();
  ASSERT_FALSE(series.empty());
  const int firstLevel = series.front().GetKeyToInt();
  // One level below the first pack of the series, so that buying the starter pack leaves no offer
  // to show at all.
  BuildAt(firstLevel - 1, false);
  ASSERT_TRUE(offers.starterButton->ActiveSelf());
  dc->AddListIAP(kStarter2);
  // The purchase is written straight into the data, and the icon looks at it again when this
  // message arrives. The same goes for the level change further down.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_FALSE(offers.starterButton->ActiveSelf());
  for (const auto& b : offers.packIcon->ProgressBtn) EXPECT_FALSE(b->ActiveSelf());
  // No offer left: the pack button's slot goes to the end of the column.
  EXPECT_EQ(offers.column->Child(static_cast<int>(offers.column->Children().size()) - 1),
            offers.packIcon->gameObject());
  // The first progress pack's level: its button shows with its countdown, at the top again.
  Data().Level = firstLevel;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_TRUE(offers.packIcon->ProgressBtn[0]->ActiveSelf());
  EXPECT_TRUE(offers.packIcon->ClockCountDown->ActiveSelf());
  EXPECT_EQ(offers.column->Child(0), offers.packIcon->gameObject());
}

TEST_F(OfferButtonsTest, EachButtonOpensItsOffer) {
  BuildAt(5, false);
  Tap(offers.starterButton);
  hw.Step(1);
  EXPECT_NE(world().FindByPath(kStarter1), nullptr);
  Tap(Daily());
  EXPECT_TRUE(Opened<StarterPackController>());
  Tap(Relax());
  EXPECT_TRUE(Opened<RelaxCornerController>());
}

// Level 5 would show all three buttons in the hub. On the board the starter and daily buttons stay
// hidden at that level, while their objects still exist.
TEST_F(OfferButtonsTest, TheBoardCopyOnlyPlacesPanelsAndShowsTheRelaxCorner) {
  BuildAt(5, true);
  EXPECT_TRUE(offers.packIcon->isInMergePlay);
  EXPECT_FALSE(offers.starterButton->ActiveSelf());
  EXPECT_FALSE(Daily()->ActiveSelf());
  EXPECT_TRUE(Relax()->ActiveSelf());
  // It is the registered icon: a full inventory's offer goes through it.
  ASSERT_EQ(StarterPackIcon::Instance(), offers.packIcon);
  offers.packIcon->SpawnInventoryPack();
  hw.Step(1);
  EXPECT_NE(world().FindByPath("norvane.plumvale.inventory1"), nullptr);
}

// The real hub and board scenes, booted as the game boots.
class OfferScenes : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    arrivals.Listen();
  }
  void Go(const std::string& scene) {
    // The goal is one more than the arrivals counted so far, so an earlier arrival can't end the
    // wait.
    const int n = arrivals.count + 1;
    SceneController::Instance()->LoadScene(scene, true, true);
    // Runs frame by frame until the scene has arrived, giving up after 1200 frames so that a load
    // that never finishes fails the test instead of hanging it.
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, n);
    hw.Step(5);
  }
  // Expects exactly one arrival since the count was last zero, so a test that boots a second time
  // has to reset the count first.
  void WaitForArrival() {
    for (int i = 0; i < 60 * 20 && arrivals.count < 1; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, 1);
    hw.Step(5);
  }
  void TearDown() override {
    arrivals.Stop();
  }
  // A tap at the button's place on screen opens what `opened` finds.
  template <class F>
  void TapOpens(engine::GameObject* button, F opened, const char* what) {
    ASSERT_NE(button, nullptr) << what;
    ASSERT_TRUE(button->ActiveInHierarchy()) << what;
    // The click goes to whatever lies on top at that point, so a button that is active but covered
    // fails here.
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(button));
    hw.Advance(0.5);
    engine::GameObject* panel = opened();
    ASSERT_NE(panel, nullptr) << what;
    // The opened panel would cover the buttons that are tapped next, so it is removed at once
    // without going through its own closing.
    world().DestroyImmediate(panel);
    hw.Step(1);
  }
};

TEST_F(OfferScenes, TheHubShowsTheOffersAndTheBoardKeepsOnlyTheRelaxCorner) {
  Boot();
  WaitForArrival();
  DataController::Instance()->GetGameData()->Level = 5;
  Go("Decoration");
  auto* icon = StarterPackIcon::Instance();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->isInMergePlay);
  auto* top = world().FindObjectOfType<TopBarController>();
  ASSERT_NE(top, nullptr);
  // The top bar keeps its own reference to the starter button, and it must be the very object the
  // icon manages.
  EXPECT_EQ(top->goStarterPackIcon.Get(), icon->StarterpackBtn.Get());
  auto* daily = world().FindObjectOfType<DailyOfferIcon>();
  auto* relax = world().FindObjectOfType<RelaxCornerIcon>();
  ASSERT_TRUE(daily && relax);
  EXPECT_FALSE(daily->isInGameMerge);
  TapOpens(icon->StarterpackBtn.Get(), [&] { return world().FindByPath(kStarter1); }, "starter pack");
  TapOpens(daily->go.Get(), [&] {
    auto* p = world().FindObjectOfType<StarterPackController>();
    return p ? p->gameObject() : nullptr;
  }, "daily pack");
  TapOpens(relax->gameObject(), [&] {
    auto* p = world().FindObjectOfType<RelaxCornerController>();
    return p ? p->gameObject() : nullptr;
  }, "relax corner");

  // The board has its own copies of the icons, so each one is looked up again; the hub's pointers
  // must not be used from here on.
  Go("Merge");
  icon = StarterPackIcon::Instance();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isInMergePlay);
  EXPECT_FALSE(icon->StarterpackBtn->ActiveSelf());
  daily = world().FindObjectOfType<DailyOfferIcon>();
  ASSERT_NE(daily, nullptr);
  EXPECT_TRUE(daily->isInGameMerge);
  EXPECT_FALSE(daily->go->ActiveSelf());
  relax = world().FindObjectOfType<RelaxCornerIcon>();
  ASSERT_NE(relax, nullptr);
  // Nothing of the board lies under the button: at its middle and near its corners only
  // full-screen overlays (the board's first-visit tutorial) share its place.
  engine::GameObject* button = relax->gameObject();
  ASSERT_TRUE(button->ActiveInHierarchy());
  const auto mid = engine::EventSystem::ScreenPointOf(button);
  // Five probes: the middle of the button and four points 24 units out towards its corners. The
  // button itself has to be hit at each of them.
  for (engine::Vec2 d : {engine::Vec2{0, 0}, {-24, -24}, {24, -24}, {-24, 24}, {24, 24}}) {
    bool found = false;
    for (auto* hit : engine::EventSystem::current().RaycastAll({mid.x + d.x, mid.y + d.y})) {
      if (hit == button) {
        found = true;
        continue;
      }
      auto* rt = hit->GetComponent<engine::RectTransform>();
      // 540 is the screen width set in Boot, so anything narrower that shares the spot counts as
      // lying under the button.
      EXPECT_TRUE(rt && rt->Size().x >= 540) << hit->name << " under the relax button";
    }
    EXPECT_TRUE(found) << d.x << "," << d.y;
  }
  // Invoked directly, because a full-screen tutorial overlay may take a tap made at the button's
  // place.
  button->GetComponent<engine::Button>()->onClick.Invoke();
  hw.Step(1);
  EXPECT_NE(world().FindObjectOfType<RelaxCornerController>(), nullptr);
}

// A player at level 5 opens the relax corner from the hub and watches ad after ad through its
// button, waiting out each cooldown: the whole ladder is paid within one day.
TEST_F(OfferScenes, TheWholeRelaxLadderCanBeEarnedInADay) {
  Boot();
  WaitForArrival();
  DataController::Instance()->SetLevel(5);
  ASSERT_TRUE(DataController::Instance()->SaveDataAndWait(false));
  // The level is saved and the game restarted because rewarded ads begin to load at boot for a
  // save of this level. Setting it in the running game would not take that path.
  hw.Restart();
  // The first boot has already counted an arrival, and WaitForArrival expects exactly one.
  arrivals.count = 0;
  Boot();
  WaitForArrival();
  Go("Decoration");
  auto& sdk = platform::AdMediation::Of(world());
  auto* ads = AdsController::Instance();
  ASSERT_NE(ads, nullptr);
  // Steps the world until an ad is ready, for at most 600 frames, and returns the final answer so
  // that callers can assert on it.
  auto adReady = [&] {
    for (int i = 0; i < 60 * 10 && !ads->IsRewardVideoAdsReady(); ++i) hw.Step(1);
    return ads->IsRewardVideoAdsReady();
  };
  ASSERT_TRUE(adReady()) << "a level-5 save loads rewarded ads at boot";
  auto* icon = world().FindObjectOfType<RelaxCornerIcon>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->gameObject()->ActiveInHierarchy());
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(icon->gameObject()));
  hw.Advance(0.5);
  auto* panel = world().FindObjectOfType<RelaxCornerController>();
  ASSERT_NE(panel, nullptr);
  const int steps = panel->StepCount();
  ASSERT_EQ(steps, RelaxCornerIcon::kSteps);
  // Taken before the first ad. The waits below move the clock on, and the end is compared with
  // this day.
  const engine::DateTime day = engine::Wall::LocalNow();
  int unlimitedSteps = 0;

  for (int k = 0; k < steps; ++k) {
    SCOPED_TRACE(k);
    // Wait for the next ad and the panel's refresh of its button (every few seconds).
    ASSERT_TRUE(adReady());
    for (int i = 0; i < 60 * 10 && !panel->watchAdsBtn->ActiveInHierarchy(); ++i) hw.Step(1);
    ASSERT_TRUE(panel->watchAdsBtn->ActiveInHierarchy()) << "the cooldown ended but no watch button";
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(panel->watchAdsBtn.Get()));
    hw.Step(1);
    ASSERT_TRUE(sdk.IsShowing());
    // Half a second more than the ad's length lets it close and the reward be paid before the
    // checks.
    hw.Advance(sdk.adSeconds + 0.5);
    ASSERT_FALSE(sdk.IsShowing());
    // The index points at the next reward to earn, so after step k, counted from 0, it stands at k
    // + 1 and element k is marked as taken.
    EXPECT_EQ(panel->CurrentRewardIndex(), k + 1);
    EXPECT_TRUE(panel->activeElements[static_cast<size_t>(k)]->Taken());
    // Picks out the step whose first item pays unlimited energy. The total is checked after the
    // loop: exactly one step of the ladder is of this kind.
    if (panel->rewardsData.packs[static_cast<size_t>(k)].Items.front().Key.starts_with("210_")) {
      EXPECT_GT(DataController::Instance()->GetInfinityEnergyRemain(), 0) << "the unlimited-energy step paid";
      ++unlimitedSteps;
    }
    // The reward popup closes with a tap, and the cooldown is waited out on the clock.
    auto* popup = world().FindObjectOfType<RewardPanelController>();
    ASSERT_NE(popup, nullptr);
    popup->OnClickClose();
    hw.Advance(1);
    // The popup must be gone before the next round, which taps the watch button at its place on
    // screen.
    ASSERT_EQ(world().FindObjectOfType<RewardPanelController>(), nullptr);
    // After the last step there is no next ad to wait for. The panel then shows its come-back
    // message and neither the watch nor the wait button.
    if (k + 1 < steps) {
      EXPECT_FALSE(panel->watchAdsBtn->ActiveInHierarchy()) << "cooling down";
      // The cooldown is asked from the ads controller, not written out here, with one second on
      // top so that it has surely run out.
      hw.Advance(ads->GetAdsCooldownSecond("Ad_Relax") + 1.0, 0.25);
    }
  }
  const engine::DateTime end = engine::Wall::LocalNow();
  EXPECT_EQ(end.day, day.day) << "all " << steps << " steps on the day they started";
  EXPECT_EQ(unlimitedSteps, 1);
  EXPECT_TRUE(panel->comebackLateMessage->ActiveSelf());
  EXPECT_FALSE(panel->watchAdsBtn->ActiveSelf());
  EXPECT_FALSE(panel->waitBtn->ActiveSelf());
  EXPECT_FALSE(icon->CanShowAds());
}

// With no ad loaded, a gift row's Watch tap raises the toast, drawn above the gift panel.
TEST_F(OfferScenes, TheAdToastDrawsAboveTheFreeGiftPanelThatAsked) {
  Boot();
  WaitForArrival();
  DataController::Instance()->SetLevel(7);
  Go("Decoration");
  // The whole test depends on this: with an ad loaded, the tap would show it and no toast would
  // come up.
  ASSERT_FALSE(AdsController::Instance()->IsRewardVideoAdsReady());
  auto* hub = world().FindObjectOfType<MainMenuState>();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(hub->goBtnFreeGift && hub->goBtnFreeGift->ActiveInHierarchy());
  // The arrival's own shop offer goes first.
  if (auto* shop = world().FindObjectOfType<ShopPanelController>()) {
    // Left open, the shop could take the tap meant for the gift button. The second that follows
    // lets its closing finish.
    shop->OnClickClose();
    hw.Advance(1);
  }
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(hub->goBtnFreeGift.Get()));
  hw.Advance(0.5);
  auto* panel = world().FindObjectOfType<FreeGiftPanelController>();
  ASSERT_NE(panel, nullptr);
  auto* row = world().FindObjectOfType<FreeGiftElementController>();
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->watchAdsBtn->ActiveInHierarchy());
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(row->watchAdsBtn.Get()));
  hw.Step(2);
  auto* toast = world().FindObjectOfType<UIController>()->goNotification.Get();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(toast->ActiveInHierarchy()) << "the tap says why no ad shows";
  // Walks up the parents, starting with the object itself, so the root of a panel counts as part
  // of it.
  auto under = [](engine::GameObject* go, engine::GameObject* root) {
    for (; go; go = go->Parent())
      if (go == root) return true;
    return false;
  };
  int lastPanel = -1, firstToast = -1;
  // Entries are drawn in list order, later ones on top. lastPanel is overwritten to the end of the
  // list while firstToast keeps its first hit. If the panel's last entry were 40, the toast would
  // have to start at 41 or later. A value of -1 means nothing of that object was drawn.
  const auto list = engine::BuildDrawList(world());
  for (size_t i = 0; i < list.size(); ++i) {
    if (under(list[i].object, panel->gameObject())) lastPanel = static_cast<int>(i);
    if (firstToast < 0 && under(list[i].object, toast)) firstToast = static_cast<int>(i);
  }
  ASSERT_GE(lastPanel, 0);
  ASSERT_GE(firstToast, 0);
  EXPECT_GT(firstToast, lastPanel) << "the toast draws above the panel";
  hw.Advance(2);
  EXPECT_FALSE(toast->ActiveSelf());
}

// A tap on a pack's buy button keeps the app-open ad from showing on the way back from the store.
TEST_F(OfferScenes, APackTapClearsTheAppOpenFlag) {
  Boot();
  WaitForArrival();
  DataController::Instance()->GetGameData()->Level = 5;
  Go("Decoration");
  auto* open = AdsController::Instance()->openAdsController.Get();
  ASSERT_NE(open, nullptr);
  auto* icon = StarterPackIcon::Instance();
  ASSERT_NE(icon, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(icon->StarterpackBtn.Get()));
  hw.Advance(0.5);
  auto* pack = world().FindByPath(kStarter1);
  ASSERT_NE(pack, nullptr);
  auto* buy = pack->GetComponentInChildren<platform::StorePurchaseButton>();
  ASSERT_NE(buy, nullptr);
  // Raised by hand just before the tap, so a cleared flag afterwards can only come from what the
  // tap set off.
  open->CanShowOpenAds = true;
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(buy->gameObject()));
  hw.Step(1);
  EXPECT_FALSE(open->CanShowOpenAds);
}

// The daily pack panel's shop button closes the panel and opens the shop on its default tab.
TEST_F(OfferScenes, TheDailyPackPanelLeadsOnToTheShop) {
  Boot();
  WaitForArrival();
  DataController::Instance()->GetGameData()->Level = 5;
  Go("Decoration");
  auto* daily = world().FindObjectOfType<DailyOfferIcon>();
  ASSERT_TRUE(daily && daily->go && daily->go->ActiveInHierarchy());
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(daily->go.Get()));
  hw.Advance(0.5);
  auto* panel = world().FindObjectOfType<StarterPackController>();
  ASSERT_NE(panel, nullptr);
  engine::GameObject* shopBtn = panel->gameObject()->Find("Frame/BtnShop");
  ASSERT_TRUE(shopBtn && shopBtn->ActiveInHierarchy());
  // The hub may open a shop of its own on arrival. Checking that none is there now ties the one
  // found later to this button.
  ASSERT_EQ(world().FindObjectOfType<ShopPanelController>(), nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(shopBtn));
  // One second covers both halves of the change: the daily panel has finished closing and the shop
  // is up.
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<StarterPackController>(), nullptr);
  auto* shop = world().FindObjectOfType<ShopPanelController>();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->shopElements[0]->ActiveSelf()) << "the default tab";
}

}  // namespace

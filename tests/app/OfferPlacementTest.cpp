// The offers a player meets in the hub's and the board's panels: the guided first energy
// purchase, the mini packs and the board's hourglass popup, each reached through the button
// the game shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "platform/Store.h"
#include "platform/StorePurchaseButton.h"
#include "shell/RewardPanelController.h"
#include "shell/TopBarController.h"
#include "shell/tutorial/TutorialStates.h"
#include "shop/BuyEnergyController.h"
#include "shop/RelaxCorner.h"
#include "shop/ShopPanelController.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/PanelLevelController.h"
#include "board/InventoryPanelController.h"
#include "shop/HourglassCanvas.h"
#include "shop/IAPPurchaseFlow.h"
#include "shop/StarterPackIcon.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"

namespace {

// The hub of a player at a given level, arrived at in a second run of the game.
class HubOffers : public HubArrivalTest {
 protected:
  void ArriveAtLevel(int level) {
    ArriveAt(level);
    ClearPopups(false);  // what the arrival opened on its own (the starter offer, the day's gifts)
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(0.5);
  }
  DataController& Dc() { return *DataController::Instance(); }
  engine::GameObject* TopBarPart(const std::string& name) {
    auto* top = TopBarController::Instance();
    return top ? FindShown(top->gameObject(), name) : nullptr;
  }
  template <class T>
  T* Open() {
    hw.Step(2);
    return world().FindObjectOfType<T>();
  }
};

// The first opening of the buy-energy panel from the top bar guides the gem purchase: over
// the panel only the gem button takes a tap, the tap buys through the panel, and the guide and
// the panel go without leading on. Later openings are not guided.
TEST_F(HubOffers, TheFirstEnergyPanelFromTheTopBarGuidesTheGemPurchaseOnce) {
  ArriveAtLevel(5);
  ASSERT_FALSE(Dc().IsDoneTutorial("FirstBuyEnergy"));
  Dc().SetGem(50);
  Dc().SetEnergy(10);
  Tap(TopBarPart("Energy"));
  auto* panel = world().FindObjectOfType<BuyEnergyController>();
  ASSERT_NE(panel, nullptr) << "the energy button opens no panel";
  EXPECT_TRUE(panel->isTutorial);
  EXPECT_TRUE(Dc().IsDoneTutorial("FirstBuyEnergy"));
  auto* guide = world().FindObjectOfType<TutorialRoot>();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(world().timeScale(), 0);
  // The panel's close is under the guide: not taken.
  Tap(FindShown(panel->gameObject(), "BtnClose"));
  ASSERT_NE(world().FindObjectOfType<BuyEnergyController>(), nullptr);
  EXPECT_EQ(Dc().Gem(), 50);
  Tap(FindShown(guide->gameObject(), "TapGem"));
  EXPECT_EQ(Dc().Gem(), 45);
  EXPECT_EQ(Dc().Energy(), 110);
  EXPECT_EQ(Dc().GetGameData()->BuyEnergyByGem, 1);
  hw.Advance(1.5);
  EXPECT_EQ(world().FindObjectOfType<BuyEnergyController>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(ShopPanelController::Current(), nullptr) << "the guided purchase leads nowhere";
  for (auto* popup : world().FindObjectsOfType<RewardPanelController>()) popup->OnClickClose();
  hw.Advance(3);  // the energy flies to its counter
  Tap(TopBarPart("Energy"));
  panel = world().FindObjectOfType<BuyEnergyController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isTutorial);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
}

// The hub's panels that carry a mini pack show the running offer with its store price, and its
// button buys it once through the store's callback; with the starter pack bought, the next
// panel shows the progress pack that runs then.
TEST_F(HubOffers, EachHubPanelShowsTheRunningOffersMiniPackAndItsButtonBuysIt) {
  ArriveAtLevel(6);
  Dc().AddDoneTutorial("FirstBuyEnergy");
  auto& store = platform::Store::Get();
  const std::string starter = "norvane.plumvale.starter1";
  const auto* product = store.Product(starter);
  ASSERT_NE(product, nullptr);
  struct Place {
    const char* name;
    std::function<engine::GameObject*()> open;
  };
  auto hubButton = [&](const char* button) {
    return [&, button]() -> engine::GameObject* {
      engine::GameObject* go = nullptr;
      for (auto* canvas : world().FindObjectsOfType<engine::Canvas>())
        if (!go) go = FindShown(canvas->gameObject(), button);
      Tap(go);
      return go;
    };
  };
  auto miniIn = [&](engine::GameObject* panel) -> engine::GameObject* {
    engine::GameObject* mini = panel ? FindShown(panel, "MiniPack") : nullptr;
    return mini && mini->ChildCount() > 0 ? mini->Child(mini->ChildCount() - 1) : nullptr;
  };
  const Place places[] = {
      {"the energy panel", [&]() -> engine::GameObject* {
         Tap(TopBarPart("Energy"));
         auto* p = world().FindObjectOfType<BuyEnergyController>();
         return p ? p->gameObject() : nullptr;
       }},
      {"the relax corner", [&]() -> engine::GameObject* {
         hubButton("BtnRelaxCorner")();
         auto* p = world().FindObjectOfType<RelaxCornerController>();
         return p ? p->gameObject() : nullptr;
       }},
      {"the daily missions", [&]() -> engine::GameObject* {
         hubButton("BtnDailyMission")();
         auto* p = world().FindObjectOfType<DailyMissionPanelController>();
         return p ? p->gameObject() : nullptr;
       }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    engine::GameObject* panel = place.open();
    ASSERT_NE(panel, nullptr);
    engine::GameObject* mini = miniIn(panel);
    ASSERT_NE(mini, nullptr) << "no mini pack";
    EXPECT_EQ(mini->name, starter);
    auto* price = FindShown(mini, "Price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetComponent<engine::Text>()->text, product->priceText);
    ASSERT_NE(mini->GetComponentInChildren<platform::StorePurchaseButton>(), nullptr);
    world().Destroy(panel);
    hw.Advance(0.5);
  }
  // Bought from the energy panel's mini pack: paid once, through the ledger.
  engine::GameObject* panel = places[0].open();
  engine::GameObject* mini = miniIn(panel);
  ASSERT_NE(mini, nullptr);
  const int gems = Dc().Gem(), gold = Dc().Gold();
  const float spent = engine::Prefs::GetFloat("total_spended");
  Tap(FindShown(mini, "BtnBuy"));
  hw.Advance(1);
  EXPECT_EQ(miniIn(panel), nullptr) << "the bought advert goes";
  EXPECT_EQ(Dc().Gem(), gems + 100);
  EXPECT_EQ(Dc().Gold(), gold + 500);
  EXPECT_TRUE(Dc().IsBuyIAPPack(starter));
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("total_spended"), spent + 1.99f);
  ASSERT_FALSE(Dc().GetGameData()->ListIAPTransaction.empty());
  EXPECT_TRUE(IAPPurchaseFlow::IsGranted(Dc().GetGameData()->ListIAPTransaction.back()));
  auto* popup = world().FindObjectOfType<RewardPanelController>();
  ASSERT_NE(popup, nullptr);
  popup->OnClickClose();
  hw.Advance(2);
  EXPECT_EQ(Dc().Gem(), gems + 100);
  EXPECT_FALSE(panel->GetComponent<BuyEnergyController>()->actionAfterClose) << "no follow-up after a purchase";
  world().Destroy(panel);
  hw.Advance(0.5);
  // The starter offer is over: the progress pack of level 6 runs now.
  engine::GameObject* relax = places[1].open();
  ASSERT_NE(relax, nullptr);
  mini = miniIn(relax);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->name, "norvane.plumvale.progress1");
}

// On the board: the inventory panel the inventory button opens carries the mini pack, and the
// hourglass popup waits in the scene, closing itself when shown and tapped.
TEST_F(HubOffers, TheBoardsInventoryCarriesTheMiniPackAndTheHourglassPopupClosesItself) {
  ArriveAtLevel(6);
  engine::GameObject* play = nullptr;
  for (auto* canvas : world().FindObjectsOfType<engine::Canvas>())
    if (!play) play = FindShown(canvas->gameObject(), "BtnPlay");
  Tap(play);
  // While a day's milestone is claimable, play opens the level panel first.
  for (int i = 0; i < 8; ++i) {
    auto* level = world().FindObjectOfType<PanelLevelController>();
    if (!level) break;
    level->OnBtnClaimMilestoneClick();
    hw.Advance(1.5);
    ClearPopups(false);
    Tap(play);
  }
  WaitForArrival(2);
  ClearPopups(false);
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  Tap(board->BtnInventory.Get());
  auto* inventory = world().FindObjectOfType<InventoryPanelController>();
  ASSERT_NE(inventory, nullptr) << "the inventory button opens no panel";
  engine::GameObject* mini = FindShown(inventory->gameObject(), "MiniPack");
  ASSERT_NE(mini, nullptr);
  ASSERT_EQ(mini->ChildCount(), 1);
  EXPECT_EQ(mini->Child(0)->name, "norvane.plumvale.starter1");
  ASSERT_NE(FindShown(mini, "Price"), nullptr);
  EXPECT_EQ(FindShown(mini, "Price")->GetComponent<engine::Text>()->text,
            platform::Store::Get().Product("norvane.plumvale.starter1")->priceText);
  inventory->OnHide();
  hw.Advance(1);

  engine::GameObject* hourglass = board->HourglassCanvas.Get();
  ASSERT_NE(hourglass, nullptr) << "the board scene holds no hourglass popup";
  EXPECT_FALSE(hourglass->ActiveSelf());
  ASSERT_NE(hourglass->GetComponent<HourglassCanvas>(), nullptr);
  hourglass->SetActive(true);
  hw.Step(2);
  Tap(FindShown(hourglass, "BtnOk"));
  hw.Advance(0.5);
  EXPECT_EQ(board->HourglassCanvas.Get(), nullptr) << "gone 0.5 s after its close";
}

}  // namespace

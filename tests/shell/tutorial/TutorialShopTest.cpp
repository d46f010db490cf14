// The shop tutorial's tab button drives the open shop panel.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "shell/tutorial/TutorialForwarders.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "shop/ShopPanelController.h"
#include "tests/shop/ShopFixture.h"

namespace {

class ShopTutorialTab : public ShopTest {
 protected:
  // The templates must be registered before one can be instantiated by name. The search includes
  // inactive children, since steps are held inactive until they run, and a null result means the
  // template or its component was not found.
  ShopTutorial* Tutorial() {
    TutorialTemplates::Register(world().GetCatalogue());
    engine::GameObject* root = world().Instantiate("Tutorial/ShopTutorial");
    return root ? root->GetComponentInChildren<ShopTutorial>(true) : nullptr;
  }
  void TearDown() override {
    world().SetTimeScale(1);
    ShopTest::TearDown();
  }
};

TEST_F(ShopTutorialTab, TheTabButtonShowsTheItemsTabOfTheOpenShop) {
  auto* shop = ShopPanelController::Spawn("");
  hw.Step(3);
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->currentTab, 0);
  ShopTutorial* tut = Tutorial();
  ASSERT_NE(tut, nullptr);
  // The tutorial's button picks index 2, the third tab, so both the content lists and the tab
  // markers have to switch over from the first.
  tut->OnTabClick();
  EXPECT_EQ(shop->currentTab, 2);
  ASSERT_EQ(shop->shopElements.size(), 3u);
  EXPECT_FALSE(shop->shopElements[0]->ActiveSelf());
  EXPECT_TRUE(shop->shopElements[2]->ActiveSelf());
  EXPECT_TRUE(shop->tab3On->ActiveSelf());
  EXPECT_FALSE(shop->tab1On->ActiveSelf());
}

TEST_F(ShopTutorialTab, WithoutAnOpenShopTheTabButtonDoesNothing) {
  ShopTutorial* tut = Tutorial();
  ASSERT_NE(tut, nullptr);
  tut->OnTabClick();
  EXPECT_EQ(ShopPanelController::Current(), nullptr);
  // A shop that is closing is not driven any more.
  auto* shop = ShopPanelController::Spawn("ItemsShop");
  hw.Step(3);
  ASSERT_NE(shop, nullptr);
  // Tab 1 is neither the default nor the one the tutorial picks. If the closing shop still obeyed
  // the button, currentTab would read 2.
  shop->OnTabClick(1);
  shop->ClosePanel();
  tut->OnTabClick();
  EXPECT_EQ(shop->currentTab, 1);
}

TEST_F(ShopTutorialTab, TheFreeSupplyButtonClaimsTheShopsFreeOfferOnce) {
  ShopTutorial* tut = Tutorial();
  ASSERT_NE(tut, nullptr);
  tut->OnClickFreeSupply();  // no shop: nothing to claim
  EXPECT_TRUE(Data().ListItemInQueue.empty());
  auto* shop = ShopPanelController::Spawn("");
  hw.Step(3);
  ASSERT_NE(shop, nullptr);
  tut->OnClickFreeSupply();
  ASSERT_EQ(Data().ListItemInQueue.size(), 1u) << "the free supply is queued";
  // The second click finds the offer already taken, so the queue must stay at one item.
  tut->OnClickFreeSupply();
  EXPECT_EQ(Data().ListItemInQueue.size(), 1u) << "once a day";
}

}  // namespace

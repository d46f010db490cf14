#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/MessageManager.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/SkinElement.h"
#include "shell/TopBarController.h"
#include "shop/BuyEnergyController.h"
#include "shop/ShopPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

engine::GameObject* Active(engine::GameObject* go, const std::string& name) {
  if (!go || !go->ActiveInHierarchy() || go->IsDestroying()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (auto* hit = Active(c.get(), name)) return hit;
  return nullptr;
}

// The hub after level 1, in the real scenes: the round table's skin panel opened with its build.
class SkinPurchase : public HeadlessTest {
 protected:
  DecorationSkinPanel* panel = nullptr;

  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    hw.Advance(12);
  }
  void SetUp() override {
    Boot();
    auto* dc = DataController::Instance();
    ASSERT_NE(dc, nullptr);
    for (const auto& t : dc->GetPlayerLevelData(1)->TaskRequire) dc->GetGameData()->DoneTasks.push_back(t);
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    hw.Restart();
    Boot();
    // The story that comes with the first furniture is another road: it is taken away.
    for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(root->gameObject());
    hw.Advance(0.5);
    for (auto* p : world().FindObjectsOfType<DecorationSkinPanel>())
      if (p->furnitureId == 112) panel = p;
    ASSERT_NE(panel, nullptr) << "the round table's skin panel did not open with its build";
  }
  engine::GameObject* Find(const std::string& name, const std::string& inside = "") {
    engine::GameObject* from = inside.empty() ? panel->gameObject() : Active(panel->gameObject(), inside);
    return Active(from, name);
  }
  // A tap where the player sees the object: whatever is on top there takes it.
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(0.5);
  }
  int Gold() { return DataController::Instance()->Gold(); }
  int Gems() { return DataController::Instance()->Gem(); }
  SkinElement* Cell(int skin) {
    engine::GameObject* go = Find("Skin_" + std::to_string(skin));
    return go ? go->GetComponent<SkinElement>() : nullptr;
  }
  bool Owned(int skin) { return DecorationDataController::Instance()->GetDecorationState(112)->CanApplySkin(skin); }
};

TEST_F(SkinPurchase, APriceTagAsksFirstAndOnlyYesSpendsTheCoins) {
  DataController::Instance()->SetGold(364);
  ASSERT_FALSE(Owned(2));
  Tap(Find("BtnUnlock", "Skin_2"));
  EXPECT_EQ(Gold(), 364) << "nothing is spent before the answer";
  ASSERT_NE(Find("ConfirmBuy"), nullptr);
  EXPECT_NE(panel->txtConfirm->text.find("300"), std::string::npos) << panel->txtConfirm->text;
  // The sheet covers the panel: a tap on another price tag meanwhile is not taken.
  Tap(Find("BtnUnlock", "Skin_3"));
  EXPECT_EQ(Gold(), 364);
  Tap(Find("BtnCancel"));
  EXPECT_EQ(Find("ConfirmBuy"), nullptr);
  EXPECT_EQ(Gold(), 364);
  EXPECT_FALSE(Owned(2));
  // Asked again, yes buys it: the coins go, the lock goes and Apply shows.
  Tap(Find("BtnUnlock", "Skin_2"));
  Tap(Find("BtnBuy"));
  EXPECT_EQ(Gold(), 64);
  EXPECT_TRUE(Owned(2));
  EXPECT_EQ(Find("ConfirmBuy"), nullptr);
  EXPECT_NE(Find("BtnApply"), nullptr);
}

TEST_F(SkinPurchase, ALockedSkinThePlayerCannotAffordSaysHowManyCoinsAreMissing) {
  DataController::Instance()->SetGold(250);
  Tap(Find("SkinIcon", "Skin_2"));
  EXPECT_EQ(Find("BtnApply"), nullptr);
  ASSERT_NE(panel->txtLocked.Get(), nullptr);
  EXPECT_TRUE(panel->txtLocked->gameObject()->ActiveInHierarchy());
  EXPECT_NE(panel->txtLocked->text.find("50"), std::string::npos) << panel->txtLocked->text;
  // Once the coins are there, the note says what the skin costs.
  DataController::Instance()->SetGold(400);
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_NE(panel->txtLocked->text.find("300"), std::string::npos) << panel->txtLocked->text;
  // An owned skin has Apply and no note.
  Tap(Find("SkinIcon", "Skin_1"));
  EXPECT_NE(Find("BtnApply"), nullptr);
  EXPECT_FALSE(panel->txtLocked->gameObject()->ActiveInHierarchy());
}

// The top bar's "+" on the coins opens the exchange over the skin panel; the coins it makes are
// what the panel's cells offer at once, and the price tag then buys the skin.
TEST_F(SkinPurchase, TheTopBarsExchangeOpensOverThePanelAndItsCoinsBuyTheSkin) {
  auto* dc = DataController::Instance();
  dc->SetGold(250);
  dc->SetGem(40);
  Tap(Find("SkinIcon", "Skin_2"));
  ASSERT_EQ(panel->skin, 2);
  // The cells' labels are written again after the exchange: a blank one shows it.
  Cell(2)->txtCost->text = "";
  auto* top = TopBarController::Instance();
  ASSERT_NE(top, nullptr);
  Tap(Active(top->gameObject(), "BtnExchange"));
  auto* exchange = world().FindObjectOfType<CashExchangeController>();
  ASSERT_NE(exchange, nullptr) << "the exchange button opens no panel";
  EXPECT_EQ(exchange->MaxGem, 40);
  // The middle of the slider: half the gems.
  auto* slider = dynamic_cast<engine::Slider*>(exchange->Slider.Get());
  ASSERT_NE(slider, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(slider->gameObject()));
  EXPECT_EQ(exchange->CurrentGem, 20);
  EXPECT_EQ(exchange->txtCash->text, "500");
  Tap(Active(exchange->gameObject(), "BtnConvert"));
  EXPECT_EQ(Gems(), 20);
  EXPECT_EQ(Gold(), 750);
  EXPECT_EQ(exchange->MaxGem, 20) << "the panel starts again from the new balance";
  EXPECT_EQ(Cell(2)->txtCost->text, "300");
  // The cells set up again: the applied skin's cell previews it.
  EXPECT_EQ(panel->skin, 1);
  Tap(Active(exchange->gameObject(), "BtnClose"));
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<CashExchangeController>(), nullptr);
  Tap(Find("BtnUnlock", "Skin_2"));
  ASSERT_NE(Find("ConfirmBuy"), nullptr);
  Tap(Find("BtnBuy"));
  EXPECT_EQ(Gold(), 450);
  EXPECT_TRUE(Owned(2));
}

// Too few coins for a price tag opens the coin shop; coins bought there for gems reach the
// panel's cells, and the tag then buys the skin.
TEST_F(SkinPurchase, CoinsBoughtForGemsInTheShopTheTagOpenedBuyTheSkin) {
  auto* dc = DataController::Instance();
  // A player who may open the shop and has bought the starter pack (else it is offered first).
  dc->SetLevel(5);
  dc->AddListIAP("norvane.plumvale.starter1");
  dc->SetGold(250);
  dc->SetGem(40);
  Tap(Find("BtnUnlock", "Skin_2"));
  auto* shop = ShopPanelController::Current();
  ASSERT_NE(shop, nullptr) << "a tag the player cannot pay opens the coin shop";
  hw.Advance(0.5);
  // The buy state is shown again after the exchange: a hidden lock shows it.
  Cell(2)->lockIcon->SetActive(false);
  engine::GameObject* pack = Active(shop->gameObject(), "CashPack0");
  ASSERT_NE(pack, nullptr);
  Tap(Active(pack, "BtnBuy"));
  EXPECT_EQ(Gems(), 30);
  EXPECT_EQ(Gold(), 500);
  EXPECT_TRUE(Cell(2)->lockIcon->ActiveSelf());
  EXPECT_FALSE(shop->actionAfterClose);
  shop->OnClickClose();
  hw.Advance(0.5);
  Tap(Find("BtnUnlock", "Skin_2"));
  ASSERT_NE(Find("ConfirmBuy"), nullptr);
  Tap(Find("BtnBuy"));
  EXPECT_EQ(Gold(), 200);
  EXPECT_TRUE(Owned(2));
}

}  // namespace

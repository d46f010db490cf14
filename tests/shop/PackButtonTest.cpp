/*
 * Checks the shop's price labels and the dice tag of a pack cell against the test world's store. A
 * label takes its text when its object becomes active, so the order of filling in its fields,
 * initialising the store and activating it decides what it shows. The dice tests set the event
 * flag first, then build a cell, read its amount and tag, and buy through the cell's store button
 * to see whether the white dice balance moves.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsTemplates.h"
#include "shop/ShopPanelController.h"
#include "shop/StorePriceLabel.h"
#include "tests/shop/ShopFixture.h"

namespace {

const char* kPack = "norvane.plumvale.testpack";

class PackButton : public ShopTest {
 protected:
  // A price label on an object of its own, holding "old" until it refreshes.
  StorePriceLabel* Label(const std::string& buttonProduct, const std::string& productId) {
    // The object stays inactive while its parts are put on, because activation is what makes the
    // label look up its product and write its text. Activated earlier, it would refresh with no
    // product id and no text to fill.
    auto* go = world().CreateObject("Price");
    go->SetActive(false);
    // An empty id leaves the button off altogether, so the label has to fall back on its own
    // product id.
    if (!buttonProduct.empty()) go->AddComponent<platform::StorePurchaseButton>()->productId = buttonProduct;
    auto* label = go->AddComponent<StorePriceLabel>();
    label->productId = productId;
    label->priceText = world().CreateObject("Text", go)->AddComponent<engine::Text>();
    label->priceText->text = "old";
    go->SetActive(true);
    return label;
  }
};

TEST_F(PackButton, ThePriceLabelShowsTheStoresPriceOfItsButtonsProduct) {
  ASSERT_TRUE(store().IsInitialized());
  store().AddProduct({"p.one", "local.one", "One", 1.99f, "1,99 €"});
  store().AddProduct({"p.two", "local.two", "Two", 4.99f, "4,99 €"});
  struct Case {
    const char* button;
    const char* productId;
    const char* shown;
  } cases[] = {
      {"p.one", "", "1,99 €"},         // the button's product
      {"p.one", "p.two", "1,99 €"},    // the button's product wins
      {"", "p.two", "4,99 €"},         // no button: its own product id
      {"p.unknown", "p.two", "old"},   // a product the store does not sell: left as it is
  };
  for (const auto& c : cases) {
    auto* label = Label(c.button, c.productId);
    EXPECT_EQ(label->priceText->text, c.shown) << c.button << " " << c.productId;
    world().DestroyImmediate(label->gameObject());
  }
}

// Initialising the store does not push prices into labels that are already active: the text stays
// "old" until the label is switched off and on again.
TEST_F(PackButton, ThePriceLabelWaitsForTheStoreAndRefreshesWhenItBecomesActive) {
  hw.Restart();
  // A world whose store has not initialised yet.
  auto* label = Label("norvane.plumvale.gempack1", "");
  EXPECT_EQ(label->priceText->text, "old");
  store().Initialize();
  const auto* product = store().Product("norvane.plumvale.gempack1");
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(label->priceText->text, "old");
  label->gameObject()->SetActive(false);
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->priceText->text, product->priceText);
}

TEST_F(PackButton, TheShopsPackCellsCarryAPriceLabel) {
  auto* shop = world().Instantiate(ShopPanelController::kTemplate);
  hw.Step(1);
  // Each tab's labels show the store's prices once that tab is shown.
  for (int tab : {0, 1}) {
    shop->GetComponent<ShopPanelController>()->OnTabClick(tab);
    // Counted so that a tab without labels fails, instead of passing through a loop that never
    // runs.
    int labels = 0;
    for (auto* label : shop->GetComponentsInChildren<StorePriceLabel>(false)) {
      ++labels;
      const auto* product = store().Product(label->productId);
      ASSERT_NE(product, nullptr) << label->productId;
      ASSERT_NE(label->priceText.Get(), nullptr);
      EXPECT_EQ(label->priceText->text, product->priceText);
      EXPECT_EQ(label->gameObject()->GetComponent<platform::StorePurchaseButton>()->productId, label->productId);
    }
    EXPECT_GT(labels, 0) << tab;
  }
}

class DiceTag : public ShopTest {
 protected:
  LiveopsController* live = nullptr;
  // Runs within the fixture's own set-up before the start, so the templates and the event
  // controller are in place by the time a cell asks for them.
  void AddBeforeStart() override {
    ShopTest::AddBeforeStart();
    LiveopsTemplates::Register(world().GetCatalogue());
    live = world().CreateObject("Live")->AddComponent<LiveopsController>();
  }
  // A pack cell of the given width holding a 150 x 40 store button.
  PackController* Cell(const std::string& productId, float width) {
    auto* cell = world().CreateObject(productId);
    cell->AddComponent<engine::RectTransform>()->sizeDelta = {width, 160};
    auto* buy = world().CreateObject("BtnBuy", cell);
    buy->AddComponent<engine::RectTransform>()->sizeDelta = {150, 40};
    buy->AddComponent<platform::StorePurchaseButton>()->productId = productId;
    auto* pc = cell->AddComponent<PackController>();
    // One step lets the new components start, so the caller can read diceAmount and tagDice
    // straight away.
    hw.Step(1);
    return pc;
  }
  // Inactive tags are counted too, so a second tag that is merely hidden still shows up.
  static int Tags(PackController* pc) {
    return static_cast<int>(pc->gameObject()->GetComponentsInChildren<TagDiceController>(true).size());
  }
};

TEST_F(DiceTag, DuringTheDiceEventAPackShowsItsDiceAndGrantsThem) {
  // The amounts fit 25 dice per unit of price, rounded: 4.99 x 25 = 124.75 gives 125. The widths
  // sit on both sides of an edge: a 350 wide cell keeps the tag at x 45, a 351 wide one moves it
  // to 75, half the button's width.
  struct Case {
    float price;
    int dice;
    float width, x;
  } cases[] = {{0.99f, 25, 300, 45}, {4.99f, 125, 351, 75}, {19.99f, 500, 350, 45}};
  live->IsInEvent1001 = true;
  for (const auto& c : cases) {
    UsePack(kPack, c.price, {{"Coin", "10"}});
    auto* pc = Cell(kPack, c.width);
    EXPECT_EQ(pc->diceAmount, c.dice) << c.price;
    ASSERT_NE(pc->tagDice.Get(), nullptr);
    EXPECT_EQ(pc->tagDice->Parent(), StoreButton(pc)->gameObject());
    EXPECT_EQ(pc->tagDice->GetComponentInChildren<engine::Text>(true)->text, "+" + std::to_string(c.dice));
    EXPECT_FLOAT_EQ(pc->tagDice->localPosition.x, c.x) << c.width;
    EXPECT_FLOAT_EQ(pc->tagDice->localPosition.y, 20);
    // Made once per button, however often it becomes active again.
    pc->gameObject()->SetActive(false);
    pc->gameObject()->SetActive(true);
    EXPECT_EQ(Tags(pc), 1);
    // Read anew for each case, because the dice of the earlier purchases stay in the balance.
    const int white = dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White);
    StoreButton(pc)->Purchase();
    EXPECT_EQ(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White), white + c.dice);
    world().DestroyImmediate(pc->gameObject());
    hw.Advance(5);
  }
}

// The 4.99 pack is worth 125 dice during the event; with the flag left unset it must bring none,
// neither shown on the cell nor granted by the purchase.
TEST_F(DiceTag, OutsideTheEventAPackHasNoTagAndNoDice) {
  UsePack(kPack, 4.99f, {{"Coin", "10"}});
  auto* pc = Cell(kPack, 300);
  EXPECT_EQ(pc->diceAmount, 0);
  EXPECT_EQ(pc->tagDice.Get(), nullptr);
  EXPECT_EQ(Tags(pc), 0);
  const int white = dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White);
  StoreButton(pc)->Purchase();
  EXPECT_EQ(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White), white);
}

}  // namespace

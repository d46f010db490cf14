#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shop/DailyPack.h"
#include "shop/OfferButtons.h"
#include "shop/RelaxCorner.h"
#include "shop/StarterPackIcon.h"
#include "tests/shop/ShopFixture.h"

namespace {

const char* kStarter1 = "norvane.plumvale.starter1";
const char* kStarter2 = "norvane.plumvale.starter2";

class OfferButtonsTest : public ShopTest {
 protected:
  engine::GameObject* root = nullptr;
  OfferButtons offers;

  void BuildAt(int level, bool onBoard) {
    if (root) world().DestroyImmediate(root);
    Data().Level = level;
    root = world().CreateObject("Scene");
    offers = OfferButtons::Build(root, onBoard);
    hw.Step(3);
  }
  engine::GameObject* Daily() { return offers.dailyOffer->go.Get(); }
  engine::GameObject* Relax() { return offers.relaxCorner->gameObject(); }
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
  BuildAt(firstLevel - 1, false);
  ASSERT_TRUE(offers.starterButton->ActiveSelf());
  dc->AddListIAP(kStarter2);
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

}  // namespace

/*
 * Shows packs of rewards in the popup and checks the cell layout, the flight of the rewards on
 * closing and who grants what. There are two roads: a spawned popup only displays items its caller
 * has granted, apart from unlimited energy left to it, while SetUpData grants the items itself.
 * Closing runs through the cells one by one, waits, posts the data change and then destroys the
 * popup. These waits follow the world's time scale, so the tests move the clock in exact amounts.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/ResourceHelper.h"
#include "shell/CurveMove.h"
#include "shell/FlyEffects.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

Pack PackOf(std::vector<KeyValue> items) {
  Pack p;
  p.PackID = "test";
  p.Items = std::move(items);
  return p;
}

class RewardPopup : public OwnerTest {
 protected:
  UIController* ui = nullptr;
  TopBarController* top = nullptr;
  // Puts the objects the popup works with into the world before it starts. The play button gets an
  // uncommon position, so a flight that ends at y -30 can be told apart as heading for it.
  void AddBeforeStart() override {
    auto& w = world();
    ShellScenes::Register(w.GetCatalogue());
    w.CreateObject("Resources")->AddComponent<ResourceHelper>();
    auto* bar = w.CreateObject("TopBar");
    top = bar->AddComponent<TopBarController>();
    top->goldText = w.CreateObject("Gold", bar)->AddComponent<engine::Text>();
    auto* canvas = w.CreateObject("UI");
    ui = canvas->AddComponent<UIController>();
    ui->goBtnPlay = w.CreateObject("BtnPlay", canvas);
    ui->goBtnPlay->localPosition = {-5, -30, 0};
  }
  RewardPanelController* Open(std::vector<KeyValue> items, bool addUnlimited = false) {
    auto* p = RewardPanelController::Spawn(PackOf(std::move(items)), addUnlimited);
    hw.Step(1);
    return p;
  }
  // Gives n coin items with the amounts 1 to n.
  static std::vector<KeyValue> Coins(int n) {
    std::vector<KeyValue> v;
    for (int i = 0; i < n; ++i) v.push_back({"Coin", std::to_string(i + 1)});
    return v;
  }
  // A hidden row counts as zero, even if it still holds cells.
  std::vector<size_t> RowCounts(RewardPanelController* p) {
    std::vector<size_t> out;
    for (auto& row : p->rewardParents)
      out.push_back(row->ActiveSelf() ? row->GetComponentsInChildren<RewardElement>().size() : 0);
    return out;
  }
};

TEST_F(RewardPopup, CellsFillRowsOfThreeAndShowAtMostNine) {
  // Seven items fill rows of 3, 3 and 1. Twelve stop at nine cells, so three items are not shown.
  // With one row set, all five cells go into the first row.
  struct Case {
    int n;
    bool oneRow;
    std::vector<size_t> rows;
  } cases[] = {{1, false, {1, 0, 0}}, {2, false, {2, 0, 0}}, {3, false, {3, 0, 0}}, {4, false, {3, 1, 0}},
               {5, false, {3, 2, 0}}, {7, false, {3, 3, 1}}, {12, false, {3, 3, 3}}, {5, true, {5, 0, 0}},
               {0, false, {0, 0, 0}}};
  for (const auto& c : cases) {
    // Instantiated directly instead of spawned, because Is1Row has to be set before Init lays out
    // the cells.
    auto* go = world().Instantiate(RewardPanelController::kTemplate);
    auto* p = go->GetComponent<RewardPanelController>();
    p->Is1Row = c.oneRow;
    p->Init(PackOf(Coins(c.n)), false);
    hw.Step(1);
    EXPECT_EQ(RowCounts(p), c.rows) << c.n << (c.oneRow ? " one row" : "");
    EXPECT_EQ(p->activeRewardElements.size(), std::min(c.n, 9));
    world().DestroyImmediate(go);
  }
}

TEST_F(RewardPopup, CellsShowTheAmountAndTheIconOfTheKey) {
  auto* p = Open({{"Gem", "5"}, {"101_1_2", "2"}});
  hw.Step(1);
  auto* cell = p->activeRewardElements[1].Get();
  EXPECT_EQ(cell->rewardAmount->text, "x2");
  EXPECT_EQ(cell->GetSprite(), "icon_101_1_2");
  EXPECT_TRUE(cell->effect->ActiveSelf());
}

TEST_F(RewardPopup, ClosingFliesEachRewardOnceThenSignalsAndGoes) {
  BusRecorder bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnDataChange, &bus);
  const int gold = dc->Gold();
  auto* p = Open({{"Coin", "40"}, {"101_1_2", "3"}});
  engine::Ref<RewardPanelController> ref(p);
  bool closedAtSignal = false;
  // Runs while the message is being delivered. The reference is tested first, so a popup already
  // destroyed gives false instead of a bad read.
  bus.also = [&](const Message&) { closedAtSignal = ref && ref->isClose; };
  p->OnClickClose();
  p->OnClickClose();  // a second tap does nothing
  EXPECT_EQ(dc->Gold(), gold);  // the popup grants nothing
  EXPECT_EQ(world().FindObjectsOfType<CurveMove>().size(), 5u);  // the coin burst
  // Just past the 0.2 s of the coin cell, so the second cell has begun. Its amount of 3 gives
  // three flying items.
  hw.Advance(0.21);
  auto props = world().FindObjectsOfType<ItemProp>();
  ASSERT_EQ(props.size(), 3u);
  EXPECT_FLOAT_EQ(props[0]->gameObject()->GetComponent<CurveMove>()->destination.y, -30);  // the play button
  hw.Advance(0.5);  // two cells of 0.2 s, then 0.5 s
  EXPECT_FALSE(p->isClose);
  // The close is due at 2 x 0.2 + 0.5 = 0.9 s. The clock stood at 0.71 s before this step and
  // stands at 0.96 s after it.
  hw.Advance(0.25);
  EXPECT_EQ(bus.Count(PimMessageType::OnDataChange), 1);
  EXPECT_TRUE(closedAtSignal);
  EXPECT_EQ(ref.Get(), nullptr);
  hw.Advance(1.2);
  EXPECT_TRUE(world().FindObjectsOfType<ItemProp>().empty());
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnDataChange, &bus);
}

TEST_F(RewardPopup, TheCloseWaitsInGameTime) {
  engine::Ref<RewardPanelController> p = Open({{"Coin", "1"}});
  world().SetTimeScale(0);
  p->OnClickClose();
  // Five seconds is far more than the close needs, but at time scale 0 none of it counts. The wait
  // is held, not lost, and finishes once the scale is back to 1.
  hw.Advance(5);
  EXPECT_FALSE(p->isClose);
  world().SetTimeScale(1);
  hw.Advance(1);
  EXPECT_EQ(p.Get(), nullptr);
}

TEST_F(RewardPopup, UnlimitedEnergyLeftToThePopupStartsWhenItsCellFlies) {
  const int before = dc->InfinityEnergyDuration();
  // With the flag false the energy is left to the popup. Showing the item for two seconds must not
  // start it; the close does.
  auto* p = Open({{"210_4_1", "1"}}, false);
  hw.Advance(2);
  EXPECT_EQ(dc->InfinityEnergyDuration(), before);
  p->OnClickClose();
  hw.Step(1);
  EXPECT_EQ(dc->InfinityEnergyDuration(), 300);
  hw.Advance(1);

  auto* q = Open({{"210_4_1", "1"}}, true);  // the caller activated it already
  q->OnClickClose();
  hw.Advance(1);
  // Still 300 and not 600: with the flag true the popup does not add the energy again.
  EXPECT_EQ(dc->InfinityEnergyDuration(), 300);
}

TEST_F(RewardPopup, TheDiscoveryRoadGrantsByTheTablesAndDoesNotSave) {
  auto* go = world().Instantiate(RewardPanelController::kTemplate);
  auto* p = go->GetComponent<RewardPanelController>();
  const int gold = dc->Gold(), gem = dc->Gem();
  // One 206_4_2 is worth 3 gems, so an amount of 2 gives 6. The unknown key grants nothing but
  // still gets a cell, which makes four cells in all.
  p->SetUpData({{"Coin", "10"}, {"206_4_2", "2"}, {"210_4_1", "1"}, {"nonsense", "1"}});
  EXPECT_EQ(dc->Gold(), gold + 10);
  EXPECT_EQ(dc->Gem(), gem + 2 * 3);
  ASSERT_EQ(Data().ListItemInQueue.size(), 1u);  // 210 is queued on this road
  EXPECT_EQ(Data().ListItemInQueue[0]->ID, "210_4_1");
  EXPECT_EQ(p->activeRewardElements.size(), 4u);
  int iap = 0;
  // Adds one for each event whose text names this source. The expected 2 matches the item's
  // amount, so it is reported per item and not once for all 6 gems.
  for (auto& e : AnalyticsEventsNamed("earn_virtual_currency")) iap += e.dump().find("gem_earn_iap") != std::string::npos;
  EXPECT_EQ(iap, 2);
}

// The discovery road queues unlimited-energy items as their grant; closing starts no energy.
TEST_F(RewardPopup, TheDiscoveryRoadGrantsEachUnlimitedEnergyItemOnce) {
  const int duration = dc->InfinityEnergyDuration();
  const double stamp = dc->InfinityEnergyTimeStamp();
  auto* go = world().Instantiate(RewardPanelController::kTemplate);
  auto* p = go->GetComponent<RewardPanelController>();
  // An amount of 2 is queued as two separate entries, not as one entry with a count.
  p->SetUpData({{"210_4_1", "2"}, {"Coin", "5"}});
  hw.Step(1);
  ASSERT_EQ(Data().ListItemInQueue.size(), 2u);
  p->OnClickClose();
  hw.Advance(3);
  // On this road the queue entries are the grant. If the close also started the energy, as it does
  // for a spawned popup, the player would get it twice.
  EXPECT_EQ(dc->InfinityEnergyDuration(), duration);
  EXPECT_EQ(dc->InfinityEnergyTimeStamp(), stamp);
  EXPECT_FALSE(dc->IsInfinityEnergy);
  EXPECT_EQ(Data().ListItemInQueue.size(), 2u);
}

}  // namespace

/*
 * Checks how the UI controller pays rewards and shows them flying, along with its toast and dice
 * targets. Balances and the item queue change as soon as a spawn call returns, while icons and
 * props travel on and report their arrival later. Tests therefore compare the data first, find the
 * flying objects by searching the world, and then advance the clock. The second fixture loads the
 * merge board as well, which sends ordinary rewards to the queue button instead of the play
 * button.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/ConfigRecords.h"
#include "foundation/ResourceHelper.h"
#include "liveops/Event1001Controller.h"
#include "shell/CurveMove.h"
#include "shell/FlyEffects.h"
#include "shell/ShellScenes.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class SceneUI : public OwnerTest {
 protected:
  UIController* ui = nullptr;
  TopBarController* top = nullptr;
  void AddBeforeStart() override {
    auto& w = world();
    ShellScenes::Register(w.GetCatalogue());
    w.CreateObject("Resources")->AddComponent<ResourceHelper>();
    auto* bar = w.CreateObject("TopBar");
    top = bar->AddComponent<TopBarController>();
    top->goldText = w.CreateObject("Gold", bar)->AddComponent<engine::Text>();
    // The targets get distinct coordinates, so a flight's destination tells which one was chosen:
    // x of 10 is the coin counter, y of -30 the play button.
    top->goldText->gameObject()->localPosition = {10, 20, 0};
    top->rubyText = w.CreateObject("Ruby", bar)->AddComponent<engine::Text>();
    top->energyText = w.CreateObject("Energy", bar)->AddComponent<engine::Text>();
    auto* canvas = w.CreateObject("UI");
    ui = canvas->AddComponent<UIController>();
    ui->goBtnPlay = w.CreateObject("BtnPlay", canvas);
    ui->goBtnPlay->localPosition = {-5, -30, 0};
    ui->goNotification = w.CreateObject("Toast", canvas);
    w.CreateObject("Text", ui->goNotification.Get())->AddComponent<engine::Text>();
    // The toast must start hidden, because a message is dropped while one is showing.
    ui->goNotification->SetActive(false);
  }
  std::vector<ItemDoneTaskController*> Icons() { return world().FindObjectsOfType<ItemDoneTaskController>(); }
  // Item icons carry a CurveMove too, so they are taken off to leave just the currency props.
  size_t Props() { return world().FindObjectsOfType<CurveMove>().size() - Icons().size(); }
  int EarnLogs(const std::string& source) {
    int n = 0;
    // Matches the source anywhere in the event's dumped text, not in one particular field.
    for (auto& e : AnalyticsEventsNamed("earn_virtual_currency"))
      if (e.dump().find(source) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(SceneUI, AnOrderPaysCurrenciesWithBurstsAndItemsByTheAmountTable) {
  GameTask task;
  task.TaskType = 1;
  task.Rewards = {{"Coin", "30"}, {"Gem", "2"}, {"204_4_3", "2"}};
  const int gold = dc->Gold(), gem = dc->Gem();
  ui->SpawnTaskReward(task, nullptr);
  // 30 coins come from the currency entry and 8 from each of the two 204_4_3 items, 46 in all.
  EXPECT_EQ(dc->Gold(), gold + 30 + 2 * 8);
  EXPECT_EQ(dc->Gem(), gem + 2);
  // The 30 coins are capped at five props and the 2 gems give two. The coin items fly as icons and
  // are counted separately.
  EXPECT_EQ(Props(), 5u + 2u);
  auto icons = Icons();
  ASSERT_EQ(icons.size(), 2u);
  auto* move = icons[0]->gameObject()->GetComponent<CurveMove>();
  EXPECT_FLOAT_EQ(move->destination.x, 10);  // the coin counter
  // Each coin item is logged by itself, so two items make two entries rather than one for 16
  // coins.
  EXPECT_EQ(EarnLogs("coin_earn_reward"), 2);
  EXPECT_EQ(EarnLogs("coin_earn_Task"), 1);
  EXPECT_EQ(EarnLogs("gem_earn_Task"), 1);
  hw.Advance(4);
  EXPECT_TRUE(Icons().empty());
  // The burst rolled to the balance it read at its start; the caller refreshes the bar.
  EXPECT_EQ(top->goldText->text, std::to_string(gold + 30));
}

// A level-condition order pays like any order: currencies to balances, items by the reward grant.
TEST_F(SceneUI, OrdersOfTypeFourAndFivePayTheirRewards) {
  for (int type : {4, 5}) {
    GameTask task;
    task.TaskType = type;
    task.Rewards = {{"Coin", "30"}, {"Gem", "2"}, {"204_4_3", "1"}, {"101_1_2", "1"}};
    // Balances and queue length are read anew in each pass, since the first order's pay is still
    // there in the second.
    const int gold = dc->Gold(), gem = dc->Gem();
    const size_t queued = Data().ListItemInQueue.size();
    ui->SpawnTaskReward(task, nullptr);
    EXPECT_EQ(dc->Gold(), gold + 30 + 8) << type;
    EXPECT_EQ(dc->Gem(), gem + 2) << type;
    // Only 101_1_2 joins the queue; the coin item is turned into gold. This must hold before
    // back() is read.
    ASSERT_EQ(Data().ListItemInQueue.size(), queued + 1) << type;
    EXPECT_EQ(Data().ListItemInQueue.back()->ID, "101_1_2");
  }
}

TEST_F(SceneUI, AnOrdinaryRewardInTheHubIsQueuedAndFliesToThePlayButton) {
  ui->SpawnReward("101_1_2", nullptr, false);
  ASSERT_EQ(Data().ListItemInQueue.size(), 1u);
  EXPECT_EQ(Data().ListItemInQueue[0]->ID, "101_1_2");
  auto icons = Icons();
  ASSERT_EQ(icons.size(), 1u);
  auto* go = icons[0]->gameObject();
  EXPECT_EQ(go->GetComponent<engine::Image>()->sprite, "icon_101_1_2");
  // No board is loaded in this fixture, so the play button is the target.
  EXPECT_FLOAT_EQ(go->GetComponent<CurveMove>()->destination.y, -30);
  ui->SpawnReward("no_such_item", nullptr, false);  // unknown ids grant nothing
  EXPECT_EQ(Data().ListItemInQueue.size(), 1u);
}

TEST_F(SceneUI, EventRewardsFlyAtMostTenIconsAndCallBackAtEachArrival) {
  int arrivals = 0;
  // The 25 points fly as ten icons and the callback runs once for each icon, so a caller can't
  // take the number of calls as the amount.
  ui->SpawnEventItemReward("Point_1001", 25, nullptr, ui->goBtnPlay.Get(), [&] { ++arrivals; });
  EXPECT_EQ(Icons().size(), 10u);
  // With an amount of 0 no icon is added, and the null target and callback do no harm.
  ui->SpawnEventItemReward("Point_1001", 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(Icons().size(), 10u);
  hw.Advance(4);
  EXPECT_EQ(arrivals, 10);
}

TEST_F(SceneUI, PooledIconCountsAndTheirReturnToThePool) {
  // The count for 12 varies between calls, so many draws are held against the range 7 to 13; 9 and
  // 0 come back unchanged.
  for (int i = 0; i < 50; ++i) {
    int n = UIController::PoolCount(12);
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 13);
  }
  EXPECT_EQ(UIController::PoolCount(9), 9);
  EXPECT_EQ(UIController::PoolCount(0), 0);
  int arrivals = 0;
  ui->SpawnItemRewardPoolAjust("101_1_1", 3, ui->goBtnPlay.Get(), [&] { ++arrivals; });
  EXPECT_EQ(Icons().size(), 3u);
  hw.Advance(4);
  EXPECT_EQ(arrivals, 3);
  EXPECT_TRUE(Icons().empty());  // inactive or gone, none flying
}

TEST_F(SceneUI, ASecondToastWhileOneShowsIsDroppedAndTheToastTimesOutInRealTime) {
  ui->ShowNotification("first");
  ui->ShowNotification("second");
  auto* text = ui->goNotification->GetComponentInChildren<engine::Text>(true);
  EXPECT_EQ(text->text, "first");
  // With the game clock stopped only real time can end the toast, which happens between 1.3 s and
  // 1.35 s.
  world().SetTimeScale(0);
  hw.Advance(1.3);
  EXPECT_TRUE(ui->goNotification->ActiveSelf());
  hw.Advance(0.05);
  EXPECT_FALSE(ui->goNotification->ActiveSelf());
  world().SetTimeScale(1);
}

TEST_F(SceneUI, DiceTargetsDependOnTheSceneAndTheCurrentKind) {
  auto* d0 = world().CreateObject("Dice0");
  auto* d1 = world().CreateObject("Dice1");
  ui->TfDice = {d0, d1};
  world().CreateObject("Event")->AddComponent<Event1001Controller>()->CurrentDice = 2;
  // Outside the event the first target is used even though kind 3 is not the current dice, 2.
  // Inside it, the current kind goes to the first target and another kind to the second.
  EXPECT_EQ(ui->GetTransformDice(3), d0);
  ui->IsInEvent1001 = true;
  EXPECT_EQ(ui->GetTransformDice(2), d0);
  EXPECT_EQ(ui->GetTransformDice(3), d1);
  // An empty target list gives null instead of indexing into it.
  ui->TfDice.clear();
  EXPECT_EQ(ui->GetTransformDice(3), nullptr);
}

}  // namespace

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/MergeScene.h"
#include "shell/RewardPanelController.h"

namespace {

class SceneUIOnBoard : public SceneUI {
 protected:
  void SetUp() override {
    SceneUI::SetUp();
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
    // Loaded after the base set-up, whose UI objects are still used afterwards.
    world().LoadSceneNow(MergeScene::kName);
    hw.Advance(0.5);  // the board builds over 0.1 s
    ui->tfInQueue = world().CreateObject("QueueButton");
    ui->tfInQueue->localPosition = {40, -90, 0};
  }
  // Counts refreshes by their log entries, so it depends on that log text staying the same.
  int QueueRefreshes() const { return CountLogs("GamePlayController.InitInQueueItem"); }
};

TEST_F(SceneUIOnBoard, AnOrdinaryRewardFliesToTheQueueButtonWhichRefreshesOnArrival) {
  ASSERT_NE(GamePlayController::instance.Get(), nullptr);
  ui->SpawnReward("101_1_2", nullptr, false);
  const int before = QueueRefreshes();  // after the queue's own refresh
  auto icons = Icons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_FLOAT_EQ(icons[0]->gameObject()->GetComponent<CurveMove>()->destination.x, 40);
  hw.Advance(3);
  // Exactly one more refresh, made by the arriving icon.
  EXPECT_EQ(QueueRefreshes(), before + 1);
  // Coins fly to the coin counter wherever the board is.
  EXPECT_EQ(ui->GetFlyAnimationTarget(204), top->goldText->gameObject());
}

TEST_F(SceneUIOnBoard, PopupSlotItemsFlyToTheInventoryButtonOnTheBoard) {
  auto* inventory = GamePlayController::instance->BtnInventory.Get();
  ASSERT_NE(inventory, nullptr);
  Pack pack;
  pack.Items = {{"211_4_1", "3"}};
  auto* popup = RewardPanelController::Spawn(pack, false);
  hw.Step(1);
  // Closing the popup is what sends the items off, so the props are searched for only after this
  // call.
  popup->OnClickClose();
  auto props = world().FindObjectsOfType<ItemProp>();
  // One prop flies for each of the three units in the pack.
  ASSERT_EQ(props.size(), 3u);
  for (auto* p : props)
    EXPECT_FLOAT_EQ(p->gameObject()->GetComponent<CurveMove>()->destination.x, inventory->WorldPosition().x);
}

}  // namespace

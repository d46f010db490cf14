/*
 * Tests the time-limited pack offers: the starter icon, the progress series that follows it, the
 * inventory packs and PackCountDown. SetUp wires an icon by hand. A test then sets the level,
 * owned products or time stamps, lets the icon react to a data message, a frame or a direct call,
 * and reads the active pack, the seconds left or the objects shown.
 */
#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "foundation/ToolHelper.h"
#include "shop/StarterPackIcon.h"
#include "tests/shop/ShopFixture.h"

namespace {

const char* kStarter1 = "norvane.plumvale.starter1";
const char* kStarter2 = "norvane.plumvale.starter2";

class TimedPacks : public ShopTest {
 protected:
  StarterPackIcon* icon = nullptr;
  void SetUp() override {
    ShopTest::SetUp();
    auto* go = world().CreateObject("Offers");
    icon = go->AddComponent<StarterPackIcon>();
    icon->saleText = world().CreateObject("Sale", go)->AddComponent<engine::Text>();
    auto* clock = world().CreateObject("Clock", go);
    icon->ClockCountDown = clock;
    icon->coundownText = world().CreateObject("Text", clock)->AddComponent<engine::Text>();
    icon->StarterpackBtn = world().CreateObject("Starter", go);
    // A button's index is the CurrentProgressPack it stands for. No frame has run since the icon
    // was added, so its references are in place before it is first stepped.
    for (int i = 0; i < 5; ++i) icon->ProgressBtn.push_back(world().CreateObject("Progress" + std::to_string(i), go));
  }
  double Now() { return ClockNow(); }
};

TEST_F(TimedPacks, TheStarterOfferStartsAtLevel4WithPackOne) {
  Data().Level = 3;
  hw.Step(1);
  EXPECT_FALSE(icon->IsStarterPackActive());
  Data().Level = 4;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_TRUE(icon->IsStarterPackActive());
  EXPECT_EQ(icon->GetActivePack(), 0);
  EXPECT_EQ(icon->saleText->text, "75%\nOff");
  EXPECT_NEAR(icon->packLifeTime, StarterPackIcon::LifeTime(kStarter1), 2);
  EXPECT_TRUE(icon->StarterpackBtn->ActiveSelf());
}

TEST_F(TimedPacks, PackTwoFollowsOnePastItsLifeTimeAndRepeatsItsWindow) {
  Data().Level = 4;
  // First seen one second more than its life time ago (on the device clock).
  const double first = ToolHelper::ConvertToUnixTimeNow() - StarterPackIcon::LifeTime(kStarter1) - 1;
  // The stamp is stored before the first frame, so the icon finds pack one expired instead of
  // first seen now.
  Data().ListTimeStamp.push_back({IAPPackHelper::GetTimeStampKey(kStarter1), std::to_string(first)});
  hw.Step(1);
  EXPECT_EQ(icon->GetActivePack(), 1);
  icon->SetClockStarterPack();
  EXPECT_EQ(icon->saleText->text, "90%\nOff");
  const double s2 = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(kStarter2));
  EXPECT_NEAR(icon->packLifeTime, StarterPackIcon::WindowRemain(StarterPackIcon::LifeTime(kStarter2), s2, Now()), 1);
  // Bought: the offer ends and the progress series takes over.
  dc->AddListIAP(kStarter2);
  Data().Level = 6;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_FALSE(icon->IsStarterPackActive());
  EXPECT_FALSE(icon->StarterpackBtn->ActiveSelf());
  EXPECT_EQ(Data().CurrentProgressPack, 0);
  EXPECT_TRUE(icon->ProgressBtn[0]->ActiveSelf());
}

// Windows repeat end to end from the stamp, and the result is what is left of the current one. At
// 250 s with a life of 100 the third window is 50 s old, leaving 50; at exactly 100 a new window
// has begun, leaving 100. A stamp 10 s in the future counts as 90 s into a window, leaving 10. A
// life of 0 is taken as a day.
TEST_F(TimedPacks, WindowArithmetic) {
  struct Case {
    double life, stamp, now, left;
  } cases[] = {{100, 0, 0, 100}, {100, 0, 30, 70}, {100, 0, 100, 100}, {100, 0, 250, 50}, {100, 50, 40, 10},
               {0, 0, 3600, 86400 - 3600}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StarterPackIcon::WindowRemain(c.life, c.stamp, c.now), c.left) << c.life << " " << c.now;
}

TEST_F(TimedPacks, AZeroLifeTimeReadsAsADay) {
  Packs p;
  Pack pack;
  pack.PackID = kStarter1;
  pack.packLifeTime = 0;
  p.packs.push_back(pack);
  IAPPackHelper::Use(p);
  EXPECT_DOUBLE_EQ(StarterPackIcon::LifeTime(kStarter1), 86400);
  // No frame is stepped after the catalogue is swapped, so the single log comes from this one
  // LifeTime call.
  EXPECT_EQ(CountLogs("no positive life time"), 1);
}

TEST_F(TimedPacks, AProgressPackEndsAfter72HoursAndTheNextStartsWhenItsLevelIsReached) {
  dc->AddListIAP(kStarter1);
  const auto config = StarterPackIcon::ReadProgressPackConfig();
  ASSERT_GE(config.size(), 2u);
  Data().Level = config[0].GetKeyToInt();
  icon->SetProgressPack();
  EXPECT_EQ(Data().CurrentProgressPack, 0);
  // 259200 is 72 * 3600 seconds; the stamp set 259201 s back below puts the pack one second past
  // its end.
  EXPECT_NEAR(icon->packLifeTime, 259200, 2);
  // The 72 hours ran out while the game was closed; the player is not at the next level yet.
  Data().ProgressPackTimeStamp = Now() - 259201;
  icon->SetProgressPack();
  // A stamp of -1 marks that no progress pack is running.
  EXPECT_EQ(Data().ProgressPackTimeStamp, -1);
  EXPECT_FALSE(icon->IsPackActive());
  // Now the next level: it starts at once.
  Data().Level = config[1].GetKeyToInt();
  icon->SetProgressPack();
  EXPECT_EQ(Data().CurrentProgressPack, 1);
  EXPECT_TRUE(icon->IsPackActive());
}

TEST_F(TimedPacks, ThePanelsOpenAndCallBackWhenTheyClose) {
  Data().Level = 4;
  bool closed = false;
  icon->OnClick([&] { closed = true; });
  hw.Step(1);
  auto* panel = world().FindByPath(kStarter1);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(closed);
  auto* countdown = panel->GetComponentInChildren<PackCountDown>();
  ASSERT_NE(countdown, nullptr);
  EXPECT_GT(countdown->packLifeTime, 0);
  auto* pc = panel->GetComponentInChildren<PackController>();
  pc->OnClickClose();
  hw.Advance(0.6);
  EXPECT_TRUE(closed);
}

TEST_F(TimedPacks, InventoryPacksOncePerCooldownAndTheFourthWhenAllWereBought) {
  Data().Level = 5;
  // With all the listed packs owned, the spawn falls through to inventory4.
  for (const auto& id : icon->inventoryPackIds) dc->AddListIAP(id);
  icon->SpawnInventoryPack();
  hw.Step(1);
  EXPECT_NE(world().FindByPath("norvane.plumvale.inventory4"), nullptr);
  // Counted while the first panel is up; only a frame passes before the check, so the cooldown
  // still holds and the count must not grow.
  const size_t panels = world().FindObjectsOfType<PackController>().size();
  icon->SpawnInventoryPack();  // within the cooldown
  hw.Step(1);
  EXPECT_EQ(world().FindObjectsOfType<PackController>().size(), panels);
}

TEST_F(TimedPacks, AOnceOnlyCountdownWhoseWindowPassedHidesAtOnce) {
  // 1e6 s is about 11.6 days. WindowRemain would wrap such an age into a later window, but this
  // countdown runs once, so it has to hide its root instead.
  Data().ListTimeStamp.push_back({IAPPackHelper::GetTimeStampKey(kStarter1), std::to_string(Now() - 1e6)});
  auto* go = world().CreateObject("Timer");
  auto* cd = go->AddComponent<PackCountDown>();
  cd->packId = kStarter1;
  cd->countDownRoot = go;
  hw.Step(2);
  EXPECT_FALSE(go->ActiveSelf());
}

}  // namespace

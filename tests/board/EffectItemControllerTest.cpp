#include "tests/board/BoardFixture.h"

namespace {
int CountShownChildrenDrawing(engine::GameObject* go, const std::string& sprite) {
  int n = 0;
  for (int i = 0; i < go->ChildCount(); ++i)
    if (go->Child(i)->ActiveSelf() && ItemVisuals::GetSprite(go->Child(i)) == sprite) ++n;
  return n;
}
}  // namespace

TEST_F(BoardTest, ClockFillIsOneMinusTheCappedPercent) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  fx->ShowClock(0.25f, false);
  EXPECT_FLOAT_EQ(fx->ClockFill(), 0.75f);
  EXPECT_NEAR(fx->Clock->localPosition.x, 50, 1e-4);
  fx->ShowClock(1.5f, false);
  EXPECT_FLOAT_EQ(fx->ClockFill(), 0.0f);
  fx->HideClock();
  EXPECT_FALSE(fx->Clock);
}

TEST_F(BoardTest, ShowingAShownMarkerMakesNoSecondInstance) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  fx->SetActiveTaskComplete(true);
  engine::GameObject* first = fx->GetEffect(ITEM_EFFECT::goTask);
  fx->SetActiveTaskComplete(true);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goTask), first);
  EXPECT_EQ(CountShownChildrenDrawing(item->gameObject(), "fx_goTask"), 1);
  EXPECT_NEAR(first->localPosition.x, 44.6f, 1e-4);
  EXPECT_NEAR(first->localPosition.y, -40.2f, 1e-4);
  EXPECT_TRUE(fx->TaskRequired());
  fx->SetActiveTaskComplete(false);
  EXPECT_FALSE(fx->TaskRequired());
  EXPECT_FALSE(first->ActiveSelf());
}

TEST_F(BoardTest, MarkerChangesAreLostDuringTheTimeAddedAnimation) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  fx->ShowClock(0.2f, false);
  int called = 0;
  fx->ShowClock(0.6f, true, [&] { ++called; });
  hw.Advance(0.5);
  fx->SetActiveTaskComplete(true);
  EXPECT_FALSE(fx->TaskRequired());
  hw.Advance(1.0);
  EXPECT_FALSE(fx->ignoreChangeClock);
  EXPECT_NEAR(fx->ClockFill(), 0.4f, 1e-3);
  EXPECT_NEAR(fx->Clock->localPosition.x, 50, 1e-3);
  EXPECT_NEAR(fx->Clock->localPosition.y, 50, 1e-3);
  EXPECT_EQ(called, 0);
  fx->SetActiveTaskComplete(true);
  EXPECT_TRUE(fx->TaskRequired());
}

TEST_F(BoardTest, FullTimeAddedAnimationHidesTheClockAndCallsBack) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  int called = 0;
  fx->ShowClock(1.0f, true, [&] { ++called; });
  hw.Advance(1.5);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(fx->Clock);
  EXPECT_FALSE(fx->ignoreChangeClock);
}

TEST_F(BoardTest, SelectingDrawsTheFrameFirst) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  fx->SetActiveItemEff(ITEM_EFFECT::goMax, true);
  fx->SetActiveSelecting(true);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goSelected)->SiblingIndex(), 0);
  fx->SetActiveTaskCanDone(true);
  fx->SetActiveSelecting(true);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goTaskCanDone)->SiblingIndex(), 0);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goSelected)->SiblingIndex(), 1);
}

TEST_F(BoardTest, HideAllLeavesTheMarkersWithTheirOwnRules) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  for (ITEM_EFFECT e : {ITEM_EFFECT::goTask, ITEM_EFFECT::goSelected, ITEM_EFFECT::goFull, ITEM_EFFECT::goCanOpen,
                        ITEM_EFFECT::goTaskCanDone, ITEM_EFFECT::effSpawn})
    fx->SetActiveItemEff(e, true);
  fx->ShowClock(0.5f, false);
  fx->HideAllEffect();
  EXPECT_FALSE(fx->IsActive(ITEM_EFFECT::goTask));
  EXPECT_FALSE(fx->IsActive(ITEM_EFFECT::goSelected));
  EXPECT_FALSE(fx->IsActive(ITEM_EFFECT::effSpawn));
  EXPECT_FALSE(fx->Clock);
  EXPECT_TRUE(fx->IsActive(ITEM_EFFECT::goFull));
  EXPECT_TRUE(fx->IsActive(ITEM_EFFECT::goCanOpen));
  EXPECT_TRUE(fx->IsActive(ITEM_EFFECT::goTaskCanDone));
}

TEST_F(BoardTest, SpawnAndSelectAnimationsEndAtFullSize) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  engine::GameObject* go = item->gameObject();
  EXPECT_NEAR(go->localScale.x, 0, 1e-3);
  hw.Advance(0.3);
  EXPECT_NEAR(go->localScale.x, 1.2, 0.05);
  hw.Advance(0.2);
  EXPECT_NEAR(go->localScale.x, 1.0, 1e-3);
  item->EffectItemController->DOSelectAnimation(false);
  hw.Advance(0.1);
  EXPECT_LT(go->localScale.x, 1.0f);
  hw.Advance(0.5);
  EXPECT_NEAR(go->localScale.x, 1.0, 1e-3);
}

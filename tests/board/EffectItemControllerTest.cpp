/*
 * Checks the markers, clock, animations and animated icon drawn over a board item. Each test
 * spawns an item, changes its effects through the EffectItemController and reads back the child
 * objects, scale or flags, moving time forward with hw.Advance where an animation is involved.
 * Showing and hiding depend on state kept by the controller: a running clock animation blocks
 * marker changes, and hiding everything spares some markers.
 */
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "foundation/TryInstance.h"
#include "tests/board/BoardFixture.h"

namespace {
// Counts only direct children that are active, so a hidden instance kept for later use is not
// taken for a duplicate.
int CountShownChildrenDrawing(engine::GameObject* go, const std::string& sprite) {
  int n = 0;
  for (int i = 0; i < go->ChildCount(); ++i)
    if (go->Child(i)->ActiveSelf() && ItemVisuals::GetSprite(go->Child(i)) == sprite) ++n;
  return n;
}
}  // namespace

// The fill shows the time left: 0.25 done leaves 0.75. A percent of 1.5 is capped at 1 and gives 0
// instead of a negative fill.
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
  // The same pointer alone would not rule out a stray second object, so the shown children are
  // counted as well.
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goTask), first);
  EXPECT_EQ(CountShownChildrenDrawing(item->gameObject(), "fx_goTask"), 1);
  EXPECT_NEAR(first->localPosition.x, 44.6f, 1e-4);
  EXPECT_NEAR(first->localPosition.y, -40.2f, 1e-4);
  EXPECT_TRUE(fx->TaskRequired());
  fx->SetActiveTaskComplete(false);
  EXPECT_FALSE(fx->TaskRequired());
  // Turning the marker off deactivates its object; the pointer taken earlier can still be read
  // here.
  EXPECT_FALSE(first->ActiveSelf());
}

// While the clock plays its time-added animation, a marker request is dropped, not queued. The
// marker is still off until it is asked for again after the animation.
TEST_F(BoardTest, MarkerChangesAreLostDuringTheTimeAddedAnimation) {
  ItemController* item = Spawn("101_1_1", 0, 0);
  auto* fx = item->EffectItemController.Get();
  fx->ShowClock(0.2f, false);
  int called = 0;
  fx->ShowClock(0.6f, true, [&] { ++called; });
  // Stops partway through the animation; the next advance goes past its end.
  hw.Advance(0.5);
  fx->SetActiveTaskComplete(true);
  EXPECT_FALSE(fx->TaskRequired());
  hw.Advance(1.0);
  EXPECT_FALSE(fx->ignoreChangeClock);
  // The clock ends at the new percent, 1 - 0.6 = 0.4, and back at its resting position.
  EXPECT_NEAR(fx->ClockFill(), 0.4f, 1e-3);
  EXPECT_NEAR(fx->Clock->localPosition.x, 50, 1e-3);
  EXPECT_NEAR(fx->Clock->localPosition.y, 50, 1e-3);
  // The callback belongs to a clock that reaches full, so at 0.6 it is not called.
  EXPECT_EQ(called, 0);
  fx->SetActiveTaskComplete(true);
  EXPECT_TRUE(fx->TaskRequired());
}

// The counterpart with a percent of 1: the end of the animation removes the clock, calls back
// exactly once and lets marker changes through again.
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
  // Another marker is shown first, so the selection frame has to be moved ahead of it to reach
  // index 0.
  fx->SetActiveItemEff(ITEM_EFFECT::goMax, true);
  fx->SetActiveSelecting(true);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goSelected)->SiblingIndex(), 0);
  fx->SetActiveTaskCanDone(true);
  // Selecting again sorts the children anew: the can-be-done marker goes to index 0 and the frame
  // follows at 1, so that marker is drawn beneath the frame.
  fx->SetActiveSelecting(true);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goTaskCanDone)->SiblingIndex(), 0);
  EXPECT_EQ(fx->GetEffect(ITEM_EFFECT::goSelected)->SiblingIndex(), 1);
}

// HideAllEffect clears the task, selection and spawn effects and the clock. The full, can-open and
// can-be-done markers survive it and must be turned off by their own calls.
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
  // Checked with no time passed, because the spawn animation starts from zero size. It overshoots
  // to about 1.2 at 0.3 and rests at 1 by 0.5.
  EXPECT_NEAR(go->localScale.x, 0, 1e-3);
  hw.Advance(0.3);
  EXPECT_NEAR(go->localScale.x, 1.2, 0.05);
  hw.Advance(0.2);
  EXPECT_NEAR(go->localScale.x, 1.0, 1e-3);
  item->EffectItemController->DOSelectAnimation(false);
  hw.Advance(0.1);
  // Selecting first shrinks the item, then returns it to full size; ending at any other scale
  // would leave it the wrong size on the board.
  EXPECT_LT(go->localScale.x, 1.0f);
  hw.Advance(0.5);
  EXPECT_NEAR(go->localScale.x, 1.0, 1e-3);
}

TEST_F(BoardTest, AnimatedIconsPlayInPlaceOfTheSprite) {
  // The template's name ends in the IconID given to the row below, which is how the item finds its
  // skeleton.
  world().GetCatalogue().RegisterTemplate("Virel Item/virel_cake", [](engine::GameObject& go) {
    ItemVisuals::SetSize(&go, 128);
    ItemVisuals::Get(&go);
    go.AddComponent<engine::SkeletonAnimation>()->skeletonName = "virel_cake";
  });
  ASSERT_TRUE(dc->GetItemDataBase("101_1_1"));  // the table is read
  // Copies the row, so changing the ID and icon leaves the original table entry as it was.
  auto row = std::make_shared<ItemDataBase>(*dc->GetItemDataBase("105_1_8"));
  row->ID = "105_1_99";
  row->IconID = "virel_cake";
  dc->ItemDataBases.push_back(row);

  ItemController* cake = Spawn("105_1_99", 2, 2);
  auto* fx = cake->EffectItemController.Get();
  ASSERT_TRUE(fx->AnimatedIcon);
  EXPECT_EQ(fx->AnimatedIconStatus, 1);
  EXPECT_EQ(ItemVisuals::GetSprite(cake->Icon.Get()), "");
  // The static icon is both emptied and made transparent, so nothing shows behind the skeleton.
  EXPECT_FLOAT_EQ(ItemVisuals::Get(cake->Icon.Get())->color.a, 0);
  auto* skeleton = fx->AnimatedIcon->GetComponent<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);
  ASSERT_TRUE(skeleton->GetCurrent(0));
  EXPECT_EQ(skeleton->GetCurrent(0)->animation, "animation");
  EXPECT_TRUE(skeleton->GetCurrent(0)->loop);
  // The skeleton must not catch pointer events, which belong to the item beneath it.
  EXPECT_FALSE(ItemVisuals::Get(fx->AnimatedIcon.Get())->raycastTarget);

  // The object shown again for a plain record drops the animated icon and shows the sprite.
  engine::GameObject* animated = fx->AnimatedIcon.Get();
  // Reuses the same item object, so whatever the animated icon changed has to be undone, including
  // the icon's alpha.
  cake->SetUpData(std::make_shared<IngameItemData>("105_1_2", Point(2, 2)));
  EXPECT_FALSE(fx->AnimatedIcon);
  EXPECT_FALSE(animated->ActiveSelf());
  EXPECT_EQ(ItemVisuals::GetSprite(cake->Icon.Get()), "icon_105_1_2");
  EXPECT_FLOAT_EQ(ItemVisuals::Get(cake->Icon.Get())->color.a, 1);
}

// The can-open marker needs UnlockStart 0 and a free opening slot; the open-me marker also needs
// the task flag. One chest goes through all the cases, so the second must turn off the open-me
// marker left by the first, and the third the can-open marker.
TEST_F(BoardTest, ChestOpenMarkersWhenTheOpeningSlotChanges) {
  struct Case {
    int unlockStart;
    bool active, task0_1_12Done;
    bool canOpen, openMe;
  };
  const Case cases[] = {
      {0, true, true, true, true},   {0, true, false, true, false}, {0, false, true, false, false},
      {1, true, true, false, false}, {2, true, true, false, false},
  };
  auto* rh = TryInstance<ResourceHelper>();
  ASSERT_NE(rh, nullptr);
  ItemController* chest = Spawn("61_6_1", 4, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlockStart) + (c.active ? " active" : "") + (c.task0_1_12Done ? " done" : ""));
    rh->IsDoneTask0_1_12 = c.task0_1_12Done;
    // Set before the call below, which reads it to choose the markers.
    chest->GetIngameItemData()->UnlockStart = c.unlockStart;
    chest->SetEnableCanOpenChest(c.active);
    EXPECT_EQ(chest->EffectItemController->IsActive(ITEM_EFFECT::goCanOpen), c.canOpen);
    EXPECT_EQ(chest->EffectItemController->IsActive(ITEM_EFFECT::goOpenMe), c.openMe);
  }
  // The flag lives on a shared instance, so it is put back for whatever uses it next.
  rh->IsDoneTask0_1_12 = false;
}

/*
 * Drives a real 63-cell board through the BoardTest fixture and checks its cell searches, item
 * records, live items and timed passes. Two kinds of state matter. Occupy only pushes a record
 * into g->IIDOnBoard, which is what the free-cell searches read, while Spawn and Place also create
 * a pooled ItemController under a cell. Delayed work such as spawn tweens, the move lock and the
 * auto-drop pass runs only when hw.Advance moves time, so expectations on it follow an advance.
 */
#include <algorithm>
#include <functional>
#include <map>

#include "board/ItemHolder.h"
#include "tests/board/BoardFixture.h"

namespace {
// Turns a failed search into (-1, -1), a point no cell has, so a null result shows up as a failed
// comparison and not as a crash.
Point PointOf(IHolder* h) { return h ? h->GetPoint() : Point(-1, -1); }
}  // namespace

TEST_F(BoardTest, CellsAreNamedAfterTheirRowAndColumn) {
  // Nine rows of seven columns: x is the row, 0 to 8, and y the column, 0 to 6.
  ASSERT_EQ(board->ItemHolders.size(), 63u);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 7; ++y) {
      IHolder* h = Cell(x, y);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->GetTransform()->name, std::to_string(x) + "_" + std::to_string(y));
    }
  EXPECT_EQ(board->GetItemHolder(Point(999, 999)), nullptr);
  // Row 9 is the first one past the end, so this pins the bound itself, where (999, 999) is merely
  // far away.
  EXPECT_EQ(board->GetItemHolder(Point(9, 0)), nullptr);
}

TEST_F(BoardTest, NearestFreeCellWalksTheFirstRingInOrder) {
  // The order is part of the contract: the walk starts one row below the centre and circles it.
  // With k = 2, (5,3) and (5,4) are taken and (4,4) must come back.
  const Point ring[] = {{5, 3}, {5, 4}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 2}};
  for (int k = 0; k < 8; ++k) {
    g->IIDOnBoard.clear();
    for (int j = 0; j < k; ++j) Occupy(ring[j].X, ring[j].Y);
    EXPECT_EQ(PointOf(board->GetEmptyItemHolderNearest(Point(4, 3))), ring[k]) << "with " << k << " taken";
  }
}

TEST_F(BoardTest, NearestFreeCellInACorner) {
  // In the corner only (1,0), (1,1) and (0,1) of the first ring are on the board, and they are
  // tried in that order. Once all three are taken the search moves out to (2,0), although (0,0)
  // itself is still free.
  Occupy(1, 0);
  EXPECT_EQ(PointOf(board->GetEmptyItemHolderNearest(Point(0, 0))), Point(1, 1));
  Occupy(1, 1);
  Occupy(0, 1);
  EXPECT_EQ(PointOf(board->GetEmptyItemHolderNearest(Point(0, 0))), Point(2, 0));
}

TEST_F(BoardTest, OnlyTheCentreFreeFallsBackToIt) {
  // Cells are numbered row * 7 + column, so the one left free is 4 * 7 + 3 = 31. The centre is
  // returned only because nothing around it is free.
  for (int i = 0; i < 63; ++i)
    if (i != Point(4, 3).ToArrayIndex()) Occupy(i / 7, i % 7);
  EXPECT_EQ(PointOf(board->GetEmptyItemHolderNearest(Point(4, 3))), Point(4, 3));
  EXPECT_EQ(PointOf(board->GetRandomEmptyItemHolder()), Point(4, 3));
}

TEST_F(BoardTest, FullBoardHasNoFreeCell) {
  for (int i = 0; i < 63; ++i) Occupy(i / 7, i % 7);
  EXPECT_EQ(board->GetEmptyItemHolderNearest(Point(4, 3)), nullptr);
  EXPECT_EQ(board->GetRandomEmptyItemHolder(), nullptr);
  // Free cells come from the records' points, also when two records share a cell.
  g->IIDOnBoard.pop_back();
  // The list is back to 63 records, but (0,0) is now held twice and the popped last record, 62 = 8
  // * 7 + 6, frees (8,6). Comparing the number of records with the number of cells would call this
  // board full.
  Occupy(0, 0);
  EXPECT_EQ(PointOf(board->GetEmptyItemHolderNearest(Point(0, 0))), Point(8, 6));
}

TEST_F(BoardTest, NeighbourSearchesKeepTheirOrderAndStayOnTheBoard) {
  std::vector<Point> four, eight;
  for (IHolder* h : board->GetNeighbor10Point(Point(4, 3))) four.push_back(h->GetPoint());
  // Neighbours come by ascending row, then column, unlike the circling order of the nearest-cell
  // search.
  EXPECT_EQ(four, (std::vector<Point>{{3, 3}, {4, 2}, {4, 4}, {5, 3}}));
  for (IHolder* h : board->GetNeighborsPoint(Point(4, 3))) eight.push_back(h->GetPoint());
  EXPECT_EQ(eight, (std::vector<Point>{{3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 4}, {5, 2}, {5, 3}, {5, 4}}));
  EXPECT_EQ(board->GetNeighbor10Point(Point(0, 0)).size(), 2u);
  EXPECT_EQ(board->GetNeighborsPoint(Point(8, 6)).size(), 3u);
}

TEST_F(BoardTest, HighestLevelPerChainOnlyRises) {
  // All records share one point on purpose: only the id matters here, its first number being the
  // chain and its last the level.
  auto add = [&](const std::string& id) { board->AddIngameItemData(std::make_shared<IngameItemData>(id, Point(0, 0))); };
  add("101_1_7");
  EXPECT_EQ(board->GetCurrentUnlockItemLevel(101), 7);
  add("101_1_5");
  // A lower level leaves the stored maximum alone, and a chain never added reads as 0.
  EXPECT_EQ(board->GetCurrentUnlockItemLevel(101), 7);
  add("101_1_9");
  EXPECT_EQ(board->GetCurrentUnlockItemLevel(101), 9);
  EXPECT_EQ(board->GetCurrentUnlockItemLevel(102), 0);
  // Only the first addition of a chain appends an entry; keys and values are integer text.
  ASSERT_EQ(g->CurrentUnlockItemLevel.size(), 1u);
  EXPECT_EQ(g->CurrentUnlockItemLevel[0].Key, "101");
  EXPECT_EQ(g->CurrentUnlockItemLevel[0].Value, "9");
}

TEST_F(BoardTest, CountedAdditionsSaveEverySixth) {
  auto known = std::make_shared<IngameItemData>("101_1_1", Point(0, 0));
  board->AddIngameItemData(known);  // opens the chain: counted once
  board->AddIngameItemData(known);  // the same record again: nothing
  EXPECT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(board->countSave, 1);
  // A known chain, no new level and no special status: none of these six moves the counter.
  for (int i = 0; i < 6; ++i) board->AddIngameItemData(std::make_shared<IngameItemData>("101_1_1", Point(0, 1)));
  EXPECT_EQ(board->countSave, 1) << "plain additions of a known chain are not counted";
  EXPECT_FALSE(MainSaveExists());
  // Four bubbles take the counter from 1 to 5, one step each, even though the first also raises
  // the chain's level. The cobwebbed record after them is the sixth counted addition, which writes
  // the save and puts the counter back to 0.
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_shared<IngameItemData>("101_1_2", Point(1, 0));
    b->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    board->AddIngameItemData(b);
  }
  EXPECT_EQ(board->countSave, 5);
  // MainSaveExists flushes pending writes before it looks, so a false here is not just a write
  // still on its way.
  EXPECT_FALSE(MainSaveExists());
  auto sixth = std::make_shared<IngameItemData>("101_1_2", Point(1, 1));
  sixth->ITEM_STATUS = ITEM_STATUS::COBWEBBED;
  board->AddIngameItemData(sixth);
  EXPECT_EQ(board->countSave, 0);
  EXPECT_TRUE(MainSaveExists());
}

TEST_F(BoardTest, SpawnPlacesAPooledItemUnderItsCell) {
  ItemController* item = Spawn("101_1_3", 2, 5);
  ASSERT_NE(item, nullptr);
  auto rec = item->GetIngameItemData();
  EXPECT_EQ(rec->Point, Point(2, 5));
  EXPECT_EQ(item->gameObject()->Parent(), Cell(2, 5)->GetTransform());
  EXPECT_EQ(item->gameObject()->name, "101_1_3");
  EXPECT_EQ(Cell(2, 5)->GetIItem(), static_cast<IItem*>(item));
  EXPECT_EQ(Cell(2, 5)->GetChildIngameItemData(), rec);
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0], rec);
  EXPECT_EQ(board->LiveItems().size(), 1u);
  EXPECT_EQ(board->GetItemController(rec->InstanceID), static_cast<IItem*>(item));
  EXPECT_EQ(board->GetItemControllerByItemID("101_1_3", ITEM_STATUS::NONE), static_cast<IItem*>(item));
  EXPECT_EQ(board->GetItemControllerByItemID("101_1_3", ITEM_STATUS::COBWEBBED), nullptr);
  // Searching upward from level 2 finds the level 3 item; from level 4 the same item lies below
  // and does not count.
  EXPECT_EQ(board->GetItemUpperLevel("101_1_2", ITEM_STATUS::NONE), static_cast<IItem*>(item));
  EXPECT_EQ(board->GetItemUpperLevel("101_1_4", ITEM_STATUS::NONE), nullptr);
  EXPECT_EQ(board->SpawnItemController("", Cell(0, 0), {}, ITEM_STATUS::NONE), nullptr);
  // The item grows from nothing and glides into the cell's centre.
  EXPECT_FALSE(item->canTap);
  // 0.6 seconds outlasts the spawn tween. Until it ends the item refuses taps, so tests that click
  // an item advance first.
  hw.Advance(0.6);
  EXPECT_TRUE(item->canTap);
  EXPECT_NEAR(item->gameObject()->localPosition.x, 0, 1e-3);
  EXPECT_NEAR(item->gameObject()->localScale.x, 1, 1e-3);
}

TEST_F(BoardTest, DestroyItemEmptiesTheCellAndTellsTheBoard) {
  ItemController* item = Spawn("101_1_3", 2, 5);
  // Holding the record and the object keeps both usable after the removal: the record for the
  // second DestroyItem call, the object to show that it was switched off and not deleted.
  auto rec = item->GetIngameItemData();
  engine::GameObject* go = item->gameObject();
  // Drops whatever the spawn sent, so the count of 1 below belongs to the removal alone.
  bus.received.clear();
  board->DestroyItem(rec);
  EXPECT_TRUE(g->IIDOnBoard.empty());
  EXPECT_TRUE(board->LiveItems().empty());
  EXPECT_TRUE(Cell(2, 5)->IsEmptyHolder());
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1);
  board->DestroyItem(rec);  // no longer on the board: nothing
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1);
}

TEST_F(BoardTest, PooledItemObjectsAreReusedForOtherRecords) {
  ItemController* a = Spawn("61_6_1", 0, 0);
  engine::GameObject* go = a->gameObject();
  // Effects are switched on before parking so that the checks after reuse have something to catch.
  a->SetActiveItemEff(ITEM_EFFECT::goFull, true);
  a->EffectItemController->SetActiveTaskCanDone(true);
  board->DestroyItem(a->GetIngameItemData());
  hw.Step();
  ItemController* b = Spawn("101_1_1", 3, 3);
  ASSERT_EQ(b->gameObject(), go) << "the pool hands the parked object out again";
  EXPECT_EQ(go->Parent(), Cell(3, 3)->GetTransform());
  EXPECT_TRUE(go->ActiveSelf());
  // A reused object shows nothing of what it showed before.
  EXPECT_FALSE(b->EffectItemController->IsActive(ITEM_EFFECT::goCanOpen));
  EXPECT_FALSE(b->EffectItemController->IsActive(ITEM_EFFECT::goOpenMe));
  EXPECT_FALSE(b->EffectItemController->IsActive(ITEM_EFFECT::goFull));
  EXPECT_FALSE(b->EffectItemController->IsActive(ITEM_EFFECT::goTaskCanDone));
  EXPECT_FALSE(b->ItemSourceController);
  EXPECT_EQ(b->GetIngameItemData()->ID, "101_1_1");
  EXPECT_EQ(ItemVisuals::GetSprite(b->Icon.Get()), "icon_101_1_1");
}

TEST_F(BoardTest, CountsBubblesAndDeselects) {
  Spawn("101_1_1", 0, 0, ITEM_STATUS::DOUBLE_BUBBLE);
  Spawn("101_1_1", 0, 1, ITEM_STATUS::DOUBLE_BUBBLE);
  ItemController* plain = Spawn("101_1_1", 0, 2);
  EXPECT_EQ(board->CountBubbleItem(), 2);
  hw.Advance(0.6);
  plain->OnPointerClick();
  EXPECT_EQ(board->CurrentSelectedItem.Get(), static_cast<IItem*>(plain));
  EXPECT_TRUE(plain->EffectItemController->IsActive(ITEM_EFFECT::goSelected));
  board->OnDeselectCurrentItem();
  EXPECT_FALSE(plain->EffectItemController->IsActive(ITEM_EFFECT::goSelected));
  // Deselecting hides the marker but keeps the reference, so a set CurrentSelectedItem does not
  // mean that a selection is showing.
  EXPECT_EQ(board->CurrentSelectedItem.Get(), static_cast<IItem*>(plain));
}

TEST_F(BoardTest, GlobalMoveComesBackAfterHalfASecond) {
  board->SetGlobalMove(false);
  EXPECT_FALSE(board->GlobalMove());
  // With game time stopped, the lock can only run out on real time: still held at 0.3 seconds,
  // released by 0.6.
  world().SetTimeScale(0);  // real time
  hw.Advance(0.3);
  EXPECT_FALSE(board->GlobalMove());
  hw.Advance(0.3);
  EXPECT_TRUE(board->GlobalMove());
  world().SetTimeScale(1);
}

// A board build walks the saved list and sets up an item per record, the way the merge scene does.
TEST_F(BoardTest, UnknownSavedIdComesBackAsCoinsInTheSameCell) {
  auto before = Occupy(1, 1, "101_1_2");
  auto unknown = Occupy(2, 2, "777_1_1");
  auto after = Occupy(3, 3, "102_1_1");
  int setUps = 0;
  // SetUpData may swap the record in this very list, so the loop goes by index and takes its own
  // shared pointer. Iterators could be left dangling by such a change.
  for (size_t i = 0; i < g->IIDOnBoard.size(); ++i) {
    IngameItemDataPtr rec = g->IIDOnBoard[i];
    IHolder* cell = Cell(rec->Point.X, rec->Point.Y);
    auto* go = world().Instantiate(BoardController::kItemTemplate, cell->GetTransform());
    auto* item = go->GetComponent<ItemController>();
    item->BoardController = board;
    item->SetUpData(rec);
    cell->SetIItem(item);
    board->ItemControllers.emplace_back(static_cast<IItem*>(item));
    ++setUps;
  }
  EXPECT_EQ(setUps, 3) << "the replacement is not visited a second time";
  ASSERT_EQ(g->IIDOnBoard.size(), 3u);
  EXPECT_EQ(g->IIDOnBoard[0], before);
  EXPECT_EQ(g->IIDOnBoard[2], after);
  // The replacement keeps the old record's index and cell but has its own InstanceID. The cell and
  // the live item must both refer to it, not to the unknown record.
  IngameItemDataPtr fresh = g->IIDOnBoard[1];
  EXPECT_NE(fresh, unknown);
  EXPECT_EQ(fresh->ID, "204_4_1");
  EXPECT_EQ(fresh->Point, Point(2, 2));
  EXPECT_NE(fresh->InstanceID, unknown->InstanceID);
  EXPECT_EQ(Cell(2, 2)->GetChildIngameItemData(), fresh);
  EXPECT_EQ(static_cast<ItemController*>(Cell(2, 2)->GetIItem())->itemDataBase->ID, "204_4_1");
}

TEST_F(BoardTest, AReusedProducerObjectShowsAPlainItemPlainly) {
  ItemController* oven = Spawn("21_2_1", 0, 0);
  engine::GameObject* go = oven->gameObject();
  board->DestroyItem(oven->GetIngameItemData());
  hw.Step();
  auto rec = std::make_shared<IngameItemData>("101_1_1", Point(0, 1));
  // The status is set before Place, because the item is set up from the record as it stands at
  // that moment.
  rec->ITEM_STATUS = ITEM_STATUS::COBWEBBED;
  ItemController* web = Place(rec);
  // Without the same object the checks below would prove nothing about leftovers from the
  // producer.
  ASSERT_EQ(web->gameObject(), go);
  EXPECT_FALSE(web->isSource);
  EXPECT_FALSE(web->IsSubscribedToClock());
  EXPECT_FALSE(web->EffectItemController->IsActive(ITEM_EFFECT::goTapMe));
}

TEST_F(BoardTest, AutoDropPassRunsAFewGameMillisecondsLater) {
  ItemController* patch = Spawn("41_1_2", 4, 3);
  ItemController* plain = Spawn("101_1_1", 0, 0);
  ASSERT_TRUE(patch->SubTypeController);
  EXPECT_FALSE(plain->SubTypeController);
  hw.Advance(0.6);
  // Both animators start in a state other than "Default", so a change shows which item the pass
  // touched.
  patch->EffectItemController->PlayAnimationItemMergeOn();
  plain->EffectItemController->PlayAnimationItemMergeOn();
  world().SetTimeScale(0);
  board->CheckSubTypeDrop();
  // These 0.2 seconds pass in real time only; the 0.1 after the scale is restored is what lets the
  // pass run.
  hw.Advance(0.2);
  EXPECT_EQ(patch->EffectItemController->animator, "ItemMergeOn") << "the pass waits in game time";
  world().SetTimeScale(1);
  hw.Advance(0.1);
  // An auto-producer with nothing left to drop settles; other items are not touched.
  EXPECT_EQ(patch->EffectItemController->animator, "Default");
  EXPECT_EQ(plain->EffectItemController->animator, "ItemMergeOn");
}

namespace {
// A board item that notes its turn in the auto-drop pass and then does what the case asks
// (leave the board, take another item off it, spawn one).
class PassProbe : public ItemController {
 public:
  std::string tag;
  // Borrowed from the test and used without a null check, so it must be set before the pass runs
  // and outlive it.
  std::vector<std::string>* turns = nullptr;
  std::function<void()> onTurn;
  void CheckSubTypeDrop() override {
    // The turn is noted before the action, so a probe that removes itself is still recorded.
    turns->push_back(tag);
    if (onTurn) onTurn();
  }
};
}  // namespace

// Removals during the pass compact the board's item list; the pass must still reach every item
// that is on the board at its turn, once, and the items the pass itself spawns.
TEST_F(BoardTest, AutoDropPassReachesEveryItemWhileDropsRemoveAndSpawnItems) {
  std::vector<std::string> turns;
  std::map<std::string, PassProbe*> probes;
  auto make = [&](const std::string& tag) {
    auto* p = world().CreateObject("probe_" + tag)->AddComponent<PassProbe>();
    p->tag = tag;
    p->turns = &turns;
    p->itemData = std::make_shared<IngameItemData>("101_1_1", Point(0, 0));
    probes[tag] = p;
    return p;
  };
  for (const char* tag : {"a", "b", "c", "d", "f"}) board->ItemControllers.emplace_back(static_cast<IItem*>(make(tag)));
  // Removing "a" moves "b" into its slot, so a pass that simply stepped its index would skip "b".
  probes["a"]->onTurn = [&] { board->RemoveItemController(probes["a"]); };  // leaves: the list shifts
  probes["b"]->onTurn = [&] { board->ItemControllers.emplace_back(static_cast<IItem*>(make("e"))); };  // spawns
  probes["c"]->onTurn = [&] { board->RemoveItemController(probes["d"]); };  // takes a later item off
  board->CheckSubTypeDrop();
  hw.Advance(0.1);
  // "d" is gone before its turn, and "e" comes last because it was appended behind "f" while the
  // pass was running.
  EXPECT_EQ(turns, (std::vector<std::string>{"a", "b", "c", "f", "e"}));
}

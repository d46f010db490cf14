/*
 * Drives item drags on a merge board and checks what each one leaves behind. Tests put records on
 * cells, wait with Settle for the spawn motion to end, then drag through helpers or by calling the
 * pointer handlers directly. Results are read mainly from the item records and the message bus,
 * since a merge replaces both input items with one new record at the target cell. Tests that
 * compare messages or sounds clear the log just before the drop, so that placing the items does
 * not count.
 */
#include "board/ItemSourceController.h"
#include "engine/Files.h"
#include "foundation/SaveFile.h"
#include "tests/board/MergeBoardFixture.h"

// Drag endings: the placeholder choice, empty cells, swaps, merges, the inventory.

namespace {
// An item placed on the board before the drag starts. The dragged item itself is described by the
// case, not by one of these.
struct Occupant {
  Point at;
  const char* id;
  ITEM_STATUS status;
};
}  // namespace

// Each case walks the pointer along a path and releases it. The item lands on the last cell that
// accepted it as placeholder, not on the cell under the release. In the first case the pointer
// returns to (4,3), yet the item ends at (4,4), the empty cell it crossed.
TEST_F(MergeBoardTest, DragEndsWhereThePlaceholderSays) {
  struct Case {
    const char* name;
    Point from;
    const char* id;
    ITEM_STATUS status;
    std::vector<Occupant> others;
    std::vector<Point> path;
    // Kept apart from the path because the release point alone must not decide the outcome. The
    // second case ends off the board over an unlike cobwebbed item at (1,3), so the item stays at
    // (2,3), the last cell it could take.
    std::optional<Point> release;  // none: released off the board
    Point draggedEndsAt;
    // In the swap cases the displaced item moves to a free cell next to its own, not to the cell
    // the dragged item left: pushed out of (4,4) by an item from (4,3), it goes to (5,4).
    std::optional<Point> firstOtherEndsAt;
    std::optional<std::string> mergedInto;  // id at the target after a merge
  };
  const Case cases[] = {
      {"over an empty cell and back home", {4, 3}, "101_1_1", ITEM_STATUS::NONE, {}, {{4, 3}, {4, 4}, {4, 3}},
       Point(4, 3), {4, 4}, {}, {}},
      {"released off the board after crossing cells", {2, 2}, "101_1_1", ITEM_STATUS::NONE,
       {{{1, 3}, "102_1_1", ITEM_STATUS::COBWEBBED}}, {{2, 2}, {2, 3}, {1, 3}}, {}, {2, 3}, Point(1, 3), {}},
      {"none onto a like cobwebbed merges", {4, 3}, "101_1_2", ITEM_STATUS::NONE,
       {{{4, 4}, "101_1_2", ITEM_STATUS::COBWEBBED}}, {{4, 3}, {4, 4}}, Point(4, 4), {4, 4}, {}, "101_1_3"},
      {"none onto a like bubble swaps", {4, 3}, "101_1_2", ITEM_STATUS::NONE,
       {{{4, 4}, "101_1_2", ITEM_STATUS::DOUBLE_BUBBLE}}, {{4, 3}, {4, 4}}, Point(4, 4), {4, 4}, Point(5, 4), {}},
      {"a bubble onto a like none swaps", {4, 3}, "101_1_2", ITEM_STATUS::DOUBLE_BUBBLE,
       {{{4, 4}, "101_1_2", ITEM_STATUS::NONE}}, {{4, 3}, {4, 4}}, Point(4, 4), {4, 4}, Point(5, 4), {}},
      {"the displaced item takes the nearest free cell", {0, 0}, "101_1_1", ITEM_STATUS::NONE,
       {{{4, 3}, "102_1_1", ITEM_STATUS::NONE}}, {{0, 0}, {4, 3}}, Point(4, 3), {4, 3}, Point(5, 3), {}},
      {"the same from a neighbour cell", {4, 2}, "101_1_1", ITEM_STATUS::NONE,
       {{{4, 3}, "102_1_1", ITEM_STATUS::NONE}}, {{4, 2}, {4, 3}}, Point(4, 3), {4, 3}, Point(5, 3), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the board between cases, so leftovers cannot block a path, take the free cell a swap
    // needs or spoil the count of one record after a merge.
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    hw.Step(1);
    std::vector<IngameItemDataPtr> others;
    // Records are kept instead of controllers, because the record is what holds the final cell and
    // status checked below.
    for (const auto& o : c.others) others.push_back(Put(o.id, o.at.X, o.at.Y, o.status)->GetIngameItemData());
    ItemController* dragged = Put(c.id, c.from.X, c.from.Y, c.status);
    auto rec = dragged->GetIngameItemData();
    Settle();
    // A null release pointer stands for letting go off the board.
    Drag(dragged, c.path, c.release ? &*c.release : nullptr);
    Settle();
    if (c.mergedInto) {
      // The result is looked up by cell because a merge creates a new record; the dragged item's
      // old record says nothing about it.
      IngameItemDataPtr at = RecordAt(c.draggedEndsAt.X, c.draggedEndsAt.Y);
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(at->ID, *c.mergedInto);
      EXPECT_EQ(at->ITEM_STATUS, ITEM_STATUS::NONE);
      // One record left shows that both inputs are gone, not only that the result was added.
      EXPECT_EQ(g->IIDOnBoard.size(), 1u);
    } else {
      EXPECT_EQ(rec->Point, c.draggedEndsAt);
      EXPECT_EQ(rec->ITEM_STATUS, c.status);
      if (c.firstOtherEndsAt) {
        EXPECT_EQ(others[0]->Point, *c.firstOtherEndsAt);
      }
    }
    ExpectConsistent();
  }
}

// A drag can be refused by the item's status or because the item is not ready yet. Both the record
// and the parent of the visible object are checked for the cobwebbed item, since either could move
// without the other.
TEST_F(MergeBoardTest, ARefusedDragLeavesTheItemInPlace) {
  ItemController* web = Put("101_1_1", 3, 3, ITEM_STATUS::COBWEBBED);
  Settle();
  DragTo(web, Point(3, 4));
  EXPECT_EQ(web->GetIngameItemData()->Point, Point(3, 3));
  EXPECT_EQ(web->gameObject()->Parent(), Cell(3, 3)->GetTransform());
  // There is deliberately no Settle between this placement and the drag; waiting would make the
  // item draggable and the refusal would not be tested.
  ItemController* gliding = Put("101_1_1", 5, 5);  // still gliding in: canTap is false
  DragTo(gliding, Point(5, 6));
  EXPECT_EQ(gliding->GetIngameItemData()->Point, Point(5, 5));
  ExpectConsistent();
}

// Leftover charges of both inputs are added up and turned into whole stacks of the merged item's
// size. With 3 + 4 = 7 charges and 3 drops per stack in the result, the merged item gets 3 stacks
// and 9 charges; 0 + 1 gives 1 stack and 3 charges.
TEST_F(MergeBoardTest, MergeCarriesChargesOver) {
  ItemDataBase prod;
  prod.ItemType = 2;
  prod.NumberDropPerStack = 2;
  prod.MaxStack = 5;
  prod.StackRecharge = 1000;
  prod.DropItem = {{"101_1_1", "100"}};
  prod.DropItemPoint = {{"101_1_1", "9"}};
  ItemDataBase a = prod, b = prod, plain, limited, auto1, auto2;
  a.ID = "801_2_1", a.ItemTypeID = 801, a.ItemLevel = 1, a.MergeID = "801_3_2";
  b.ID = "801_3_2", b.ItemTypeID = 801, b.ItemType = 3, b.ItemLevel = 2, b.MergeID = "0", b.NumberDropPerStack = 3;
  // A row with no drops that merges into a producer. There are no charges to carry, so the result
  // starts full: 2 stacks of 5, which is 10 charges.
  plain.ID = "802_1_1", plain.ItemTypeID = 802, plain.ItemType = 1, plain.ItemLevel = 1, plain.MergeID = "802_3_2";
  limited = prod;
  limited.ID = "802_3_2", limited.ItemTypeID = 802, limited.ItemType = 3, limited.ItemLevel = 2;
  limited.MergeID = "0", limited.NumberDropPerStack = 5, limited.MaxStack = 2;
  auto1 = prod;
  // The automatic pair has a second set of drops with its own stacks. The main charges carry over
  // as 1 + 1 = 2, one stack of 2, while the sub-type counters of the result start at 0 even though
  // the target had one left.
  auto1.ID = "803_7_1", auto1.ItemTypeID = 803, auto1.ItemType = 7, auto1.ItemLevel = 1, auto1.MergeID = "803_7_2";
  auto1.SubType = 1, auto1.DropPerStackSubType = 2, auto1.MaxStackSubType = 3, auto1.SubTypeRecharge = 600;
  auto1.SubTypeDrop = {{"101_1_1", "100"}}, auto1.SubTypeDropPoint = {{"101_1_1", "5"}};
  auto2 = auto1;
  auto2.ID = "803_7_2", auto2.ItemLevel = 2, auto2.MergeID = "0";
  // The rows must be in the table before any record with these IDs is placed, and each MergeID
  // used here must name a row that is added too.
  for (const auto& r : {a, b, plain, limited, auto1, auto2}) AddRow(r);

  struct Case {
    const char* id;
    int chargesTarget, chargesDragged, subTarget, subDragged;
    int stack, charges, stackSub, subDrops;
  };
  const Case cases[] = {
      {"801_2_1", 3, 4, 0, 0, 3, 9, 0, 0},
      {"801_2_1", 0, 1, 0, 0, 1, 3, 0, 0},
      {"802_1_1", 0, 0, 0, 0, 2, 10, 0, 0},
      {"803_7_1", 1, 1, 1, 0, 1, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    auto make = [&](Point p, int charges, int sub) {
      auto rec = std::make_shared<IngameItemData>(c.id, p);
      // Both drop clocks start at the current time, so recharge for time already passed does not
      // mix with the counts given by the case.
      rec->DropItemTimeStamp = rec->SubTypeDropTimeStamp = Now();
      rec->CurrentItemCandrop = charges;
      rec->CurrentSubTypeItemCandrop = sub;
      return Place(rec);
    };
    make(Point(4, 4), c.chargesTarget, c.subTarget);
    ItemController* d = make(Point(4, 3), c.chargesDragged, c.subDragged);
    Settle();
    DragTo(d, Point(4, 4));
    // Read before Settle: the charges are already set when the drop returns, not when the merge
    // animation ends.
    IngameItemDataPtr n = RecordAt(4, 4);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Stack, c.stack);
    EXPECT_EQ(n->CurrentItemCandrop, c.charges);
    EXPECT_EQ(n->StackSubType, c.stackSub);
    EXPECT_EQ(n->CurrentSubTypeItemCandrop, c.subDrops);
    EXPECT_EQ(g->IIDOnBoard.size(), 1u);
    Settle();
  }
}

// The clip number follows the level of the two inputs, not of the result: merging two of level 3
// plays 03, and level 10 is capped at 08.
TEST_F(MergeBoardTest, MergeSoundFollowsTheLevelUpToEight) {
  ItemDataBase ten;
  ten.ID = "804_1_10", ten.ItemTypeID = 804, ten.ItemType = 1, ten.ItemLevel = 10, ten.MergeID = "804_1_11";
  ItemDataBase eleven = ten;
  eleven.ID = "804_1_11", eleven.ItemLevel = 11, eleven.MergeID = "0";
  AddRow(ten);
  AddRow(eleven);
  for (auto [id, clip] : {std::pair{"101_1_3", "sfx_merge_03"}, std::pair{"804_1_10", "sfx_merge_08"}}) {
    SCOPED_TRACE(id);
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    Put(id, 4, 4);
    ItemController* d = Put(id, 4, 3);
    Settle();
    // Cleared after Settle, so a clip from placing the items or from the previous case cannot
    // satisfy the check.
    engine::Audio::System().ClearPlayLog();
    DragTo(d, Point(4, 4));
    EXPECT_TRUE(PlayedClip(clip));
  }
}

// Fixes the order of messages when one merge also spawns coins and a double bubble. OnItemMerged
// comes last, so a listener that reacts to it finds the bonus items and the merged item already on
// the board.
TEST_F(MergeBoardTest, MergeAnnouncesBonusSpawnsThenTheBoardThenTheMerge) {
  dc->CanDropBubble = true;
  dc->DoubleBubbleConfig.PerLevel = {100};
  dc->DoubleBubbleConfig.Max = {100};
  dc->DoubleBubbleConfig.MaxDoubleBubble = 5;
  dc->DoubleBubbleConfig.LuckyGiftPercent = 0;
  g->Tutorials.push_back("tutorialDoubBubble");
  // Each roll returns its lower bound, which together with the 100 percent settings makes the
  // bubble certain and the message list repeatable.
  BoardRoll::Override = [](int lo, int) { return lo; };
  Put("101_1_6", 4, 4);
  ItemController* d = Put("101_1_6", 4, 3);
  Settle();
  bus.received.clear();
  DragTo(d, Point(4, 4));
  using T = PimMessageType;
  std::vector<T> expected{T::OnItemOnBoardChange,  // coins above level 6
                          T::OnItemOnBoardChange,  // the double bubble's spawn
                          T::OnItemSpawned,        // ... and its announcement
                          T::OnItemOnBoardChange,  // the merge
                          T::OnItemMerged};
  EXPECT_EQ(bus.Types(), expected);
  EXPECT_EQ(bus.received.back().id, "101_1_7");
  // Index 2 is the OnItemSpawned entry above. The bubble carries the same ID as the merge result
  // and differs from it by status.
  EXPECT_EQ(bus.received[2].id, "101_1_7");
  EXPECT_EQ(bus.received[2].status, ITEM_STATUS::DOUBLE_BUBBLE);
  EXPECT_EQ(dc->CountItem("204_4_3"), 1);
  Settle();
  ExpectConsistent();
}

// The merge happens at (4,3), so (3,3), (4,2) and (4,4) touch it by a side and (5,4) only by a
// corner. A carton opens to cobwebbed, SEAL_TO_NONE goes straight to none, and an item that is
// already cobwebbed stays so.
TEST_F(MergeBoardTest, MergeUnsealsFourNeighboursOnly) {
  auto carton = Put("102_1_1", 3, 3, ITEM_STATUS::SEAL_CARTON)->GetIngameItemData();
  auto toNone = Put("102_1_1", 4, 2, ITEM_STATUS::SEAL_TO_NONE)->GetIngameItemData();
  auto diagonal = Put("102_1_1", 5, 4, ITEM_STATUS::SEAL_CARTON)->GetIngameItemData();
  auto web = Put("102_1_2", 4, 4, ITEM_STATUS::COBWEBBED)->GetIngameItemData();
  Put("101_1_1", 4, 3);
  // Dragged from a far corner, so that the cell it leaves is not next to any of the sealed items.
  ItemController* d = Put("101_1_1", 6, 6);
  Settle();
  DragTo(d, Point(4, 3));
  EXPECT_EQ(carton->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  EXPECT_EQ(toNone->ITEM_STATUS, ITEM_STATUS::NONE);
  EXPECT_EQ(diagonal->ITEM_STATUS, ITEM_STATUS::SEAL_CARTON);
  EXPECT_EQ(web->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  // A second merge beside the opened carton changes nothing more.
  Settle();
  // (2,3) borders the carton at (3,3), which is cobwebbed by now.
  Put("101_1_2", 2, 3);
  ItemController* d2 = Put("101_1_2", 0, 6);
  Settle();
  DragTo(d2, Point(2, 3));
  EXPECT_EQ(RecordAt(2, 3)->ID, "101_1_3");
  EXPECT_EQ(carton->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
}

// A save set off halfway through a merge must not catch an input item, or loading it would bring
// back an item already used up. The file is therefore decoded and checked instead of the live
// data.
TEST_F(MergeBoardTest, ACountedSaveDuringAMergeSeesOnlyTheMergedItem) {
  ItemController* t = Put("101_1_2", 4, 4);
  ItemController* d = Put("101_1_2", 4, 3);
  auto tRec = t->GetIngameItemData(), dRec = d->GetIngameItemData();
  Settle();
  g->CurrentUnlockItemLevel.clear();  // the merged item opens a new chain entry: a counted addition
  board->countSave = 5;
  DragTo(d, Point(4, 4));
  dc->FlushSaves();  // the periodic save lands on the worker
  ASSERT_TRUE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath)));
  std::string error;
  auto saved = SaveFile::Decode(engine::Files::Read(dc->dataPath).value_or(""), dc->KEY, &error);
  ASSERT_NE(saved, nullptr) << error;
  ASSERT_EQ(saved->IIDOnBoard.size(), 1u);
  EXPECT_EQ(saved->IIDOnBoard[0]->ID, "101_1_3");
  EXPECT_EQ(saved->IIDOnBoard[0]->Point, Point(4, 4));
}

// The button's part is played by setting IsDropInventory between the begin and end handlers. The
// same record moves from board to inventory, with its Point set to (999,999) so that it matches no
// cell.
TEST_F(MergeBoardTest, DropIntoInventoryEmptiesTheHomeCellFirst) {
  auto chestRec = std::make_shared<IngameItemData>("61_6_1", Point(2, 2));
  chestRec->UnlockStart = 1;
  chestRec->DropItemTimeStamp = Now();
  // The chest is made the one being opened, so the drop has to clear both the record's UnlockStart
  // and this shared slot.
  g->CurrentUnlockChest = chestRec->InstanceID;
  ItemController* chest = Place(chestRec);
  Settle();
  engine::PointerEventData e;
  e.pointerDrag = chest->gameObject();
  chest->OnBeginDrag(e);
  chest->IsDropInventory = true;  // the inventory button took the drop
  bus.received.clear();
  chest->OnEndDrag(e);
  EXPECT_EQ(chestRec->Point, Point(999, 999));
  ASSERT_EQ(g->IIDInInventory.size(), 1u);
  EXPECT_EQ(g->IIDInInventory[0], chestRec);
  EXPECT_EQ(chestRec->UnlockStart, 0) << "an opening chest closes again";
  EXPECT_EQ(g->CurrentUnlockChest, "");
  EXPECT_DOUBLE_EQ(chestRec->InInventoryTimeStamp, Now());
  EXPECT_EQ(Holder(2, 2)->ItemController.Get(), nullptr) << "no cell keeps the pooled item";
  EXPECT_TRUE(Cell(2, 2)->IsEmptyHolder());
  using T = PimMessageType;
  EXPECT_EQ(bus.Types(), (std::vector<T>{T::OnUpdateInventory, T::OnItemSpawned, T::OnItemOnBoardChange}));
  ExpectConsistent();
}

// Focus returns in the middle of a drag and OnEndDrag is never called. The record still holds
// (1,1), so the item can be put back from it, and the drag state must be cleared as well.
TEST_F(MergeBoardTest, RegainingFocusReturnsItemsToTheirRecordsCells) {
  ItemController* item = Put("101_1_1", 1, 1);
  Settle();
  engine::PointerEventData e;
  e.pointerDrag = item->gameObject();
  e.position = {10, 10};
  item->OnBeginDrag(e);
  ASSERT_TRUE(board->CurrentMoveItem);
  world().SendApplicationFocus(true);
  Settle();
  EXPECT_FALSE(board->CurrentMoveItem);
  EXPECT_EQ(item->gameObject()->Parent(), Cell(1, 1)->GetTransform());
  EXPECT_EQ(item->parentToReturnTo.Get(), nullptr);
  ExpectConsistent();
}

// Enter and exit switch the effect on the dragged item and the animation on the occupant together.
// Exit removes only the preview: the placeholder stays at (4,4), so ending the drag afterwards
// still merges.
TEST_F(MergeBoardTest, HoveringALikeItemPreviewsTheMerge) {
  ItemController* like = Put("101_1_2", 4, 4);
  ItemController* d = Put("101_1_2", 4, 3);
  Settle();
  engine::PointerEventData e;
  e.pointerDrag = d->gameObject();
  d->OnBeginDrag(e);
  Holder(4, 4)->OnPointerEnter(e);
  EXPECT_TRUE(d->EffectItemController->IsActive(ITEM_EFFECT::effCanMerge));
  EXPECT_EQ(like->EffectItemController->animator, "ItemMergeOn");
  Holder(4, 4)->OnPointerExit(e);
  EXPECT_FALSE(d->EffectItemController->IsActive(ITEM_EFFECT::effCanMerge));
  EXPECT_EQ(like->EffectItemController->animator, "Default");
  EXPECT_EQ(d->GetPlaceHolderParent(), Cell(4, 4)) << "a swappable occupant's cell is the placeholder";
  d->OnEndDrag(e);
  EXPECT_EQ(RecordAt(4, 4)->ID, "101_1_3");
}

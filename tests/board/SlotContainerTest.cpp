/*
 * Drives slot containers on a merge board through real drags and compares the item records with
 * what the board shows. A drop first fills a slot, and a matching recipe then swaps the container
 * for another item at the end of the frame. The other tests cover refusals, a container without a
 * recipe, and the marker that reacts to wanted items.
 */
#include "board/ItemTy8EffectController.h"
#include "tests/board/MergeBoardFixture.h"

// Slot containers: "81_8_1" takes "105_1_3" into its slot and becomes "61_6_2".

TEST_F(MergeBoardTest, AcceptedItemFillsTheSlotAndTheRecipeChangesTheContainer) {
  ItemController* box = Put("81_8_1", 4, 4);
  ItemController* pan = Put("105_1_3", 4, 3);
  auto boxRec = box->GetIngameItemData();
  Settle();
  // The result 0 matches the first slot, which the drag below fills; -1 is a refusal.
  EXPECT_EQ(box->CanDropIntoType8("105_1_3"), 0);
  EXPECT_EQ(box->CanDropIntoType8("105_1_2"), -1);
  DragTo(pan, Point(4, 4));
  // An empty string marks a free slot, so one of three is now taken. The record was fetched before
  // the drag and is read before the recipe runs.
  EXPECT_EQ(boxRec->Type8SlotIDs, (std::vector<std::string>{"105_1_3", "", ""}));
  EXPECT_EQ(dc->CountItem("105_1_3"), 0) << "the dragged item was taken";
  hw.Step(2);  // the change happens at the end of the frame
  IngameItemDataPtr now = RecordAt(4, 4);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->ID, "61_6_2");
  EXPECT_TRUE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath))) << "the recipe saves";
  Settle();
  ExpectConsistent();
}

TEST_F(MergeBoardTest, SlotContainerRefusals) {
  struct Case {
    const char* name;
    ITEM_STATUS boxStatus;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {"a container in a bubble accepts nothing", ITEM_STATUS::DOUBLE_BUBBLE, {}},
      {"a filled slot takes no second item", ITEM_STATUS::NONE, {"105_1_3", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one board, so it is emptied before the next container is placed.
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    auto boxRec = std::make_shared<IngameItemData>("81_8_1", Point(4, 4));
    boxRec->ITEM_STATUS = c.boxStatus;
    boxRec->BubbleTimeStamp = Now();
    boxRec->Type8SlotIDs = c.slots;
    ItemController* box = Place(boxRec);
    // The record is kept instead of the controller, which is looked up again by InstanceID once
    // the board has settled.
    auto pan = Put("105_1_3", 4, 3)->GetIngameItemData();
    Settle();
    EXPECT_EQ(box->CanDropIntoType8("105_1_3"), -1);
    DragTo(static_cast<ItemController*>(board->GetItemController(pan->InstanceID)), Point(4, 4));
    // A refused drop is an ordinary move: the item ends on the container's cell and the container
    // keeps its ID.
    EXPECT_EQ(pan->Point, Point(4, 4)) << "the drop swaps";
    EXPECT_EQ(boxRec->ID, "81_8_1");
    Settle();
    ExpectConsistent();
  }
}

TEST_F(MergeBoardTest, NoRecipeLeavesTheFilledContainerSelected) {
  dc->GetType8Config("81_8_1");
  // The row is copied before its recipes are cleared and the copy takes its place in the list, so
  // the original row object is not edited.
  auto row = std::make_shared<ItemType8Config>(*dc->GetType8Config("81_8_1"));
  row->Receipts.clear();
  for (auto& r : dc->ItemType8Configs)
    if (r->ItemID == "81_8_1") r = row;
  ItemController* box = Put("81_8_1", 4, 4);
  ItemController* pan = Put("105_1_3", 4, 3);
  Settle();
  DragTo(pan, Point(4, 4));
  hw.Step(2);
  EXPECT_EQ(RecordAt(4, 4)->ID, "81_8_1");
  EXPECT_EQ(board->CurrentSelectedItem.Get(), static_cast<IItem*>(box));
}

TEST_F(MergeBoardTest, MarkerShowsPutInWhileTheWantedItemIsOnABoard) {
  ItemController* box = Put("81_8_1", 4, 4);
  hw.Step(2);
  auto* marker = box->ItemTy8EffectController.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->go1) << "plain while none is on a board";
  EXPECT_FALSE(marker->go2);
  ItemController* pan = Put("105_1_3", 0, 0);
  // No frame is stepped here, because the marker has to follow the board change at once, both on
  // placing and on destroying.
  EXPECT_TRUE(marker->go2);
  EXPECT_FALSE(marker->go1);
  board->DestroyItem(pan->GetIngameItemData());
  EXPECT_TRUE(marker->go1);
  EXPECT_FALSE(marker->go2);
}

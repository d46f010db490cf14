/*
 * Checks what an item table row derives from its own fields: whether it produces, its capacities
 * and its id parts.
 */
#include <gtest/gtest.h>

#include "foundation/ItemDataBase.h"

TEST(ItemRecordTest, ItemTypesThatProduce) {
  for (int type = 1; type <= 10; ++type) {
    ItemDataBase row;
    row.ItemType = type;
    bool producer = type == 2 || type == 3 || type == 5 || type == 7;
    EXPECT_EQ(row.CanDropItem(), producer) << type;
  }
}

TEST(ItemRecordTest, CapacitiesAndIdParts) {
  ItemDataBase row;
  row.ID = "21_2_3";
  row.ItemTypeID = 21;
  row.ItemType = 2;
  row.ItemLevel = 3;
  row.NumberDropPerStack = 5;
  row.MaxStack = 3;
  row.MaxStackSubType = 2;
  row.DropPerStackSubType = 4;
  // Capacity is stacks times drops per stack: 3 x 5 = 15, and 2 x 4 = 8 for the subtype.
  EXPECT_EQ(row.MaxItemCanDrop(), 15);
  EXPECT_EQ(row.MaxSubTypeCanDrop(), 8);
  EXPECT_EQ(row.ComposedID(), "21_2_3");
  EXPECT_EQ(row.ProducerRoot(), "21_2");
  EXPECT_EQ(ItemDataBase::MakeItemID(2001, 4, 5), "2001_4_5");
}

#pragma once

// Status of an item instance; saved as its integer value.
enum class ITEM_STATUS : int {
  NONE = 0,
  DOUBLE_BUBBLE = 1,
  COBWEBBED = 2,
  SEAL_CARTON = 3,
  SEAL_TO_NONE = 4,
};

// The marker objects a board item can show.
enum class ITEM_EFFECT : int {
  effChestCanDrop = 0,
  effCanMerge = 1,
  effSpawn = 2,
  effCanDropSub = 3,
  effCanDrop = 4,
  effUseTimeSkip = 5,
  effItemType4 = 6,
  goTapMe = 7,
  goOpenMe = 8,
  goFull = 9,
  goRecharging = 10,
  goSelected = 11,
  goCanOpen = 12,
  goTask = 13,
  goMax = 14,
  goDailyTask = 15,
  goImgEffect = 16,
  goTaskCanDone = 17,
};

/*
 * Gives an item record a random id when it is constructed and decides from its status alone
 * whether it can be moved, merged or tapped.
 */
#include "foundation/IngameItemData.h"

#include <random>

IngameItemData::IngameItemData() : InstanceID(NewInstanceID()) {}

IngameItemData::IngameItemData(const std::string& ID, const ::Point& Point)
    : ID(ID), Point(Point), InstanceID(NewInstanceID()) {}

// The two sealed statuses refuse moving, merging and tapping alike. A cobwebbed item stays put but
// can merge, while a double bubble moves but cannot merge.
bool IngameItemData::CanMove() const {
  return ITEM_STATUS != ::ITEM_STATUS::COBWEBBED && ITEM_STATUS != ::ITEM_STATUS::SEAL_CARTON &&
         ITEM_STATUS != ::ITEM_STATUS::SEAL_TO_NONE;
}

bool IngameItemData::CanMerge() const {
  return ITEM_STATUS != ::ITEM_STATUS::DOUBLE_BUBBLE && ITEM_STATUS != ::ITEM_STATUS::SEAL_CARTON &&
         ITEM_STATUS != ::ITEM_STATUS::SEAL_TO_NONE;
}

bool IngameItemData::CanTap() const {
  return ITEM_STATUS != ::ITEM_STATUS::SEAL_CARTON && ITEM_STATUS != ::ITEM_STATUS::SEAL_TO_NONE;
}

std::string IngameItemData::NewInstanceID() {
  // Seeded once per thread from the system's entropy; a 128-bit random id per call.
  thread_local std::mt19937_64 gen([] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }());
  static const char* hex = "0123456789abcdef";
  std::string id(32, '0');
  uint64_t a = gen(), b = gen();
  for (int i = 0; i < 16; ++i) {
    // Four bits make one digit, lowest bits first, so a value of 0x1f would start the text with
    // "f1".
    id[i] = hex[(a >> (i * 4)) & 15];
    id[16 + i] = hex[(b >> (i * 4)) & 15];
  }
  return id;
}

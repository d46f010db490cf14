/*
 * Turns the time passed since a record's timestamp into drop charges, separately for main and
 * sub-type drops. Both methods count whole recharge periods, add and cap the credit, then advance
 * the timestamp by just those periods, so a started period still counts next time.
 */
#include <algorithm>
#include <cmath>

#include "foundation/GlobalTimer.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

namespace {
double GameNow() {
  return GlobalTimer::Instance()->GetUnixTimeStampNow(false);
}
}  // namespace

void IngameItemData::SetCurrentItemCandrop(const ItemDataBase& idb) {
  double r = idb.StackRecharge > 1 ? idb.StackRecharge : 1;
  double elapsed = GameNow() - DropItemTimeStamp;
  // With a recharge of 60 and 150 elapsed, n is 2 and the timestamp moves by 120, keeping 30. A
  // clock set back yields 0 periods.
  long long n = elapsed > 0 ? static_cast<long long>(std::floor(elapsed / r)) : 0;
  long long credit = std::min<long long>(n, idb.MaxStack) * idb.NumberDropPerStack;
  long long charges = std::max<long long>(0, CurrentItemCandrop + credit);
  charges = std::min<long long>(charges, static_cast<long long>(idb.NumberDropPerStack) * idb.MaxStack);
  CurrentItemCandrop = static_cast<int>(charges);
  DropItemTimeStamp += static_cast<double>(n) * r;
  Stack = CurrentItemCandrop > 0 ? 1 : 0;
}

void IngameItemData::SetCurrentSubTypeItemCandrop(const ItemDataBase& idb) {
  long long n = 0;
  // A recharge of 0 grants no periods, which also avoids dividing by zero.
  if (idb.SubTypeRecharge != 0) {
    double elapsed = GameNow() - SubTypeDropTimeStamp;
    n = elapsed > 0 ? static_cast<long long>(std::floor(elapsed / idb.SubTypeRecharge)) : 0;
  }
  long long drops = CurrentSubTypeItemCandrop + n * idb.DropPerStackSubType;
  drops = std::min<long long>(drops, static_cast<long long>(idb.DropPerStackSubType) * idb.MaxStackSubType);
  CurrentSubTypeItemCandrop = static_cast<int>(drops);
  StackSubType = static_cast<int>(n);
  SubTypeDropTimeStamp += static_cast<double>(n) * idb.SubTypeRecharge;
}

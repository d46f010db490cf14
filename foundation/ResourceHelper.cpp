/*
 * Picks values from ResourceHelper's tables and name lists, replacing a bad level or an empty list
 * with a logged fallback, and sets up its start-up state.
 */
#include "foundation/ResourceHelper.h"

#include <algorithm>

#include "engine/Log.h"

namespace {
std::string PickModulo(const std::vector<std::string>& list, int id, const char* what) {
  if (list.empty()) {
    engine::Log::Error(std::string("ResourceHelper: no ") + what);
    return "";
  }
  int n = static_cast<int>(list.size());
  // C++'s % keeps the sign of id, so n is added and the remainder taken again: with 4 entries, id
  // -1 gives -1, then 3, the last entry.
  return list[static_cast<size_t>(((id % n) + n) % n)];
}
}  // namespace

int ResourceHelper::GetAmount(const std::vector<int>& table, int level) {
  if (level < 1 || level > static_cast<int>(table.size())) {
    engine::Log::Error("ResourceHelper: no amount for level " + std::to_string(level));
    return 0;
  }
  return table[static_cast<size_t>(level - 1)];
}

bool ResourceHelper::CanEffectItemHightLightBlue(const std::string& itemId) const {
  return std::find(EffectItemHightLightBlue.begin(), EffectItemHightLightBlue.end(), itemId) !=
         EffectItemHightLightBlue.end();
}

std::string ResourceHelper::GetCustomerAnimationData(int id) const {
  return PickModulo(SDACustomer, id, "customer animations");
}

std::string ResourceHelper::GetCustomerAnimationDataDaily(int id) const {
  return PickModulo(SDACustomerDaily, id, "daily customer animations");
}

void ResourceHelper::Start() {
  GemItem = {1, 3, 7, 16};
  // Asked once, so the hook must be set before Start runs; without it the flag keeps its earlier
  // value.
  if (IsDoneTaskHook)
    IsDoneTask0_1_12 = IsDoneTaskHook("0_1_12");
  else
    engine::Log::Warning("ResourceHelper: no data owner to ask about task 0_1_12");
}

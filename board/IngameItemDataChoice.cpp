#include <climits>
#include <string>
#include <vector>

#include "board/BoardRoll.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

// Counter-driven drop choices of producers and auto-producers.

namespace {
constexpr int kNotANumber = INT_MIN;

int Count(const std::string& text) {
  try {
    size_t used = 0;
    int v = std::stoi(text, &used);
    return used == text.size() ? v : kNotANumber;
  } catch (...) {
    return kNotANumber;
  }
}

const std::string* RowCounter(const std::vector<KeyValue>& row, const std::string& key) {
  for (const auto& kv : row)
    if (kv.Key == key) return &kv.Value;
  return nullptr;
}

// A roll v from 1 to 99 walked over the weights; the index of the first row whose running
// sum reaches v, or -1.
int DrawByWeight(const std::vector<KeyValue>& weights) {
  int v = BoardRoll::Range(1, 99);
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    int w = Count(weights[i].Value);
    if (w != kNotANumber) sum += w;
    if (sum >= v) return static_cast<int>(i);
  }
  return -1;
}

// Forced ids (counters at 0) else a weighted draw; then the chosen counter is reset and every
// other one moves one closer to forcing its item. Returns "" when nothing was drawn.
std::string Choose(std::vector<KeyValue>& counters, const std::vector<KeyValue>& rowCounters,
                   const std::vector<KeyValue>& weights) {
  std::string chosen;
  for (size_t i = 0; i < counters.size(); ++i) {
    if (Count(counters[i].Value) != 0) continue;
    chosen = counters[i].Key;
    if (i < rowCounters.size()) counters[i].Value = rowCounters[i].Value;
  }
  if (chosen.empty()) {
    int i = DrawByWeight(weights);
    if (i >= 0) {
      chosen = weights[i].Key;
      if (static_cast<size_t>(i) < counters.size() && static_cast<size_t>(i) < rowCounters.size())
        counters[i].Value = rowCounters[i].Value;
    }
  }
  for (auto& kv : counters) {
    if (!chosen.empty() && kv.Key == chosen) {
      if (const std::string* v = RowCounter(rowCounters, kv.Key)) kv.Value = *v;
      continue;
    }
    int n = Count(kv.Value);
    if (n != kNotANumber) kv.Value = std::to_string(n - 1);
  }
  return chosen;
}
}  // namespace

std::string IngameItemData::GetItemCanDropID(const ItemDataBase& idb) {
  if (DropItemPoint.empty() || DropItemPoint.size() != idb.DropItemPoint.size()) DropItemPoint = idb.DropItemPoint;
  std::string chosen = Choose(DropItemPoint, idb.DropItemPoint, idb.DropItem);
  if (chosen.empty() && !idb.DropItem.empty()) return idb.DropItem.front().Key;
  return chosen;
}

std::string IngameItemData::GetItemSubTypeCanDropID(const ItemDataBase& idb) {
  // A fresh copy every time: only a counter of 0 in the table forces its item.
  SubTypeDropPoint = idb.SubTypeDropPoint;
  return Choose(SubTypeDropPoint, idb.SubTypeDropPoint, idb.SubTypeDrop);
}

/*
 * Keeps the dice counts as a short list searched by kind, where a kind without an entry reads as
 * zero and gets its entry on the first add or set.
 */
#include "liveops/Event1001Data.h"

KeyIntValueInt* Event1001Data::Find(EEvent1001Dice type) {
  for (auto& kv : ListDice)
    if (kv.Key == static_cast<int>(type)) return &kv;
  return nullptr;
}

void Event1001Data::AddDice(EEvent1001Dice type, int amount) {
  if (auto* kv = Find(type)) {
    // The sum is not clamped at zero, so spending needs the count checked beforehand.
    kv->Value += amount;
  } else {
    ListDice.emplace_back(static_cast<int>(type), amount);
  }
}

int Event1001Data::GetDiceAmount(EEvent1001Dice type) const {
  for (const auto& kv : ListDice)
    if (kv.Key == static_cast<int>(type)) return kv.Value;
  return 0;
}

void Event1001Data::SetDice(EEvent1001Dice type, int value) {
  if (auto* kv = Find(type)) {
    kv->Value = value;
  } else {
    ListDice.emplace_back(static_cast<int>(type), value);
  }
}

void Event1001Data::ResetDice() {
  for (auto& kv : ListDice) kv.Value = 0;
}

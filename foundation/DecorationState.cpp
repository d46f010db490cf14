/*
 * Tracks which skins of one furniture are owned and which one is applied, using one number per
 * skin. SetSkin clears the old positive entry before marking the new one, so Skin can stop at the
 * first it finds.
 */
#include "foundation/DecorationState.h"

#include "engine/Log.h"

DecorationState::DecorationState(int id, const std::vector<int>& skinPrices) : id(id) {
  skins.reserve(skinPrices.size());
  // Prices 0 and 50 give the states 0 and -1.
  for (int price : skinPrices) skins.push_back(price > 0 ? -1 : 0);
}

int DecorationState::Skin() const {
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i] > 0) return static_cast<int>(i);
  return 0;
}

void DecorationState::SetSkin(int v) {
  if (v < 0 || v >= static_cast<int>(skins.size())) {
    engine::Log::Warning("furniture " + std::to_string(id) + ": no skin " + std::to_string(v));
    return;
  }
  // Only positive entries drop to 0, so locked skins keep their -1.
  for (auto& s : skins)
    if (s > 0) s = 0;
  skins[v] = 1;
}

bool DecorationState::CanApplySkin(int index) const {
  return index >= 1 && index < static_cast<int>(skins.size()) && skins[index] >= 0;
}

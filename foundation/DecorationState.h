#pragma once
#include <vector>

#include "engine/JsonUtility.h"

// The saved skin states of one furniture: per skin index -1 locked, 0 owned, 1 applied.
// Skin 0 stands for the furniture not built yet.
struct DecorationState {
  int id = 0;
  std::vector<int> skins;
  PV_FIELDS(id, skins)

  DecorationState() = default;
  // From a furniture row: a skin with a price starts locked, a free one owned.
  DecorationState(int id, const std::vector<int>& skinPrices);

  // The applied skin, 0 when none is applied (not built).
  int Skin() const;
  // Applies skin v (owning it too); the previously applied skin stays owned.
  void SetSkin(int v);
  bool CanApplySkin(int index) const;
};

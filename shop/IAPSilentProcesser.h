#pragma once
#include "foundation/Singleton.h"

// Catcher for store purchases completed outside the shop. It grants held purchases only after
// the data owner has loaded the save and set canProcessIAP. No store is wired in yet.
class IAPSilentProcesser : public Singleton<IAPSilentProcesser> {
 public:
  bool canProcessIAP = false;
};

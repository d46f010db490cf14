#pragma once
#include "foundation/Singleton.h"

// Restaurant furniture and skins. Until the decoration data are built, loading only logs.
class DecorationDataController : public Singleton<DecorationDataController> {
 public:
  DecorationDataController() { persistent = true; }
  void LoadData();
};

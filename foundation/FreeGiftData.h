#pragma once
#include "engine/JsonUtility.h"

// The saved progress of one free gift.
struct FreeGiftData {
  int ID = 0;
  int Progress = 0;  // ads watched toward the next claim
  int Quota = 0;     // claims made
  PV_FIELDS(ID, Progress, Quota)

  FreeGiftData() = default;
  FreeGiftData(int id, int progress, int quota) : ID(id), Progress(progress), Quota(quota) {}
};

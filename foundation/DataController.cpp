/*
 * Prepares the save paths, drives the load sequence and keeps currency balances as rows of the
 * save record. LoadData reads tables first, then the save, and finishes only if no start failure
 * was recorded.
 */
#include "foundation/DataController.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "foundation/ToolHelper.h"

using engine::Log;


void DataController::Start() {
  isInitData = false;
  EnsurePaths();
  OnOwnerStart();
}


void DataController::EnsurePaths() {
  if (KEY.empty()) KEY = engine::Settings::GetString("save_key");
  if (dataPath.empty()) dataPath = engine::Files::Join(engine::Paths::PersistentDataPath(), "data.dat");
  if (dataPathBackUp.empty())
    dataPathBackUp = engine::Files::Join(engine::Paths::PersistentDataPath(), "dataBackUp.dat");
}

void DataController::LoadData(bool loadSceneDeco) {
  EnsurePaths();
  PrepareGameData();
  LoadLocalData();
  if (!startFailure.empty()) return;  // the game does not start over an unreadable save
  FinishLoadData(loadSceneDeco);
}

// Adding a missing row can move the others, so a reference from an earlier call must not be kept
// across this one.
Collectible& DataController::GetCollectibleById(int id) {
  if (!gameData) gameData = std::make_shared<GameData>();
  for (auto& c : gameData->collectibles)
    if (c.id == id) return c;
  gameData->collectibles.emplace_back(id, 0);
  return gameData->collectibles.back();
}

void DataController::SetGold(int v) {
  // Reported while the row still holds the old balance.
  ReportAchievementGold(v);
  GetCollectibleById(ID_GOLD).amount = v;
}
void DataController::SetGem(int v) {
  ReportAchievementGem(v);
  GetCollectibleById(ID_GEM).amount = v;
}
void DataController::SetEXP(int v) { GetCollectibleById(ID_EXP).amount = v; }

void DataController::SetEnergy(int v) {
  auto& row = GetCollectibleById(ID_ENERGY);
  // Stamps only the step from full to below the cap: 100 to 99 does, 99 to 98 does not.
  if (v < ENERGY_MAX && row.amount >= ENERGY_MAX) gameData->EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  row.amount = v;
}

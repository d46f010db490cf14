// The save record's files: the load road, the validity test, the backup road, the new game,
// the main-file write and the developer level reset.
#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "shell/SceneController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"

using engine::Files;
using engine::Log;
using engine::Prefs;

namespace {
const char* const kLevelPref = "CURRENT_PLAYER_LEVEL";
}  // namespace

bool DataController::SaveData(bool postData) {
  EnsurePaths();
  shouldPostData = postData;
  if (!gameData) return false;
  double previous = gameData->SaveTime;
  gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
  if (!SaveFile::Write(dataPath, *gameData, KEY)) {
    gameData->SaveTime = previous;
    return false;
  }
  return true;
}

void DataController::LoadLocalData() {
  EnsurePaths();
  if (Files::Exists(dataPath)) {
    Log::Info("LoadLocalData()");
    auto raw = Files::Read(dataPath);
    std::string error;
    std::shared_ptr<GameData> loaded;
    if (!raw) {
      error = "the file could not be read";
    } else {
      loaded = SaveFile::Decode(*raw, KEY, &error);
    }
    if (loaded) {
      gameData = std::move(loaded);
    } else {
      Log::Info("System.Exception :" + error);
      FirebaseServiceController::LogErrorDeserializeData(raw ? *raw : std::string(), error);
      ResetGameDataFromBackUp();
    }
    RunLoadSteps(true);
  } else if (ResetGameDataFromBackUp()) {
    // The backup passed the test when it was written: bring in its tasks and its day change.
    RunLoadSteps(false);
  }

  if (gameData->IIDOnBoard1.empty()) {
    for (auto& item : ReadFirstBoardData1()) gameData->IIDOnBoard1.push_back(std::move(item));
  }
  Log::Info("Done LoadLocalData");
  isInitData = true;
}

void DataController::ApplyOfflineEnergy() {
  if (Energy() >= ENERGY_MAX) return;
  double now = ToolHelper::ConvertToUnixTimeNow();
  double intervals = std::floor((now - gameData->EnergyTimeStamp) / ENERGY_COOLDOWN);
  if (!(intervals >= 1)) return;  // none elapsed, a stamp in the future, or not a number
  int add = intervals >= ENERGY_MAX ? ENERGY_MAX : static_cast<int>(intervals);
  GetCollectibleById(ID_ENERGY).amount = std::min(Energy() + add, ENERGY_MAX);
  gameData->EnergyTimeStamp = now;
}

// Steps 3 to 9 of the load road.
void DataController::RunLoadSteps(bool validate) {
  ApplyOfflineEnergy();
  if (validate) CheckDataValid();
  ReSetListGameCurrentTasks();
  ReCheckGameTask();
  if (Prefs::GetInt(kLevelPref, 1) < gameData->Level) {
    Prefs::SetInt(kLevelPref, gameData->Level);
    Prefs::Save();
  }
  DailyTasksManager::SetUpListItemTaskRequiredType();
  if (ToolHelper::IsPassNextDay(gameData->SaveTime)) {
    DailyTasksManager::ResetNewDayData();
    gameData->ListIAPDaily = {};
    gameData->ListFreeGift.clear();
    gameData->FreeType = -1;
  } else {
    if (!gameData->ListCurrentDailyTasks.empty()) {
      DailyTasksManager::CheckDailyTaskTimeOut();
    } else {
      DailyTasksManager::ResetDailyTask();
    }
    if (gameData->ListDailyMission.empty()) DailyMissionsController::ReSetDailyMissions();
  }
}

void DataController::CheckDataValid() {
  if (gameData->IIDOnBoard.empty()) {
    FirebaseServiceController::LogErrorBoard();
    Log::Info("NoItemOnBoard");
  }
  bool valid = false;
  if (gameData->Level == 0) {
    FirebaseServiceController::LogEvent("LevelEqual0");
  } else {
    valid = !gameData->IIDOnBoard.empty() &&
            (!Prefs::HasKey(kLevelPref) || gameData->Level >= Prefs::GetInt(kLevelPref, 1));
  }
  if (!valid) {
    Log::Info("data is invalid");
    ResetGameDataFromBackUp();
    return;
  }
  Log::Info("data is Valid");
  // The record keeps the time of its last main-file write.
  double saveTime = gameData->SaveTime;
  gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
  SaveFile::Write(dataPathBackUp, *gameData, KEY);
  gameData->SaveTime = saveTime;
}

bool DataController::ResetGameDataFromBackUp() {
  EnsurePaths();
  if (Files::Exists(dataPathBackUp)) {
    auto raw = Files::Read(dataPathBackUp);
    std::string error = "the file could not be read";
    std::shared_ptr<GameData> loaded = raw ? SaveFile::Decode(*raw, KEY, &error) : nullptr;
    if (loaded) {
      gameData = std::move(loaded);
      FirebaseServiceController::LogUsingBackUpData(*raw);
      Prefs::SetInt(kLevelPref, gameData->Level);
      Prefs::Save();
      // The day-change test reads the backup's own save time.
      double saveTime = gameData->SaveTime;
      if (!SaveData(false)) Log::Warning("the backup is kept in memory; the main file was not rewritten");
      gameData->SaveTime = saveTime;
      return true;
    }
    Log::Warning("the backup could not be used: " + error);
  }
  ResetData();
  return false;
}

IngameItemList DataController::ReadFirstBoardData() {
  IngameItemList list;
  config_parse::LoadTable("First_Board_Data", FirebaseServiceController::GetFirstBoardData(), list);
  return list;
}

IngameItemList DataController::ReadFirstBoardData1() {
  IngameItemList list;
  config_parse::LoadTable("First_Board_Data1", FirebaseServiceController::GetFirstBoardData1(), list);
  return list;
}

std::vector<InitItemIDs> DataController::ReadFirstDropsData() {
  std::vector<InitItemIDs> list;
  config_parse::LoadTable("First_Drops_Data", FirebaseServiceController::GetFirstDropsData(), list);
  return list;
}

void DataController::ResetData() {
  Collectibles start;
  if (auto text = engine::Resources::LoadText("collectible_data")) {
    std::string error;
    if (!engine::JsonUtility::FromJsonOverwrite(*text, start, &error))
      Log::Error("collectible_data could not be read: " + error);
  } else {
    Log::Error("collectible_data is missing");
  }
  gameData = std::make_shared<GameData>(std::move(start.collectibles));
  for (auto& item : ReadFirstBoardData()) gameData->IIDOnBoard.push_back(std::move(item));
  for (auto& item : ReadFirstBoardData1()) gameData->IIDOnBoard1.push_back(std::move(item));
  gameData->CurrentTasks = {};
  gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
  if (auto level = GetPlayerLevelData(1)) {
    for (const auto& id : level->TaskRequire) gameData->CurrentTasks.push_back(id);
  } else {
    Log::Error("Level_Data has no row for level 1; the new game has no tasks");
  }
  for (auto& drops : ReadFirstDropsData()) gameData->ListInitItemIDs.push_back(std::move(drops));
  ReSetListGameCurrentTasks();
  SetGem(Gem() + 10);
  SetGold(Gold() + 10);
  DailyTasksManager::ResetDailyTask();
  DailyMissionsController::ReSetDailyMissions();
  APIController::TrackingLevel(1);
  FirebaseServiceController::LogEventLevelStartDay(1, Prefs::GetInt("days_playedcount", 0));
  SaveData(false);
}

engine::Routine DataController::OnResetLevel(int level) {
  EnsurePaths();
  std::string path = Files::Join(engine::Paths::DataPath(), "data" + std::to_string(level) + ".dat");
  Log::Info(path);
  std::optional<std::string> raw;
  if (path.find("://") != std::string::npos) {
    Log::Error("Failed to load file: the shipped data folder is not a local folder");
  } else {
    raw = Files::Read(path);
    if (!raw) Log::Error("Failed to load file: " + path + " could not be read");
  }
  std::shared_ptr<GameData> loaded;
  if (raw) {
    std::string error;
    loaded = SaveFile::Decode(*raw, KEY, &error);
    if (!loaded) Log::Error("level file " + path + " could not be parsed: " + error);
  }
  if (!loaded) {
    Log::Warning("level reset aborted; the record is unchanged");
    co_return;
  }
  gameData = std::move(loaded);
  Log::Info("Use remote");
  ReSetListGameCurrentTasks();
  ReCheckGameTask();
  SaveData(false);
  Prefs::SetInt(kLevelPref, level);
  Prefs::Save();
  if (auto* scenes = TryInstance<SceneController>()) {
    scenes->ForceLoadScene("Reset", true, false);
  } else {
    Log::Warning("level reset: no scene loader to reload the game");
  }
}

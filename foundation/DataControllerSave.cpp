// The save record's files: the load road, the validity test, the backup road, the new game,
// the main-file write and the developer level reset.
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"

using engine::Files;
using engine::Log;
using engine::Prefs;

namespace {
const char* const kLevelPref = "CURRENT_PLAYER_LEVEL";
}  // namespace

bool DataController::SaveData(bool postData, std::function<void(bool)> landed) {
  EnsurePaths();
  // A plain save never withdraws a pending upload: the tick clears it once the upload ran.
  if (postData) shouldPostData = true;
  if (!gameData) return false;
  if (mainUnreadable_ && !MoveUnreadableMainAside()) {
    ReportSaveFailure();
    return false;
  }
  // The record is encoded here, as it is now; the worker writes the bytes.
  if (!landedSaveTime_) landedSaveTime_ = gameData->SaveTime;
  const double stamp = ToolHelper::ConvertToUnixTimeNow();
  gameData->SaveTime = stamp;
  std::string bytes = SaveFile::Encode(*gameData, KEY);
  const uint64_t seq = ++savesAsked_;
  const int level = gameData->Level;
  std::weak_ptr<bool> alive = alive_;
  GetWorld().Writer().Write(
      dataPath, std::move(bytes), [this, alive, seq, level, stamp, landed = std::move(landed)](bool ok) {
        if (alive.lock()) SaveLanded(ok, seq, level, stamp);
        if (landed) landed(ok);
      });
  return true;
}

bool DataController::FlushSaves() {
  EnsurePaths();
  return GetWorld().Writer().Wait(dataPath);
}

bool DataController::SaveDataAndWait(bool postData) { return SaveData(postData) && FlushSaves(); }

void DataController::SaveLanded(bool ok, uint64_t seq, int level, double saveTime) {
  if (!ok) {
    Log::Error("could not write " + dataPath);
    // The record keeps the time of the last write that reached the file.
    if (seq == savesAsked_ && gameData && landedSaveTime_) gameData->SaveTime = *landedSaveTime_;
    ReportSaveFailure();
    return;
  }
  landedSaveTime_ = saveTime;
  ++savesWritten;
  saveFailureShown_ = false;
  RaiseLevelMark(level);
}

void DataController::OnDestroy() {
  if (!dataPath.empty()) FlushSaves();
  alive_.reset();
  Singleton<DataController>::OnDestroy();
}

void DataController::ReportSaveFailure() {
  // Once per run of failed saves, as soon as a scene can show it.
  if (saveFailureShown_) return;
  const char* key = "txt_save_failed";
  const std::string text = engine::Localization::Has(key) ? engine::Localization::Text(key)
                                                          : "Your progress cannot be saved. Free some space on the device.";
  if (!FoundationHooks::Get().ShowNotification(text)) return;
  saveFailureShown_ = true;
}

void DataController::RaiseLevelMark(int level) {
  // Only a level that is on disk: a mark above the main file would make it look rolled back.
  if (Prefs::GetInt(kLevelPref, 1) >= level) return;
  Prefs::SetInt(kLevelPref, level);
  Prefs::SaveSoon();
}

bool DataController::BackUpIsNewer(const GameData& main) {
  if (!Files::ExistsAny(dataPathBackUp)) return false;
  auto raw = Files::Read(dataPathBackUp);
  std::shared_ptr<GameData> backup;
  try {
    if (raw) backup = SaveFile::Decode(*raw, KEY);
  } catch (const std::exception&) {
    backup.reset();
  }
  return backup && (backup->Level > main.Level || backup->SaveTime > main.SaveTime);
}

bool DataController::MoveUnreadableMainAside() {
  // The first free name: an earlier unreadable file already set aside stays as it is.
  std::string aside = dataPath + ".unreadable";
  for (int i = 1; Files::ExistsAny(aside) && i <= 999; ++i) aside = dataPath + ".unreadable." + std::to_string(i);
  if (Files::ExistsAny(aside)) {
    Log::Error("the unreadable save " + dataPath + " is not overwritten: no free name to move it aside");
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(dataPath, aside, ec);
  if (ec) {
    Log::Error("the unreadable save " + dataPath + " is not overwritten: it cannot be moved aside: " + ec.message());
    return false;
  }
  Log::Warning("the unreadable save was moved to " + aside);
  mainUnreadable_ = false;
  return true;
}

// Leaving the game (pause, focus loss, quit) waits until the save is on disk.
void DataController::OnApplicationPause(bool paused) {
  // The latest save decides the cloud upload: keep the one that is pending.
  if (paused && isInitData) SaveDataAndWait(shouldPostData);
}

void DataController::OnApplicationFocus(bool focused) {
  if (!focused && isInitData) SaveDataAndWait(shouldPostData);
}

void DataController::OnApplicationQuit() {
  if (isInitData) SaveDataAndWait(shouldPostData);
}

std::string DataController::InspectCurrencies(GameData& data) {
  std::string damage;
  auto add = [&](const std::string& what) {
    if (!damage.empty()) damage += "; ";
    damage += what;
  };
  for (auto& row : data.collectibles) {
    if (row.amount < 0) {
      Log::Warning("negative balance " + std::to_string(row.amount) + " of currency " + std::to_string(row.id) +
                   " read from the save; set to 0");
      add("negative balance of currency " + std::to_string(row.id));
      row.amount = 0;
    }
  }
  for (int id : {ID_GOLD, ID_GEM, ID_ENERGY}) {
    bool found = false;
    for (const auto& row : data.collectibles) found = found || row.id == id;
    if (!found) add("no balance of currency " + std::to_string(id));
  }
  return damage;
}

void DataController::LoadLocalData() {
  FlushSaves();  // the files as this run left them
  landedSaveTime_.reset();
  EnsurePaths();
  startFailure.clear();
  damage_.clear();
  mainUnreadable_ = false;
  if (Files::ExistsAny(dataPath)) {
    Log::Info("LoadLocalData()");
    std::string readError;
    auto raw = Files::Read(dataPath, &readError);
    if (!raw) {
      // A file that is there but cannot be read is not a reason to write over it.
      Log::Error("System.Exception :" + dataPath + " cannot be read: " + readError);
      try {
        FoundationHooks::Get().LogErrorDeserializeData(std::string(), readError);
      } catch (const std::exception& e) {
        Log::Warning(std::string("ErrorDeserializeData not sent: ") + e.what());
      }
      if (!ResetGameDataFromBackUp(false, false)) {
        gameData.reset();
        startFailure = "The save file " + dataPath + " cannot be read (" + readError +
                       ") and there is no readable backup. The game does not start so that the save is not "
                       "overwritten; check the file and its folder, then start again.";
        Log::Error(startFailure);
        return;
      }
      mainUnreadable_ = true;
      Log::Warning("playing from the backup; " + dataPath + " is left as it is until the next save");
      RunLoadSteps(false);
    } else {
      std::shared_ptr<GameData> loaded;
      std::string error;
      try {
        loaded = SaveFile::Decode(*raw, KEY, &error, &damage_);
        if (loaded) {
          std::string currencies = InspectCurrencies(*loaded);
          if (!currencies.empty()) damage_ += (damage_.empty() ? "" : "; ") + currencies;
        }
      } catch (const std::exception& e) {
        loaded.reset();
        error = e.what();
      }
      if (loaded) {
        gameData = std::move(loaded);
      } else {
        damage_.clear();
        Log::Info("System.Exception :" + error);
        try {
          FoundationHooks::Get().LogErrorDeserializeData(*raw, error);
        } catch (const std::exception& e) {
          Log::Warning(std::string("ErrorDeserializeData not sent: ") + e.what());
        }
        ResetGameDataFromBackUp();
      }
      RunLoadSteps(true);
    }
  } else if (ResetGameDataFromBackUp()) {
    // The backup passed the test when it was written: bring in its tasks and its day change.
    RunLoadSteps(false);
  }
  damage_.clear();

  // The second board gets its start items again only while it was never played.
  if (gameData->IIDOnBoard1.empty() && !gameData->PlayedBoard1) {
    for (auto& item : ReadFirstBoardData1()) gameData->IIDOnBoard1.push_back(std::move(item));
  }
  RestorePurchaseMarks();
  Log::Info("Done LoadLocalData");
  isInitData = true;
}

void DataController::RestorePurchaseMarks() {
  // The record holds what was bought; the preferences that the offers read may lag behind it.
  bool changed = false;
  const float spent = Prefs::GetFloat("total_spended", 0);
  if (gameData->TotalSpended > spent) {
    Prefs::SetFloat("total_spended", gameData->TotalSpended);
    changed = true;
  } else {
    gameData->TotalSpended = spent;  // an older save: the device's total goes into the record
  }
  for (const auto& bought : gameData->ListIAP) {
    if (!FoundationHooks::Get().IsStorePack(bought.Key) || Prefs::GetInt(bought.Key, 0) == 1) continue;
    Prefs::SetInt(bought.Key, 1);
    changed = true;
  }
  if (changed) {
    Log::Info("purchase preferences restored from the save");
    Prefs::Save();
  }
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
  FoundationHooks::Get().SetUpListItemTaskRequiredType();
  if (ToolHelper::IsPassNextDay(gameData->SaveTime)) {
    FoundationHooks::Get().ResetNewDayDailyTasks();
    gameData->ListIAPDaily = {};
    gameData->ListFreeGift.clear();
    gameData->FreeType = -1;
  } else {
    if (!gameData->ListCurrentDailyTasks.empty()) {
      FoundationHooks::Get().CheckDailyTaskTimeOut();
    } else {
      FoundationHooks::Get().ResetDailyTask();
    }
    if (gameData->ListDailyMission.empty()) FoundationHooks::Get().ResetDailyMissions();
  }
}

void DataController::CheckDataValid() {
  if (gameData->IIDOnBoard.empty()) {
    FoundationHooks::Get().LogErrorBoard();
    Log::Info("NoItemOnBoard");
  }
  bool valid = false;
  // Faults that only a better record may mend: without one the record is played as it is.
  bool keepWithoutBetter = false;
  if (gameData->Level == 0) {
    FoundationHooks::Get().LogEvent("LevelEqual0");
  } else if (!gameData->IIDOnBoard.empty()) {
    bool aboveMark = !Prefs::HasKey(kLevelPref) || gameData->Level >= Prefs::GetInt(kLevelPref, 1);
    if (!aboveMark && damage_.empty() && !BackUpIsNewer(*gameData)) {
      // The mark alone never trades a whole save for an older backup: the mark follows the save.
      Log::Warning("the save's level " + std::to_string(gameData->Level) + " is below the device's level mark " +
                   std::to_string(Prefs::GetInt(kLevelPref, 1)) + " but no newer backup exists; the save is kept");
      Prefs::SetInt(kLevelPref, gameData->Level);
      Prefs::Save();
      aboveMark = true;
    }
    valid = aboveMark && damage_.empty();
    keepWithoutBetter = !valid;
    if (!damage_.empty()) Log::Warning("the save was read with defaults for damaged values: " + damage_);
    if (!aboveMark) Log::Warning("the save's level is below the device's level mark");
  }
  if (!valid) {
    Log::Info("data is invalid");
    if (!ResetGameDataFromBackUp(!keepWithoutBetter) && keepWithoutBetter) {
      Log::Warning("no backup to take the save's place: the save is played as it is and not backed up");
      // The level mark follows the record that is played, so that its next save passes the test.
      if (gameData->Level < Prefs::GetInt(kLevelPref, 1)) {
        Prefs::SetInt(kLevelPref, gameData->Level);
        Prefs::Save();
      }
    }
    return;
  }
  Log::Info("data is Valid");
  SaveBackUp();
}

bool DataController::SaveBackUp() {
  EnsurePaths();
  if (!gameData) return false;
  // The record keeps the time of its last main-file write.
  double saveTime = gameData->SaveTime;
  gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
  std::string bytes = SaveFile::Encode(*gameData, KEY);
  gameData->SaveTime = saveTime;
  GetWorld().Writer().Write(dataPathBackUp, std::move(bytes), [path = dataPathBackUp](bool ok) {
    if (!ok) Log::Error("could not write " + path);
  });
  return true;
}

bool DataController::SaveBackUpAndWait() {
  EnsurePaths();
  return SaveBackUp() && GetWorld().Writer().Wait(dataPathBackUp);
}

bool DataController::ResetGameDataFromBackUp(bool newGameOnFailure, bool rewriteMain) {
  EnsurePaths();
  if (Files::ExistsAny(dataPathBackUp)) {
    std::string error;
    std::shared_ptr<GameData> loaded;
    std::optional<std::string> raw;
    try {
      raw = Files::Read(dataPathBackUp, &error);
      if (raw) loaded = SaveFile::Decode(*raw, KEY, &error);
    } catch (const std::exception& e) {
      loaded.reset();
      error = e.what();
    }
    if (loaded) {
      InspectCurrencies(*loaded);
      gameData = std::move(loaded);
      try {
        FoundationHooks::Get().LogUsingBackUpData(*raw);
      } catch (const std::exception& e) {
        Log::Warning(std::string("UsingBackUpData not sent: ") + e.what());
      }
      Prefs::SetInt(kLevelPref, gameData->Level);
      Prefs::Save();
      if (rewriteMain) {
        // The day-change test reads the backup's own save time.
        double saveTime = gameData->SaveTime;
        if (!SaveDataAndWait(false)) Log::Warning("the backup is kept in memory; the main file was not rewritten");
        gameData->SaveTime = saveTime;
      }
      return true;
    }
    Log::Warning("the backup could not be used: " + error);
  }
  if (newGameOnFailure) ResetData();
  return false;
}

IngameItemList DataController::ReadFirstBoardData() {
  IngameItemList list;
  config_parse::LoadTable("First_Board_Data", config_parse::TableText("First_Board_Data"), list);
  return list;
}

IngameItemList DataController::ReadFirstBoardData1() {
  IngameItemList list;
  config_parse::LoadTable("First_Board_Data1", config_parse::TableText("First_Board_Data1"), list);
  return list;
}

std::vector<InitItemIDs> DataController::ReadFirstDropsData() {
  std::vector<InitItemIDs> list;
  config_parse::LoadTable("First_Drops_Data", config_parse::TableText("First_Drops_Data"), list);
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
  FoundationHooks::Get().ResetDailyTask();
  FoundationHooks::Get().ResetDailyMissions();
  FoundationHooks::Get().TrackingLevel(1);
  FoundationHooks::Get().LogEventLevelStartDay(1, Prefs::GetInt("days_playedcount", 0));
  // The device's level mark follows the new game, so that the next load keeps it.
  Prefs::SetInt(kLevelPref, gameData->Level);
  Prefs::Save();
  SaveDataAndWait(false);  // the load road ends with the record on disk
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
  if (!FoundationHooks::Get().ForceLoadScene("Reset")) Log::Warning("level reset: no scene loader to reload the game");
}

std::shared_ptr<GameData> DataController::ReadValidRecord(const std::string& json, std::string* reason) const {
  auto fail = [&](const std::string& why) -> std::shared_ptr<GameData> {
    if (reason) *reason = why;
    return nullptr;
  };
  std::string error, damage;
  std::shared_ptr<GameData> data;
  try {
    // Through the file decoder, so that the record meets every check a save file meets.
    data = SaveFile::Decode(SaveFile::Scramble(json, KEY), KEY, &error, &damage);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!data) return fail(error);
  if (!damage.empty()) return fail("damaged value: " + damage);
  GameData probe = *data;
  std::string currencies = InspectCurrencies(probe);
  if (!currencies.empty()) return fail(currencies);
  if (data->Level == 0) return fail("level 0");
  if (data->IIDOnBoard.empty()) return fail("no item on the board");
  return data;
}

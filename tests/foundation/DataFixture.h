/*
 * Gives the save-data tests a world in which a DataController works on files they plant and read
 * back themselves. SetUp hooks the log before it builds the controller, so lines from the first
 * frame land in logs too. Tests then write data.dat or dataBackUp.dat with the settings' own key,
 * call LoadData on dc and compare the outcome. The service statics outlive a test, so TearDown
 * puts them back.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "foundation/DataController.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"
#include "services/FirebaseServiceController.h"
#include "tests/support/HeadlessWorld.h"

// A headless world with a DataController, its save files and the lines it logs.
class DataTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  std::vector<std::string> logs;
  int listener = 0;

  void SetUp() override {
    listener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    MakeController();
  }
  void TearDown() override {
    engine::Log::RemoveListener(listener);
    FirebaseServiceController::RemoteValueSource = nullptr;
    FirebaseServiceController::IsTestMode = false;
    FirebaseServiceController::ClearCache();
  }

  void MakeController() {
    dc = world().CreateObject("DataController")->AddComponent<DataController>();
    hw.Step(1);
  }
  // Assigns dc anew, so a GameData pointer taken earlier must be fetched again; lines logged
  // before the restart stay in logs.
  void Restart() {
    hw.Restart();
    MakeController();
  }

  static std::string Key() { return engine::Settings::GetString("save_key"); }
  std::string MainPath() const { return engine::Files::Join(hw.PersistentDir(), "data.dat"); }
  std::string BackupPath() const { return engine::Files::Join(hw.PersistentDir(), "dataBackUp.dat"); }

  // An ASSERT leaves only this helper, so after a failed write the calling test still runs on.
  static void WriteRecord(const std::string& path, const GameData& data) {
    ASSERT_TRUE(engine::Files::WriteAtomic(path, SaveFile::Encode(data, Key())));
  }
  static void WriteRaw(const std::string& path, const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteAtomic(path, text));
  }
  // Gives null for a file that cannot be read as well as for text that does not decode.
  static std::shared_ptr<GameData> ReadRecord(const std::string& path) {
    auto raw = engine::Files::Read(path);
    return raw ? SaveFile::Decode(*raw, Key()) : nullptr;
  }

  // A record that passes the validity test, tagged by its player name.
  static GameData Record(int level, const std::string& tag, bool withBoard = true) {
    GameData g;
    g.Level = level;
    g.PlayerName = tag;
    g.SaveTime = NowStamp();
    g.EnergyTimeStamp = NowStamp();
    g.collectibles = {{1000000, 50}, {2000000, 7}, {3000000, 100}};
    // Without the boards the record fails the validity test, because its first board is empty.
    if (withBoard) {
      g.IIDOnBoard.push_back(std::make_shared<IngameItemData>("101_1_1", Point(1, 1)));
      g.IIDOnBoard1.push_back(std::make_shared<IngameItemData>("103_1_1", Point(2, 2)));
    }
    return g;
  }
  static double NowStamp() { return ToolHelper::ConvertToUnixTimeNow(); }

  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Damaged, unreadable and rolled-back save files: what the load keeps, what it replaces and what
// it must never write over.
#include <filesystem>
#include <functional>

#include "engine/ui/Graphic.h"
#include "shell/UIController.h"
#include "tests/foundation/DataFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

using engine::Files;
using engine::OrderedJson;
using engine::Prefs;
namespace fs = std::filesystem;

// The scrambled text of a record whose JSON was edited by `edit`.
std::string EditedSave(const GameData& g, const std::function<void(OrderedJson&)>& edit, const std::string& key) {
  OrderedJson j = OrderedJson::parse(SaveFile::ToJson(g));
  edit(j);
  return SaveFile::Scramble(j.dump(), key);
}

OrderedJson& Row(OrderedJson& j, int id) {
  for (auto& row : j["collectibles"])
    if (row["id"] == id) return row;
  throw std::runtime_error("no row");
}

struct DamageCase {
  const char* name;
  std::function<void(OrderedJson&)> edit;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedMain : public DataTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void WriteDamagedMain() { WriteRaw(MainPath(), EditedSave(Record(6, "main"), GetParam().edit, Key())); }
};

// With a good backup: the backup is played and stays as it was.
TEST_P(DamagedMain, TakesTheBackupAndLeavesItWhole) {
  WriteDamagedMain();
  WriteRecord(BackupPath(), Record(5, "backup"));
  std::string backupBefore = *Files::Read(BackupPath());
  dc->LoadData(false);
  EXPECT_TRUE(Logged("data is invalid"));
  EXPECT_FALSE(Logged("data is Valid"));
  EXPECT_EQ(dc->GetGameData()->PlayerName, "backup");
  EXPECT_EQ(dc->Gold(), 50);
  EXPECT_EQ(dc->Gem(), 7);
  EXPECT_EQ(*Files::Read(BackupPath()), backupBefore) << "the damaged record never replaces the backup";
  EXPECT_EQ(ReadRecord(MainPath())->PlayerName, "backup");
}

// Without one: the record is played (no balance below 0) rather than replaced by a new game, and
// no backup is made of it.
TEST_P(DamagedMain, WithoutABackupIsPlayedButNotBackedUp) {
  WriteDamagedMain();
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "main");
  EXPECT_TRUE(AnalyticsEventsNamed("level_start_day").empty()) << "no new game";
  EXPECT_FALSE(Files::ExistsAny(BackupPath()));
  for (const auto& row : dc->GetGameData()->collectibles) EXPECT_GE(row.amount, 0) << row.id;
}

INSTANTIATE_TEST_SUITE_P(
    SaveFaults, DamagedMain,
    ::testing::Values(
        DamageCase{"CollectiblesOfTheWrongType", [](OrderedJson& j) { j["collectibles"] = "lots"; }},
        DamageCase{"CollectiblesMissing", [](OrderedJson& j) { j.erase("collectibles"); }},
        DamageCase{"AmountAsText", [](OrderedJson& j) { Row(j, 1000000)["amount"] = "50"; }},
        DamageCase{"IdAsText", [](OrderedJson& j) { Row(j, 2000000)["id"] = "2000000"; }},
        DamageCase{"NoGoldRow",
                   [](OrderedJson& j) {
                     auto& rows = j["collectibles"];
                     for (size_t i = 0; i < rows.size(); ++i)
                       if (rows[i]["id"] == 1000000) rows.erase(i);
                   }},
        DamageCase{"NegativeGold", [](OrderedJson& j) { Row(j, 1000000)["amount"] = -500; }},
        DamageCase{"NegativeEnergy", [](OrderedJson& j) { Row(j, 3000000)["amount"] = -3; }},
        DamageCase{"LevelAsText", [](OrderedJson& j) { j["Level"] = "6"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, NegativeBalanceOfABackupIsClampedWithALogLine) {
  GameData g = Record(4, "backup");
  g.collectibles = {{1000000, -20}, {2000000, 7}, {3000000, 100}};
  WriteRecord(BackupPath(), g);
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "backup");
  EXPECT_EQ(dc->Gold(), 0);
  EXPECT_TRUE(Logged("negative balance -20 of currency 1000000"));
}

// A main file that is there but cannot be read (a folder in its place fails every read, also as root).
struct UnreadableCase {
  const char* name;
  enum Backup { None, Good, Unreadable } backup;
  bool expectStart;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableMain : public DataTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableMain, IsNeverWrittenOver) {
  const UnreadableCase& c = GetParam();
  fs::create_directories(MainPath());
  Files::WriteAtomic(MainPath() + "/inside", "the player's bytes");
  if (c.backup == UnreadableCase::Good) WriteRecord(BackupPath(), Record(5, "backup"));
  if (c.backup == UnreadableCase::Unreadable) fs::create_directories(BackupPath());

  dc->LoadData(false);

  EXPECT_TRUE(fs::is_directory(MainPath())) << "the load leaves the unreadable file where it is";
  EXPECT_TRUE(Logged("data.dat cannot be read"));
  EXPECT_TRUE(AnalyticsEventsNamed("level_start_day").empty()) << "no new game";
  if (c.expectStart) {
    EXPECT_TRUE(dc->isInitData);
    EXPECT_TRUE(dc->startFailure.empty());
    EXPECT_EQ(dc->GetGameData()->PlayerName, "backup");
    // The first save keeps the old file beside the new one.
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    EXPECT_EQ(*Files::Read(MainPath() + ".unreadable/inside"), "the player's bytes");
    EXPECT_EQ(ReadRecord(MainPath())->PlayerName, "backup");
  } else {
    EXPECT_FALSE(dc->isInitData);
    EXPECT_NE(dc->startFailure.find("cannot be read"), std::string::npos) << dc->startFailure;
    EXPECT_EQ(*Files::Read(MainPath() + "/inside"), "the player's bytes");
    dc->OnApplicationQuit();
    EXPECT_TRUE(fs::is_directory(MainPath())) << "quitting does not save either";
    if (c.backup == UnreadableCase::None) {
      EXPECT_FALSE(Files::ExistsAny(BackupPath()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, UnreadableMain,
                         ::testing::Values(UnreadableCase{"GoodBackupIsPlayed", UnreadableCase::Good, true},
                                           UnreadableCase{"NoBackupRefusesToStart", UnreadableCase::None, false},
                                           UnreadableCase{"UnreadableBackupRefusesToStart",
                                                          UnreadableCase::Unreadable, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An unreadable main file while an earlier one is already set aside: both are kept and the
// session saves.
TEST_F(DataTest, AnUnreadableMainGoesAsideUnderAFreeNameAndTheSessionSaves) {
  fs::create_directories(MainPath());
  Files::WriteAtomic(MainPath() + "/inside", "the player's bytes");
  Files::WriteAtomic(MainPath() + ".unreadable", "an older unreadable save");
  WriteRecord(BackupPath(), Record(5, "backup"));
  dc->LoadData(false);
  ASSERT_TRUE(dc->isInitData);
  dc->SetGold(321);
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  EXPECT_EQ(*Files::Read(MainPath() + ".unreadable"), "an older unreadable save");
  EXPECT_EQ(*Files::Read(MainPath() + ".unreadable.1/inside"), "the player's bytes");
  EXPECT_EQ(ReadRecord(MainPath())->collectibles[0].amount, 321);

  Restart();
  dc->LoadData(false);
  EXPECT_EQ(dc->Gold(), 321) << "the next launch plays what the session saved";
}

// A save that cannot be written is said on screen, not only logged.
TEST_F(DataTest, ASaveThatCannotBeWrittenIsShownToThePlayer) {
  auto* canvas = world().CreateObject("Canvas");
  auto* ui = canvas->AddComponent<UIController>();
  ui->goNotification = world().CreateObject("Toast", canvas);
  auto* text = world().CreateObject("Text", ui->goNotification.Get())->AddComponent<engine::Text>();
  ui->goNotification->SetActive(false);
  WriteRecord(MainPath(), Record(3, "main"));
  dc->LoadData(false);
  fs::create_directories(MainPath() + ".tmp/blocked");  // nothing can be written to data.dat
  EXPECT_FALSE(dc->SaveDataAndWait(false));
  EXPECT_TRUE(ui->goNotification->ActiveSelf());
  EXPECT_NE(text->text.find("cannot be saved"), std::string::npos) << text->text;
  hw.Advance(2);
  EXPECT_FALSE(dc->SaveDataAndWait(false));
  EXPECT_FALSE(ui->goNotification->ActiveSelf()) << "once until a save succeeds";
  fs::remove_all(MainPath() + ".tmp");
  EXPECT_TRUE(dc->SaveDataAndWait(false));
  fs::create_directories(MainPath() + ".tmp/blocked");
  EXPECT_FALSE(dc->SaveDataAndWait(false));
  EXPECT_TRUE(ui->goNotification->ActiveSelf());
  fs::remove_all(MainPath() + ".tmp");
}

// A save is written on the worker: SaveData returns at once, and a write that fails there is
// still said to the player, the record keeps the time of the last good write and the level mark
// stays where the file is.
TEST_F(DataTest, ASaveThatFailsOnTheWorkerIsReportedWhenItLands) {
  auto* canvas = world().CreateObject("Canvas");
  auto* ui = canvas->AddComponent<UIController>();
  ui->goNotification = world().CreateObject("Toast", canvas);
  world().CreateObject("Text", ui->goNotification.Get())->AddComponent<engine::Text>();
  ui->goNotification->SetActive(false);
  WriteRecord(MainPath(), Record(3, "main"));
  dc->LoadData(false);
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  const double saved = dc->GetGameData()->SaveTime;
  const int written = dc->savesWritten;
  hw.Advance(2);
  dc->GetGameData()->Level = 4;
  fs::create_directories(MainPath() + ".tmp/blocked");
  EXPECT_TRUE(dc->SaveData(false)) << "handed to the worker";
  EXPECT_FALSE(dc->FlushSaves());
  EXPECT_TRUE(ui->goNotification->ActiveSelf());
  EXPECT_DOUBLE_EQ(dc->GetGameData()->SaveTime, saved);
  EXPECT_EQ(dc->savesWritten, written);
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 3);
  EXPECT_EQ(ReadRecord(MainPath())->Level, 3);
  fs::remove_all(MainPath() + ".tmp");
  bool landed = false;
  EXPECT_TRUE(dc->SaveData(false, [&landed](bool ok) { landed = ok; }));
  EXPECT_TRUE(dc->FlushSaves());
  EXPECT_TRUE(landed);
  EXPECT_EQ(ReadRecord(MainPath())->Level, 4);
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 4);
}

// The device's level mark above the saved level, with no backup to fall back on.
TEST_F(DataTest, LevelBelowTheMarkWithoutABackupIsKeptAndBackedUpNextTime) {
  Prefs::SetInt("CURRENT_PLAYER_LEVEL", 9);
  WriteRecord(MainPath(), Record(4, "main"));
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "main");
  EXPECT_EQ(dc->GetGameData()->Level, 4);
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 4);

  Restart();
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "main");
  EXPECT_TRUE(Logged("data is Valid"));
  ASSERT_NE(ReadRecord(BackupPath()), nullptr);
  EXPECT_EQ(ReadRecord(BackupPath())->PlayerName, "main");
}

// A mark left above the save (an older build raised it before the save was written): a save
// newer than the backup is kept, and the mark and the backup follow it.
TEST_F(DataTest, LevelBelowTheMarkIsKeptOverAnOlderBackup) {
  GameData backup = Record(5, "backup");
  backup.SaveTime = NowStamp() - 600;
  backup.collectibles[0].amount = 110;
  WriteRecord(BackupPath(), backup);
  GameData main = Record(5, "main");
  main.collectibles[0].amount = 5110;
  WriteRecord(MainPath(), main);
  Prefs::SetInt("CURRENT_PLAYER_LEVEL", 6);
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "main");
  EXPECT_EQ(dc->Gold(), 5110);
  EXPECT_TRUE(AnalyticsEventsNamed("UsingBackUpData").empty());
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 5);
  EXPECT_EQ(ReadRecord(BackupPath())->PlayerName, "main");
}

TEST_F(DataTest, NewGameUnderAHighLevelMarkIsLoadedByTheNextLaunch) {
  Prefs::SetInt("CURRENT_PLAYER_LEVEL", 9);
  dc->LoadData(false);  // no files: a new game
  dc->SetGold(777);
  ASSERT_TRUE(dc->SaveDataAndWait(false));

  Restart();
  dc->LoadData(false);
  EXPECT_EQ(dc->Gold(), 777) << "the next launch plays the same game";
  EXPECT_TRUE(Logged("data is Valid"));
  EXPECT_EQ(AnalyticsEventsNamed("level_start_day").size(), 1u) << "one new game only";
  EXPECT_TRUE(Files::Exists(BackupPath()));
}

// The second board's start items come back only while it was never played.
TEST_F(DataTest, EmptySecondBoardIsRefilledOnlyWhileNeverPlayed) {
  for (bool played : {false, true}) {
    GameData g = Record(3, "main");
    g.IIDOnBoard1.clear();
    g.PlayedBoard1 = played;
    WriteRecord(MainPath(), g);
    Restart();
    dc->LoadData(false);
    if (played) {
      EXPECT_TRUE(dc->GetGameData()->IIDOnBoard1.empty()) << "emptying a played board is not an item farm";
    } else {
      EXPECT_EQ(dc->GetGameData()->IIDOnBoard1.size(), DataController::ReadFirstBoardData1().size());
    }
  }
}

// Pause, focus loss and quit write the save; before the load nothing is written.
TEST_F(DataTest, PauseFocusLossAndQuitSave) {
  dc->OnApplicationPause(true);
  dc->OnApplicationQuit();
  EXPECT_FALSE(Files::ExistsAny(MainPath())) << "nothing to save before the load";

  WriteRecord(MainPath(), Record(3, "main"));
  dc->LoadData(false);
  struct Case {
    const char* name;
    std::function<void()> send;
  };
  int gold = 1000;
  for (const Case& c : {Case{"pause", [&] { world().SendApplicationPause(true); }},
                        Case{"focus loss", [&] { world().SendApplicationFocus(false); }},
                        Case{"quit", [&] { world().SendApplicationQuit(); }}}) {
    dc->SetGold(++gold);
    dc->shouldPostData = true;
    c.send();
    EXPECT_EQ(ReadRecord(MainPath())->collectibles[0].amount, gold) << c.name;
    EXPECT_TRUE(dc->shouldPostData) << c.name << " keeps the pending cloud upload";
  }
}

}  // namespace

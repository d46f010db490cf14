/*
 * Plants main and backup files, calls LoadData and checks which record wins: the main file if it
 * decodes and passes the validity test, otherwise the backup, otherwise a new game. Three tables
 * run one test body each over file states, offline absences and save days. The player name serves
 * as a tag for where a record came from, and the files are read back to see what the load wrote.
 * Single tests cover the first start, the reported events and writes that fail.
 */
#include <optional>

#include "tests/foundation/DataFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

using engine::Files;
using engine::Prefs;

// The order matters, because the test body uses the value as an index into its list of name tags.
enum class Source { NewGame, Main, Backup };

// One state of the disk before the load and what must come of it. An empty optional or a null
// pointer leaves that file or preference out, so NoFiles starts from nothing.
struct LoadCase {
  const char* name;
  std::optional<int> mainLevel;  // a main record of this level
  bool mainBoardEmpty;
  // Null writes nothing, while "" plants an empty file. The two differ: an empty file is reported
  // as a decoding error, a missing one is not.
  const char* mainRaw;           // raw main file text instead of a record
  std::optional<int> backupLevel;
  std::optional<int> prefLevel;  // "CURRENT_PLAYER_LEVEL" before the load
  Source expect;
  int expectLevel;
  // Null skips the log check, for roads without a line of interest.
  const char* expectLog;
  std::vector<std::string> expectEvents = {};
};

// Lets a failing case show its name; without it the test library would print the struct's raw
// bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadRoadCases : public DataTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadRoadCases, PicksTheRightRecord) {
  const LoadCase& c = GetParam();
  // Tests whether a level is given, not its value, so level 0 is written too.
  if (c.mainLevel) WriteRecord(MainPath(), Record(*c.mainLevel, "main", !c.mainBoardEmpty));
  if (c.mainRaw) WriteRaw(MainPath(), c.mainRaw);
  if (c.backupLevel) WriteRecord(BackupPath(), Record(*c.backupLevel, "backup"));
  if (c.prefLevel) Prefs::SetInt("CURRENT_PLAYER_LEVEL", *c.prefLevel);

  dc->LoadData(false);

  ASSERT_NE(dc->GetGameData(), nullptr);
  const char* tags[] = {"", "main", "backup"};
  EXPECT_EQ(dc->GetGameData()->PlayerName, tags[static_cast<int>(c.expect)]);
  EXPECT_EQ(dc->GetGameData()->Level, c.expectLevel);
  EXPECT_TRUE(dc->isInitData);
  if (c.expectLog) {
    EXPECT_TRUE(Logged(c.expectLog)) << c.expectLog;
  }
  for (const auto& name : c.expectEvents) EXPECT_FALSE(AnalyticsEventsNamed(name).empty()) << name;
  // Checked for both other sources, so a backup that merely exists must not be reported as used.
  if (c.expect != Source::Backup) {
    EXPECT_TRUE(AnalyticsEventsNamed("UsingBackUpData").empty());
  }
  // The main file always holds the loaded record afterwards.
  auto main = ReadRecord(MainPath());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->PlayerName, dc->GetGameData()->PlayerName);
  // The mark takes the backup's level even when that lowers it: mark 5 with a backup of level 4
  // ends at 4. Left at 5, it would make the next start reject the level 4 record that is now in
  // the main file.
  if (c.expect == Source::Backup) {
    EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), c.expectLevel);
  }
}

// A decoded main record is refused for level 0, an empty first board or a level under the mark: 3
// against 5 fails, 5 against 5 passes. The backup is not held to the mark, since one of level 4 is
// accepted under a mark of 5. Text that does not decode takes the same road as a refused record,
// but reports ErrorDeserializeData.
INSTANTIATE_TEST_SUITE_P(
    LoadRoad, LoadRoadCases,
    ::testing::Values(
        LoadCase{"NoFiles", {}, false, nullptr, {}, {}, Source::NewGame, 1, nullptr, {"level_start_day"}},
        LoadCase{"ValidMain", 3, false, nullptr, 2, {}, Source::Main, 3, "data is Valid"},
        LoadCase{"LevelZeroTakesBackup", 0, false, nullptr, 4, {}, Source::Backup, 4, "data is invalid",
                 {"LevelEqual0", "UsingBackUpData"}},
        LoadCase{"LevelZeroNoBackupNewGame", 0, false, nullptr, {}, {}, Source::NewGame, 1, "data is invalid",
                 {"LevelEqual0"}},
        LoadCase{"EmptyFirstBoardTakesBackup", 2, true, nullptr, 2, {}, Source::Backup, 2, "NoItemOnBoard",
                 {"NoItemOnBoard", "UsingBackUpData"}},
        LoadCase{"LevelBelowPreferenceTakesBackup", 3, false, nullptr, 5, 5, Source::Backup, 5, "data is invalid",
                 {"UsingBackUpData"}},
        LoadCase{"LevelBelowPreferenceOlderBackup", 3, false, nullptr, 4, 5, Source::Backup, 4, "data is invalid"},
        LoadCase{"LevelAtPreferenceIsValid", 5, false, nullptr, 2, 5, Source::Main, 5, "data is Valid"},
        LoadCase{"EmptyMainTakesBackup", {}, false, "", 3, {}, Source::Backup, 3, "System.Exception :",
                 {"ErrorDeserializeData", "UsingBackUpData"}},
        LoadCase{"EmptyMainNoBackupNewGame", {}, false, "", {}, {}, Source::NewGame, 1, "System.Exception :",
                 {"ErrorDeserializeData"}},
        LoadCase{"GarbageMainTakesBackup", {}, false, "\x11garbage{", 6, {}, Source::Backup, 6, "System.Exception :",
                 {"ErrorDeserializeData"}},
        LoadCase{"GarbageMainNoBackupNewGame", {}, false, "[1,2]", {}, {}, Source::NewGame, 1, "System.Exception :"},
        LoadCase{"NoMainTakesBackup", {}, false, nullptr, 4, {}, Source::Backup, 4, nullptr, {"UsingBackUpData"}},
        LoadCase{"NotUtf8MainTakesBackup", {}, false, "\xff\xfe\xc3(\x80 not a save", 5, {}, Source::Backup, 5,
                 "System.Exception :", {"ErrorDeserializeData", "UsingBackUpData"}},
        LoadCase{"NotUtf8MainNoBackupNewGame", {}, false, "\xc0\xaf\xed\xa0\x80", {}, {}, Source::NewGame, 1,
                 "System.Exception :", {"ErrorDeserializeData"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, FirstStartBuildsTheNewGameAndSecondStartWritesTheBackup) {
  dc->LoadData(false);
  GameData* g = dc->GetGameData();
  ASSERT_NE(g, nullptr);

  // The start amounts come from the resource, so the test follows when its numbers change. A new
  // game puts 10 gold and 10 gems on top and leaves the energy as it is.
  Collectibles start = *engine::JsonUtility::FromJson<Collectibles>(*engine::Resources::LoadText("collectible_data"));
  auto startAmount = [&](int id) {
    for (const auto& c : start.collectibles)
      if (c.id == id) return c.amount;
    return 0;
  };
  EXPECT_EQ(dc->Gold(), startAmount(DataController::ID_GOLD) + 10);
  EXPECT_EQ(dc->Gem(), startAmount(DataController::ID_GEM) + 10);
  EXPECT_EQ(dc->Energy(), startAmount(DataController::ID_ENERGY));
  EXPECT_GE(dc->Energy(), 50) << "a new player needs energy to play";

  EXPECT_EQ(g->Level, 1);
  auto level1 = dc->GetPlayerLevelData(1);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(g->CurrentTasks, level1->TaskRequire);
  EXPECT_EQ(dc->ListGameCurrentTasks.size(), level1->TaskRequire.size());
  EXPECT_EQ(g->IIDOnBoard.size(), DataController::ReadFirstBoardData().size());
  EXPECT_EQ(g->IIDOnBoard1.size(), DataController::ReadFirstBoardData1().size());
  EXPECT_EQ(g->ListInitItemIDs.size(), DataController::ReadFirstDropsData().size());
  EXPECT_FALSE(g->IIDOnBoard.empty());
  // Items need their own instance IDs, since two on a board may share an item ID.
  EXPECT_NE(g->IIDOnBoard[0]->InstanceID, g->IIDOnBoard[1]->InstanceID);

  // The main file unscrambles to the record's JSON; no backup yet.
  auto raw = Files::Read(MainPath());
  ASSERT_TRUE(raw);
  // Scramble undoes itself: applied with the same key to the stored text, it gives the JSON back.
  EXPECT_EQ(SaveFile::Scramble(*raw, Key()), SaveFile::ToJson(*g));
  EXPECT_FALSE(Files::Exists(BackupPath()));

  // The backup is written by a load that finds a valid main file. The first start had none, so the
  // backup appears with the second.
  Restart();
  dc->LoadData(false);
  EXPECT_TRUE(Files::Exists(BackupPath()));
  auto backup = ReadRecord(BackupPath());
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->CurrentTasks, level1->TaskRequire);
}

TEST_F(DataTest, LoadEventsCarryTheRawTexts) {
  WriteRaw(MainPath(), "\x02broken");
  WriteRecord(BackupPath(), Record(3, "backup"));
  // Taken as planted, before the load can touch the file; the event reports the size of this
  // encoded text, not of the JSON in it.
  std::string backupText = *Files::Read(BackupPath());
  dc->LoadData(false);
  auto errors = AnalyticsEventsNamed("ErrorDeserializeData");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["params"]["value"], "\x02broken");
  EXPECT_FALSE(errors[0]["params"]["item_name"].get<std::string>().empty());
  // The backup itself and the device id stay on the device: its size and digest are sent.
  auto backups = AnalyticsEventsNamed("UsingBackUpData");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0]["params"]["value"], static_cast<long long>(backupText.size()));
  EXPECT_EQ(backups[0]["params"]["item_name"].get<std::string>().size(), 64u);
  // The whole event is searched as text, so the device id would be found in any of its fields.
  EXPECT_EQ(backups[0].dump().find(engine::Device::UniqueIdentifier()), std::string::npos);
}

TEST_F(DataTest, EmptySecondBoardIsRefilledAtEveryLoad) {
  GameData g = Record(2, "main");
  g.IIDOnBoard1.clear();
  WriteRecord(MainPath(), g);
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->IIDOnBoard1.size(), DataController::ReadFirstBoardData1().size());
  EXPECT_FALSE(dc->GetGameData()->IIDOnBoard1.empty());

  // A second board that holds items is left alone.
  WriteRecord(MainPath(), Record(2, "main"));
  Restart();
  dc->LoadData(false);
  // The single item that Record puts there, so nothing was added to it.
  EXPECT_EQ(dc->GetGameData()->IIDOnBoard1.size(), 1u);
}

TEST_F(DataTest, BackupWrittenByTheValidityTestKeepsTheRecordsSaveTime) {
  GameData g = Record(3, "main");
  g.SaveTime = NowStamp() - 3600;
  WriteRecord(MainPath(), g);
  // One long frame moves the clock on, so a save time of now differs clearly from the planted one.
  hw.Step(1, 5.0);
  dc->LoadData(false);
  // The backup is stamped with the time of its writing, but the record in memory keeps the
  // hour-old stamp. The day-change check works from that stamp, and replacing it with now would
  // hide a new day.
  EXPECT_DOUBLE_EQ(dc->GetGameData()->SaveTime, g.SaveTime);
  auto backup = ReadRecord(BackupPath());
  ASSERT_NE(backup, nullptr);
  EXPECT_NEAR(backup->SaveTime, NowStamp(), 1.0);
}

TEST_F(DataTest, PreferenceFollowsAHigherLevel) {
  Prefs::SetInt("CURRENT_PLAYER_LEVEL", 2);
  WriteRecord(MainPath(), Record(7, "main"));
  dc->LoadData(false);
  // The load alone raises the mark from 2 to 7; no save by the test is needed.
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 7);
}

// Offline energy at load.
struct EnergyCase {
  const char* name;
  int energy;
  double awaySeconds;  // negative: the stamp lies in the future
  int expectEnergy;
  bool stampMovesToNow;
};

void PrintTo(const EnergyCase& c, std::ostream* os) { *os << c.name; }

class OfflineEnergy : public DataTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(OfflineEnergy, AddsWholeIntervals) {
  const EnergyCase& c = GetParam();
  GameData g = Record(2, "main");
  g.collectibles = {{DataController::ID_ENERGY, c.energy}};
  // A negative absence puts the stamp ahead of the clock, as after the device's time was set back.
  g.EnergyTimeStamp = NowStamp() - c.awaySeconds;
  WriteRecord(MainPath(), g);
  dc->LoadData(false);
  EXPECT_EQ(dc->Energy(), c.expectEnergy);
  if (c.stampMovesToNow) {
    EXPECT_NEAR(dc->GetGameData()->EnergyTimeStamp, NowStamp(), 0.01);
  } else {
    EXPECT_DOUBLE_EQ(dc->GetGameData()->EnergyTimeStamp, g.EnergyTimeStamp);
  }
}

// One unit comes back per 120 s. 59 minutes are 3540 s, which give 29 whole units and 10 + 29 =
// 39; the 60 s left over are dropped, as the stamp moves to now. 119 s give nothing and keep the
// stamp, so the wait goes on. Five hours would give 150 and stop at the cap. Energy at or above
// the cap is not touched, so 130 is not cut down.
INSTANTIATE_TEST_SUITE_P(LoadRoad, OfflineEnergy,
                         ::testing::Values(EnergyCase{"FiftyNineMinutes", 10, 59 * 60, 39, true},
                                           EnergyCase{"LessThanTwoIntervals", 10, 119, 10, false},
                                           EnergyCase{"FiveHoursCaps", 10, 5 * 3600, 100, true},
                                           EnergyCase{"StampInTheFuture", 10, -600, 10, false},
                                           EnergyCase{"FullStaysFull", 100, 5 * 3600, 100, false},
                                           EnergyCase{"AboveCapUntouched", 130, 3600, 130, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The day change since the last save, on the main file and on the backup road.
struct DayCase {
  const char* name;
  bool viaBackup;
  int saveDay, saveHour, saveMinute;  // June 2026; now is the 15th at 12:00
  bool expectReset;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DayChange : public DataTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayChange, ResetsTheDaysPurchasesAndFreeGifts) {
  const DayCase& c = GetParam();
  GameData g = Record(4, "saved");
  g.SaveTime = ToolHelper::ConvertToUnixTime({2026, 6, c.saveDay, c.saveHour, c.saveMinute, 0, 0});
  g.ListIAPDaily = {{"pack_a", "1"}};
  // The lifetime list is the counterpart to the daily one: it must keep its entry whether or not
  // the day has changed.
  g.ListIAP = {{"pack_a", "3"}};
  g.ListFreeGift = {{1, 2, 1}};
  g.FreeType = 2;
  if (c.viaBackup) {
    // Text that does not decode forces the load onto the backup.
    WriteRaw(MainPath(), "not a save");
    WriteRecord(BackupPath(), g);
  } else {
    WriteRecord(MainPath(), g);
  }
  dc->LoadData(false);
  GameData* d = dc->GetGameData();
  // Makes sure the planted record was loaded. A new game would have empty lists as well and could
  // pass the reset checks by accident.
  ASSERT_EQ(d->PlayerName, "saved");
  EXPECT_EQ(d->ListIAP.size(), 1u);
  if (c.expectReset) {
    EXPECT_TRUE(d->ListIAPDaily.empty());
    EXPECT_TRUE(d->ListFreeGift.empty());
    EXPECT_EQ(d->FreeType, -1);
    EXPECT_TRUE(Logged("daily orders: new day"));
  } else {
    EXPECT_EQ(d->ListIAPDaily.size(), 1u);
    EXPECT_EQ(d->ListFreeGift.size(), 1u);
    EXPECT_EQ(d->FreeType, 2);
  }
}

// The calendar date decides, not the hours gone by. A save at 00:05 is almost 12 hours old at noon
// and causes no reset, while one at 23:59 the evening before is about as old and does.
INSTANTIATE_TEST_SUITE_P(LoadRoad, DayChange,
                         ::testing::Values(DayCase{"MainSameDay", false, 15, 0, 5, false},
                                           DayCase{"MainYesterdayLate", false, 14, 23, 59, true},
                                           DayCase{"BackupSameDay", true, 15, 8, 0, false},
                                           DayCase{"BackupYesterday", true, 14, 23, 0, true},
                                           DayCase{"BackupLastMonth", true, 1, 12, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, DayChangeRunsForABackupFoundWithoutAMainFile) {
  GameData g = Record(4, "saved");
  g.SaveTime = ToolHelper::ConvertToUnixTime({2026, 6, 14, 20, 0, 0, 0});
  g.ListIAPDaily = {{"pack_a", "1"}};
  // Only the backup is planted, because a missing main file reaches it by another road than a
  // broken one.
  WriteRecord(BackupPath(), g);
  dc->LoadData(false);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "saved");
  EXPECT_TRUE(dc->GetGameData()->ListIAPDaily.empty());
}

// Writes that fail.
TEST_F(DataTest, FailedSaveLeavesTheRecordAndReportsFailure) {
  WriteRecord(MainPath(), Record(3, "main"));
  dc->LoadData(false);
  GameData* before = dc->GetGameData();
  double saveTime = before->SaveTime;
  // Moves the clock, so a save time changed by the failed save would show.
  hw.Step(1, 30.0);
  // Static, so it would spoil later writes if left on. SaveDataAndWait returns once the write is
  // over, which limits the failure to this one save.
  engine::Files::failBeforeRename = true;
  bool ok = dc->SaveDataAndWait(false);
  engine::Files::failBeforeRename = false;
  EXPECT_FALSE(ok);
  // The failed save must neither replace the object nor move its stamp, since callers hold this
  // pointer.
  EXPECT_EQ(dc->GetGameData(), before);
  EXPECT_DOUBLE_EQ(before->SaveTime, saveTime);
  EXPECT_EQ(ReadRecord(MainPath())->PlayerName, "main");
  // The failure does not stick: once writing works again, the same record can be saved.
  EXPECT_TRUE(dc->SaveDataAndWait(false));
}

TEST_F(DataTest, BackupRoadKeepsTheBackupWhenTheMainFileCannotBeWritten) {
  WriteRaw(MainPath(), "broken");
  WriteRecord(BackupPath(), Record(5, "backup"));
  // Raised only after both files are planted, since the helpers write through the same function
  // and would fail too.
  engine::Files::failBeforeRename = true;
  dc->LoadData(false);
  engine::Files::failBeforeRename = false;
  // The main file could not be replaced, yet play goes on with the backup's record instead of a
  // new game.
  EXPECT_EQ(dc->GetGameData()->PlayerName, "backup");
  EXPECT_EQ(dc->GetGameData()->Level, 5);
  EXPECT_TRUE(Logged("the backup is kept in memory"));
}

}  // namespace

// Every top-level field of a save removed, of the wrong type, truncated and bit-flipped, in the
// main file and in the backup: the load plays the good record and both files end up holding it.
#include <algorithm>

#include "tests/foundation/DataFixture.h"

namespace {

using engine::Files;
using engine::OrderedJson;

enum class Mutation { Removed, WrongTyped, Truncated, BitFlipped };
const char* Name(Mutation m) {
  switch (m) {
    case Mutation::Removed: return "removed";
    case Mutation::WrongTyped: return "wrong-typed";
    case Mutation::Truncated: return "truncated";
    case Mutation::BitFlipped: return "bit-flipped";
  }
  return "?";
}

bool IsLater(const std::string& field) {
  return std::any_of(std::begin(GameData::kLaterFields), std::end(GameData::kLaterFields),
                     [&](const char* f) { return field == f; });
}

// A record whose every field differs from its new value.
GameData Good() {
  GameData g;
  auto item = [](const char* id, int x, int y) { return std::make_shared<IngameItemData>(id, Point(x, y)); };
  g.IIDOnBoard = {item("101_1_1", 1, 1), item("101_1_2", 2, 1)};
  g.IIDOnBoard1 = {item("103_1_1", 2, 2)};
  g.IIDInInventory = {item("104_1_1", 0, 0)};
  InitItemIDs drops;
  drops.ItemIDRoots = "101";
  drops.DropIDs = {"101_1_1"};
  g.ListInitItemIDs = {drops};
  g.ListInitItemIDs1 = {drops};
  g.ListItemInQueue = {item("102_1_1", 999, 999)};
  g.CurrentTasks = {"1_1_1"};
  g.DoneTasks = {"1_0_1", "1_0_2"};
  g.CheckFADoneTasks = {"1_1_1"};
  g.CurrentUnlockItemLevel = {{"101", "2"}};
  g.Tutorials = {"10000000"};
  g.decorationStates = {DecorationState()};
  g.decorationStates[0].id = 112;
  g.decorationStates[0].skins = {0, 1, -1};
  g.collectibles = {{1000000, 5110}, {2000000, 77}, {3000000, 100}, {4000000, 12}};
  g.ListDiscoveryID = {"101_1_2"};
  g.ListCurrentDailyTasks = {{"d1", "100"}};
  g.ListDailyMission = {{"1", "2"}};
  g.ListTimeStamp = {{"pack_timestamp", "12345"}};
  g.EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  g.Level = 6;
  g.Day = 3;
  g.InventorySlot = 5;
  g.InventorySlotBought = 2;
  g.InventorySlotBoughtNewActive = 1;
  g.SaveTime = ToolHelper::ConvertToUnixTimeNow();
  g.userID = "u1";
  g.CurrentUnlockChest = "chest";
  g.PlayerTier = 2;
  g.AdsSpeedUpTimeStamp = 17;
  g.user_iap_value = 0.5f;
  g.BuyEnergyByGem = 2;
  g.DailyMissionMilstone = 3;
  g.InfinityEnergyTimeStamp = 100;
  g.InfinityEnergyDuration = 600;
  g.CurrentProgressPack = 1;
  g.ProgressPackTimeStamp = 200;
  g.ListIAP = {{"pack_a", "2"}};
  g.ListIAPDaily = {{"pack_a", "1"}};
  g.AdsFullCount = 4;
  g.EnergyLogCount = 5;
  g.FreeType = 2;
  g.ListFreeGift = {{1, 2, 1}};
  g.PlayerName = "good";
  g.PlayerAvatar = "a3";
  g.FacebookID = "fb";
  g.UseFBAvatar = true;
  g.LiveopsData.CollectPoint = 40;
  g.LiveopsData.ListAchievement = {{"7", "3"}};
  g.PlayedBoard1 = true;
  g.ListIAPTransaction = {"LS.1.1"};
  g.TotalSpended = 4.99f;
  return g;
}

// The record of a file, with the time of its write taken out.
std::string Comparable(const GameData& g) {
  GameData copy = g;
  copy.SaveTime = 0;
  return SaveFile::ToJson(copy);
}

// The text of `json` with `field` damaged as `m` says (`bit` for a flip in the key's name).
std::string Damaged(const std::string& json, const std::string& field, Mutation m, int bit, const std::string& key) {
  const std::string quoted = "\"" + field + "\":";
  const size_t at = json.find(quoted);
  EXPECT_NE(at, std::string::npos) << field;
  switch (m) {
    case Mutation::Removed: {
      OrderedJson j = OrderedJson::parse(json);
      j.erase(field);
      return SaveFile::Scramble(j.dump(), key);
    }
    case Mutation::WrongTyped: {
      OrderedJson j = OrderedJson::parse(json);
      OrderedJson& v = j[field];
      if (v.is_string())
        v = 7;
      else
        v = "7";
      return SaveFile::Scramble(j.dump(), key);
    }
    case Mutation::Truncated:
      return SaveFile::Scramble(json.substr(0, at + quoted.size() + 1), key);
    case Mutation::BitFlipped: {
      // In the file's bytes, as a disk or a copy would flip it.
      std::string file = SaveFile::Scramble(json, key);
      file[at + 1 + field.size() / 2] ^= static_cast<char>(1 << bit);
      return file;
    }
  }
  return {};
}

struct MatrixCase {
  std::string field;
  bool damageMain;  // else the backup is damaged and the main file is whole
};

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.field << (c.damageMain ? " in main" : " in backup"); }

class CorruptionMatrix : public DataTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CorruptionMatrix, EndsWithTheGoodRecordInBothFiles) {
  const MatrixCase& c = GetParam();
  const GameData good = Good();
  const std::string json = SaveFile::ToJson(good);
  struct One {
    Mutation m;
    int bit;
  };
  std::vector<One> all = {{Mutation::Removed, 0}, {Mutation::WrongTyped, 0}, {Mutation::Truncated, 0}};
  // One flip of each kind in the key's name: another letter, the other case, a symbol or
  // control character, a byte outside ASCII.
  for (int bit : {0, 5, 6, 7}) all.push_back({Mutation::BitFlipped, bit});

  for (const One& one : all) {
    SCOPED_TRACE(std::string(Name(one.m)) + (one.m == Mutation::BitFlipped ? " bit " + std::to_string(one.bit) : ""));
    std::filesystem::remove(MainPath());
    std::filesystem::remove(BackupPath());
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    const std::string damaged = Damaged(json, c.field, one.m, one.bit, Key());
    WriteRaw(c.damageMain ? MainPath() : BackupPath(), damaged);
    WriteRecord(c.damageMain ? BackupPath() : MainPath(), good);
    Restart();
    logs.clear();
    dc->LoadData(false);

    // A later field removed is an older save: played as it is, with that field's new value.
    GameData expected = good;
    if (c.damageMain && one.m == Mutation::Removed && IsLater(c.field)) {
      GameData fresh;
      OrderedJson j = OrderedJson::parse(SaveFile::ToJson(good));
      j[c.field] = OrderedJson::parse(SaveFile::ToJson(fresh))[c.field];
      expected = *SaveFile::Decode(SaveFile::Scramble(j.dump(), Key()), Key());
    } else if (c.damageMain) {
      EXPECT_TRUE(Logged("data is invalid") || Logged("System.Exception :"));
    }
    ASSERT_NE(dc->GetGameData(), nullptr);
    EXPECT_EQ(dc->GetGameData()->PlayerName, "good");
    EXPECT_EQ(dc->Gold(), 5110);
    auto main = ReadRecord(MainPath());
    auto backup = ReadRecord(BackupPath());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(Comparable(*main), Comparable(expected));
    EXPECT_EQ(Comparable(*backup), Comparable(c.damageMain && !(one.m == Mutation::Removed && IsLater(c.field))
                                                  ? good
                                                  : expected));
  }
}

std::vector<MatrixCase> AllCases() {
  std::vector<MatrixCase> cases;
  for (bool main : {true, false})
    for (const auto& name : GameData::FieldNames()) cases.push_back({name, main});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, CorruptionMatrix, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return info.param.field + (info.param.damageMain ? "_InMain" : "_InBackup");
});

// Older saves lack the later fields and nothing else: they load as they are and are backed up.
TEST_F(DataTest, ASaveWithoutTheLaterFieldsLoadsAndIsBackedUp) {
  OrderedJson j = OrderedJson::parse(SaveFile::ToJson(Good()));
  for (const char* f : GameData::kLaterFields) j.erase(f);
  WriteRaw(MainPath(), SaveFile::Scramble(j.dump(), Key()));
  dc->LoadData(false);
  EXPECT_TRUE(Logged("data is Valid"));
  EXPECT_EQ(dc->GetGameData()->PlayerName, "good");
  EXPECT_TRUE(dc->GetGameData()->ListIAPTransaction.empty());
  ASSERT_NE(ReadRecord(BackupPath()), nullptr);
  EXPECT_EQ(ReadRecord(BackupPath())->PlayerName, "good");
}

// A missing field without a backup to take its place: the record is played, never backed up.
TEST_F(DataTest, AMissingFieldWithoutABackupIsPlayedButNotBackedUp) {
  OrderedJson j = OrderedJson::parse(SaveFile::ToJson(Good()));
  j.erase("DoneTasks");
  WriteRaw(MainPath(), SaveFile::Scramble(j.dump(), Key()));
  dc->LoadData(false);
  EXPECT_TRUE(Logged("field \"DoneTasks\" is missing"));
  EXPECT_EQ(dc->GetGameData()->PlayerName, "good");
  EXPECT_FALSE(Files::ExistsAny(BackupPath()));
}

}  // namespace

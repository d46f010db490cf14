/*
 * Checks how the game's config tables are chosen, parsed and looked up. A table's text can come
 * from a remote value, a test variant or the shipped resource, and damaged text must leave the
 * game with usable data. ConfigTest scripts remote values per key and counts their reads, while
 * ShippedFolderTest works on its own copy of the data folder so that local files can be altered.
 * Tables are loaded by PrepareGameData or, for some, by the first look-up, so remote values are
 * set before either.
 */
#include <filesystem>
#include <map>

#include "foundation/ConfigParse.h"
#include "progression/DailyTasksManager.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"
#include "tests/foundation/DataFixture.h"

namespace {

namespace fs = std::filesystem;

// Remote values scripted per key.
class ConfigTest : public DataTest {
 protected:
  std::map<std::string, std::string> remote;
  std::map<std::string, int> reads;
  void SetUp() override {
    DataTest::SetUp();
    // The map is consulted on each call, so a test can change a value between two look-ups. A read
    // is counted even when the key has no entry.
    FirebaseServiceController::RemoteValueSource = [this](const std::string& key) {
      ++reads[key];
      auto it = remote.find(key);
      return it == remote.end() ? std::string() : it->second;
    };
  }
};

// The first row is of item type 2, the others of type 1. The last two share an ID and differ in
// Cost, which shows which of them a look-up takes.
const char* const kItems = R"([
 {"ID":"1_2_1","ItemType":2,"ItemTypeID":1,"ItemLevel":1,"Cost":7,"StackRecharge":600},
 {"ID":"5_1_1","ItemType":1,"ItemTypeID":5,"ItemLevel":1,"Cost":10,"StackRecharge":90},
 {"ID":"5_1_1","ItemType":1,"ItemTypeID":5,"ItemLevel":1,"Cost":99}
])";

TEST_F(ConfigTest, RemoteValueWinsOutsideTestMode) {
  remote["Level_Data"] = R"([{"Level":1,"Exp":42,"TaskRequire":["9_9_9"]}])";
  // PrepareGameData is not called here: the look-up loads the table itself.
  auto row = dc->GetPlayerLevelData(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Exp, 42);
  EXPECT_EQ(FirebaseServiceController::GetLevelData(), remote["Level_Data"]);
  FirebaseServiceController::IsTestMode = true;
  EXPECT_EQ(FirebaseServiceController::GetLevelData(), *engine::Resources::LoadText("Level_Data"));
}

TEST_F(ConfigTest, UnparsableTableFallsBackToTheLocalResource) {
  // Cut off in the middle, so it is not JSON at all. The next value parses but has the wrong
  // shape, and both must end in the local table.
  remote["task_data"] = "{\"TaskID\":";
  remote["Level_Data"] = "{\"Level\":1}";  // one object where a list is wanted
  dc->PrepareGameData();
  EXPECT_NE(dc->GetGameTaskData("1_1_1"), nullptr);
  EXPECT_NE(dc->GetPlayerLevelData(1), nullptr);
  EXPECT_TRUE(Logged("table task_data could not be read"));
  EXPECT_TRUE(Logged("table Level_Data could not be read"));
}

TEST_F(ConfigTest, RowsThatAreNotObjectsAreSkipped) {
  remote["task_data"] = R"([7, {"TaskID":"2_1_1"}, "x", {"TaskID":"2_1_2"}])";
  dc->PrepareGameData();
  // The number and the string are dropped without losing the rows after them, and the order is
  // kept.
  ASSERT_EQ(dc->ListGameTasks.size(), 2u);
  EXPECT_EQ(dc->ListGameTasks[1]->TaskID, "2_1_2");
}

TEST_F(ConfigTest, LookUpsTakeTheFirstMatchingRow) {
  remote["Item_Data"] = kItems;
  auto row = dc->GetItemDataBase("5_1_1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Cost, 10);
  EXPECT_EQ(dc->GetItemDataBase("nope"), nullptr);
  // The item table is read once; a later remote change is not seen.
  remote["Item_Data"] = "[]";
  EXPECT_NE(dc->GetItemDataBase("1_2_1"), nullptr);
  // One read serves all three look-ups, the failed one included.
  EXPECT_EQ(reads["Item_Data"], 1);
}

// The digit at the end of each expected field is the ItemType: 2 is for row 1_2_1, 1 for row
// 5_1_1.
struct ScaleCase {
  const char* name;
  float itemCost, recharge;
  int expectCost2, expectRecharge2, expectCost1, expectRecharge1;
};
// GoogleTest finds this by its name and prints the case name in failures instead of the raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ItemScaling : public ConfigTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ItemScaling, OnlyWhenBothFactorsDifferFromOne) {
  const ScaleCase& c = GetParam();
  remote["Item_Data"] = kItems;
  remote["multiplier_config"] =
      "{\"Item_Cost\":" + std::to_string(c.itemCost) + ",\"StackRecharge_Type2\":" + std::to_string(c.recharge) + "}";
  dc->PrepareGameData();
  auto producer = dc->GetItemDataBase("1_2_1");
  auto plain = dc->GetItemDataBase("5_1_1");
  ASSERT_TRUE(producer && plain);
  EXPECT_EQ(producer->Cost, c.expectCost2);
  EXPECT_EQ(producer->StackRecharge, c.expectRecharge2);
  EXPECT_EQ(plain->Cost, c.expectCost1);
  EXPECT_EQ(plain->StackRecharge, c.expectRecharge1);
}

// In Both, the costs become 7 * 1.5 = 10.5, stored as 10, and 10 * 1.5 = 15. The recharge of type
// 2 becomes 600 * 0.5 = 300, while type 1 stays at 90. With either factor at 1 neither is applied,
// so CostOnly still expects a cost of 7.
INSTANTIATE_TEST_SUITE_P(Tables, ItemScaling,
                         ::testing::Values(ScaleCase{"CostOnly", 1.5f, 1.0f, 7, 600, 10, 90},
                                           ScaleCase{"RechargeOnly", 1.0f, 0.5f, 7, 600, 10, 90},
                                           ScaleCase{"Both", 1.5f, 0.5f, 10, 300, 15, 90},
                                           ScaleCase{"Neither", 1.0f, 1.0f, 7, 600, 10, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, LinkedItemTypes) {
  remote["Double_Bubble_Config"] =
      R"({"UnlockLevelID":3,"LinkedItemTypeID":[{"Key":"41","Value":"102"},{"Key":"x","Value":"102"},)"
      R"({"Key":"51","Value":"101"},{"Key":"52","Value":"102"}]})";
  dc->PrepareGameData();
  // The key "x" is not a number and is left out, 51 is linked to 101, and the other two keep their
  // order in the table.
  EXPECT_EQ(dc->GetListLinkedItemTypeID(102), (std::vector<int>{41, 52}));
  EXPECT_TRUE(dc->GetListLinkedItemTypeID(999).empty());
  EXPECT_EQ(dc->DoubleBubbleConfig.UnlockLevelID, 3);
}

TEST_F(ConfigTest, SingleRecordTablesKeepTheirDefaultsWhenUnreadable) {
  remote["multiplier_config"] = "{\"Item_Cost\":2.5";  // broken; the local one is all ones
  // Valid JSON, but a list where a single record is wanted.
  remote["free_gift_config"] = "[]";
  dc->PrepareGameData();
  EXPECT_FLOAT_EQ(dc->MultiplierConfig.Item_Cost, 1.0f);
  EXPECT_EQ(dc->FreeGiftConfig.LevelThresholds, (std::vector<int>{7, 9}));
  ASSERT_EQ(dc->FreeGiftConfig.IAPThresholds.size(), 1u);
  EXPECT_FLOAT_EQ(dc->FreeGiftConfig.IAPThresholds[0], 5.99f);
}

TEST_F(ConfigTest, MilestoneOfTheCurrentDay) {
  remote["Milestones_Data"] = R"([{"ID":1,"Exp":5},{"ID":2,"Exp":9}])";
  dc->PrepareGameData();
  dc->LoadLocalData();
  // Day 2 selects the row with Exp 9. Day 3 is past the end and gives null, not the last row.
  dc->GetGameData()->Day = 2;
  ASSERT_NE(dc->GetCurrentMilestonesData(), nullptr);
  EXPECT_EQ(dc->GetCurrentMilestonesData()->Exp, 9);
  dc->GetGameData()->Day = 3;
  EXPECT_EQ(dc->GetCurrentMilestonesData(), nullptr);
}

TEST_F(ConfigTest, EmptyType8TableIsReadAgainOnEveryLookUp) {
  remote["Item_Type_8_Data"] = "[]";
  EXPECT_EQ(dc->GetType8Config("81_8_1"), nullptr);
  EXPECT_EQ(dc->GetType8Config("81_8_1"), nullptr);
  // An empty table does not count as loaded, so each look-up asks for it again.
  EXPECT_EQ(reads["Item_Type_8_Data"], 2);
  remote["Item_Type_8_Data"] = R"([{"ItemID":"81_8_1","Slot1":["105_1_3"]}])";
  ASSERT_NE(dc->GetType8Config("81_8_1"), nullptr);
  EXPECT_EQ(dc->GetType8Config("81_8_1")->GetSlotCount(), 1);
  // The first look-up after the change made the third read. The table then had a row, so the next
  // look-up read nothing.
  EXPECT_EQ(reads["Item_Type_8_Data"], 3);
}

TEST_F(ConfigTest, RowsStayValidAfterTheTableIsReadAgain) {
  dc->PrepareGameData();
  auto task = dc->GetGameTaskData("1_1_1");
  ASSERT_NE(task, nullptr);
  remote["task_data"] = R"([{"TaskID":"7_7_7"}])";
  dc->PrepareGameData();
  EXPECT_EQ(dc->GetGameTaskData("1_1_1"), nullptr);
  // The row was taken before the reload and stays readable although the table no longer lists it,
  // so a caller may hold a row across a reload.
  EXPECT_EQ(task->TaskID, "1_1_1");
}

// A shipped data folder of our own: variants and broken local resources.
class ShippedFolderTest : public ::testing::Test {
 protected:
  std::string root, shipped, persistent;
  std::unique_ptr<engine::World> world;
  DataController* dc = nullptr;
  std::vector<std::string> logs;
  int listener = 0;

  void SetUp() override {
    // Named after the running test, so tests do not share a folder. Leftovers of an earlier run
    // are removed first.
    root = ::testing::TempDir() + "/pv-shipped-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    shipped = root + "/data";
    persistent = root + "/save";
    fs::create_directories(persistent);
    // A full copy lets a test replace one file and keep the other tables as shipped.
    fs::copy(HeadlessWorld::DataDir(), shipped, fs::copy_options::recursive);
    fs::create_directories(shipped + "/ABTest");
    listener = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does. The remote
    // source is static and would otherwise reach later tests. The world is destroyed before its
    // folder is removed, because writes still waiting land at that point.
    engine::Log::RemoveListener(listener);
    if (dc) FirebaseServiceController::ClearCache();
    FirebaseServiceController::RemoteValueSource = nullptr;
    world.reset();
    fs::remove_all(root);
  }
  // The assertion ends only this helper, so after a failed write the test itself runs on.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteAtomic(shipped + "/" + name, text));
  }
  // Manual clocks keep the result independent of when the test runs. The static cache is cleared
  // before the controller is made, so no value from an earlier world is used. Files that must be
  // seen at start have to be written before this call.
  void Start() {
    engine::DateTime t{2026, 6, 15, 12, 0, 0, 0};
    world = std::make_unique<engine::World>(engine::WorldConfig{persistent, shipped, true},
                                            std::make_unique<engine::ManualClock>(),
                                            std::make_unique<engine::ManualWallClock>(t.ToSeconds(), 0));
    FirebaseServiceController::ClearCache();
    dc = world->CreateObject("DataController")->AddComponent<DataController>();
    world->Tick();
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ShippedFolderTest, TestVariantResourceIsUsed) {
  // A key and its value form the file name: task_data with B reads ABTest/task_data_B.json. That
  // file replaces the plain table and is not merged with it, so 1_1_1 is gone.
  Write("ABTest/AB_test_config.json", R"([{"Key":"task_data","Value":"B"},{"Key":"Level_Data","Value":"0"}])");
  Write("ABTest/task_data_B.json", R"([{"TaskID":"8_8_8"}])");
  // A decoy: Exp 77 would show up if "0" were taken as a file suffix.
  Write("ABTest/Level_Data_0.json", R"([{"Level":1,"Exp":77}])");
  Start();
  dc->PrepareGameData();
  EXPECT_NE(dc->GetGameTaskData("8_8_8"), nullptr);
  EXPECT_EQ(dc->GetGameTaskData("1_1_1"), nullptr);
  EXPECT_TRUE(Logged("ABTest: task_data_B"));
  // Variant "0" means the plain local table.
  ASSERT_NE(dc->GetPlayerLevelData(1), nullptr);
  EXPECT_NE(dc->GetPlayerLevelData(1)->Exp, 77);
}

TEST_F(ShippedFolderTest, VariantNamesFromOutsideMustBePlain) {
  FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
    // Put into the path, the first value would lead from ABTest/task_data_B up two folders to
    // x.json, which is written below to make such a read visible. The second value fails on its
    // space. A refused variant leaves the plain table in use.
    if (key == "AB_test_config") return R"([{"Key":"task_data","Value":"B/../../x"},{"Key":"Level_Data","Value":"C D"}])";
    return "";
  };
  Write("x.json", R"([{"TaskID":"6_6_6"}])");
  Start();
  dc->PrepareGameData();
  EXPECT_NE(dc->GetGameTaskData("1_1_1"), nullptr);
  EXPECT_EQ(dc->GetGameTaskData("6_6_6"), nullptr);
  EXPECT_TRUE(Logged("ABTest: variant of task_data refused"));
  EXPECT_NE(dc->GetPlayerLevelData(1), nullptr);
  EXPECT_FALSE(FirebaseServiceController::IsSafeVariantName(""));
  EXPECT_TRUE(FirebaseServiceController::IsSafeVariantName("Group_2b"));
}

TEST_F(ShippedFolderTest, BrokenLocalTablesAreEmptyAndTheGameStillStarts) {
  // Three kinds of damage: text that is not JSON, a list cut short, and an object where a list is
  // wanted.
  Write("Level_Data.json", "oops");
  Write("task_data.json", "[{\"TaskID\":");
  Write("First_Board_Data.json", "{}");
  Start();
  dc->LoadData(false);
  EXPECT_EQ(dc->GetPlayerLevelData(1), nullptr);
  EXPECT_TRUE(dc->ListGameTasks.empty());
  ASSERT_NE(dc->GetGameData(), nullptr);
  // A new record is still made at level 1, with no tasks and an empty board, as the tables that
  // would fill them are empty.
  EXPECT_EQ(dc->GetGameData()->Level, 1);
  EXPECT_TRUE(dc->GetGameData()->CurrentTasks.empty());
  EXPECT_TRUE(dc->GetGameData()->IIDOnBoard.empty());
  EXPECT_TRUE(Logged("table Level_Data is empty"));
}

// The developer level reset reads "data<level>.dat" from the shipped folder.
TEST_F(ShippedFolderTest, LevelResetReplacesTheRecordOrLeavesItWhole) {
  Start();
  std::string key = engine::Settings::GetString("save_key");
  GameData level7;
  level7.Level = 7;
  level7.PlayerName = "level file";
  level7.CurrentTasks = {"1_1_2"};
  level7.IIDOnBoard.push_back(std::make_shared<IngameItemData>("101_1_1", Point(0, 0)));
  // Encoded with the game's own save key, since the reset decodes it like a save.
  Write("data7.dat", SaveFile::Encode(level7, key));
  Write("data8.dat", "not a save");
  auto* scenes = world->CreateObject("SceneController")->AddComponent<SceneController>();
  dc->LoadData(false);
  // Kept to compare addresses: a failed reset must leave this very object in place, a successful
  // one must replace it.
  GameData* before = dc->GetGameData();

  // Level 8 has a file that does not decode, level 9 has no file. They fail at different steps,
  // hence the two log lines checked below.
  for (int level : {8, 9}) {
    dc->StartRoutine(dc->OnResetLevel(level));
    world->Tick();
    EXPECT_EQ(dc->GetGameData(), before) << level;
    EXPECT_EQ(dc->GetGameData()->Level, 1);
  }
  EXPECT_TRUE(Logged("could not be parsed"));
  EXPECT_TRUE(Logged("could not be read"));
  // A failed reset must not ask for a scene change either.
  EXPECT_TRUE(scenes->Requests().empty());

  dc->StartRoutine(dc->OnResetLevel(7));
  world->Tick();
  ASSERT_NE(dc->GetGameData(), before);
  EXPECT_EQ(dc->GetGameData()->PlayerName, "level file");
  EXPECT_EQ(engine::Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 7);
  // The record's open task, then the shipped level 7's tasks the rebuild brings in.
  std::vector<std::string> current;
  for (const auto& t : dc->ListGameCurrentTasks) current.push_back(t->TaskID);
  std::vector<std::string> expected = {"1_1_2"};
  auto level7Row = dc->GetPlayerLevelData(7);
  ASSERT_NE(level7Row, nullptr);
  for (const auto& id : level7Row->TaskRequire) expected.push_back(id);
  EXPECT_EQ(current, expected);
  // The new record must also be on disk, not just in memory.
  auto raw = engine::Files::Read(persistent + "/data.dat");
  ASSERT_TRUE(raw);
  EXPECT_EQ(SaveFile::Decode(*raw, key)->PlayerName, "level file");
  EXPECT_TRUE(Logged("Use remote"));
  ASSERT_EQ(scenes->Requests().size(), 1u);
  EXPECT_EQ(scenes->Requests()[0].sceneName, "Reset");
  EXPECT_TRUE(scenes->Requests()[0].forced);
}

}  // namespace

// Remote tables may hold any number: rows whose values would break the arithmetic built on them
// (the next level, the next difficulty step) are dropped at load, each with a log line.
TEST_F(ConfigTest, OutOfRangeLevelsAndDailyStepsAreDroppedAtLoad) {
  // Only levels 1 and 2 stay. The largest int is dropped because adding 1 to it would overflow.
  remote["Level_Data"] = R"([{"Level":1,"Exp":5},{"Level":2147483647},{"Level":0},{"Level":-2147483648},
                              {"Level":2,"Exp":9}])";
  ASSERT_NE(dc->GetPlayerLevelData(1), nullptr);
  ASSERT_NE(dc->GetPlayerLevelData(2), nullptr);
  EXPECT_EQ(dc->PlayerLevelDatas.size(), 2u);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
  // list needs a single type.
  for (int level : {2147483647, 0, -2147483647 - 1}) {
    EXPECT_EQ(dc->GetPlayerLevelData(level), nullptr) << level;
    EXPECT_TRUE(Logged("Level_Data: row of level " + std::to_string(level) + " skipped")) << level;
  }

  // The step goes into SetNo. It is a long long so that the extreme values reach the JSON text
  // unchanged.
  auto row = [](const char* id, long long step, long long limit) {
    return std::string(R"({"GameTask":{"TaskID":")") + id + R"("},"ItemType":1,"LevelUnlock":1,"SetNo":)" +
           std::to_string(step) + R"(,"TimeLimit":)" + std::to_string(limit) + "}";
  };
  // The kept rows sit on the edges: SetNo 1 and 12 pass while 0 and 13 do not, and a TimeLimit of
  // 1 passes while 0 does not.
  remote["DailyTask"] = "[" + row("ok_1", 1, 600) + "," + row("min", -2147483648LL, 600) + "," +
                        row("max", 2147483647, 600) + "," + row("zero", 0, 600) + "," + row("thirteen", 13, 600) +
                        "," + row("no_time", 12, 0) + "," + row("ok_12", 12, 1) + "]";
  dc->PrepareGameData();
  ASSERT_EQ(DailyTasksManager::ListDailyGameTask.size(), 2u);
  EXPECT_EQ(DailyTasksManager::ListDailyGameTask[0]->GameTask.TaskID, "ok_1");
  EXPECT_EQ(DailyTasksManager::ListDailyGameTask[1]->GameTask.TaskID, "ok_12");
  for (const char* id : {"min", "max", "zero", "thirteen", "no_time"})
    EXPECT_TRUE(Logged(std::string("DailyTask: row ") + id + " skipped")) << id;
  // The list is static and outlives the fixture, so its rows would show up in later tests.
  DailyTasksManager::ListDailyGameTask.clear();
}

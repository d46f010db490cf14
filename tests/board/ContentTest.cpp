// The shipped tables checked against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "foundation/ResourceHelper.h"
#include "progression/DecorationScene.h"
#include "tests/support/HeadlessWorld.h"

namespace {
using Json = nlohmann::json;
// The level tables must cover 1 to this number without a gap. Milestones, daily unlocks and the
// simulated play through the orders are measured against it.
constexpr int kLastLevel = 168;

// Loads and parses the table anew on each call. A missing table is reported and gives an empty
// array, so loops over it simply do nothing, while broken JSON throws. The result is a temporary:
// a range-for over Table(x) keeps it alive, but before C++23 one over Table(x)["y"] would run on a
// destroyed table, so copy it to a variable first.
Json Table(const std::string& name) {
  auto text = engine::Resources::LoadText(name);
  if (!text) {
    ADD_FAILURE() << "missing table " << name;
    return Json::array();
  }
  return Json::parse(*text);
}

// Holds the item table by id for the tests. Use Has before rows[id], because indexing the map with
// an unknown id adds an empty row that Has would then report as known.
class ContentTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // A repeated id overwrites the row before it, so duplicates can't be seen in this map.
    for (auto& row : Table("Item_Data")) rows[row["ID"].get<std::string>()] = row;
  }
  bool Has(const std::string& id) const { return rows.count(id) > 0; }
  std::map<std::string, Json> rows;
};

// The tables write amounts both as numbers and as strings, so 3 and "3" both give 3. A string that
// doesn't start with a number throws.
int ToInt(const Json& v) { return v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int>(); }
}  // namespace

TEST_F(ContentTest, EveryRowIsWellFormed) {
  ASSERT_FALSE(rows.empty());
  std::set<std::string> seen;
  // The table is read again instead of using the map, which has already folded duplicate ids
  // together.
  for (auto& row : Table("Item_Data")) {
    std::string id = row["ID"];
    EXPECT_TRUE(seen.insert(id).second) << "duplicated id " << id;
    // Type id 204, type 4 and level 2 must give "204_4_2". Other tests and tables pick an id apart
    // by this form, so the two may not drift apart.
    std::string spelled = std::to_string(row["ItemTypeID"].get<int>()) + "_" + std::to_string(row["ItemType"].get<int>()) +
                          "_" + std::to_string(row["ItemLevel"].get<int>());
    EXPECT_EQ(id, spelled) << "the id spells the row's type id, type and level";
    int type = row["ItemType"];
    EXPECT_TRUE(type >= 1 && type <= 10) << id;
    // A 0 ties the item to the first start board and a 1 to the second, while -1 lets it stand on
    // either. The start board test below relies on this.
    EXPECT_TRUE(row["BoardConfig"] == -1 || row["BoardConfig"] == 0 || row["BoardConfig"] == 1) << id;
  }
}

TEST_F(ContentTest, MergeIdsResolveAlongTheChain) {
  for (auto& [id, row] : rows) {
    std::string next = row["MergeID"];
    // "0" marks the top of a chain.
    if (next == "0") continue;
    // This has to stop the test, since rows[next] below would otherwise add an empty row while the
    // map is being walked.
    ASSERT_TRUE(Has(next)) << id << " merges into a missing id " << next;
    EXPECT_EQ(rows[next]["ItemTypeID"], row["ItemTypeID"]) << id;
    // A merge goes up by exactly one level, as from 101_1_2 to 101_1_3. Because levels strictly
    // rise, a chain can't loop back on itself.
    EXPECT_EQ(rows[next]["ItemLevel"].get<int>(), row["ItemLevel"].get<int>() + 1) << id;
  }
}

TEST_F(ContentTest, DropTablesWeighToOneHundredWithMatchingCounters) {
  struct List {
    const char* weights;
    const char* counters;
  };
  for (auto& [id, row] : rows) {
    for (List l : {List{"DropItem", "DropItemPoint"}, List{"SubTypeDrop", "SubTypeDropPoint"}}) {
      // Reading a key the row doesn't have adds a null to this copy, and null counts as empty, so
      // a row without the list passes as one with an empty list.
      const Json& w = row[l.weights];
      const Json& c = row[l.counters];
      if (w.empty() && c.empty()) continue;
      int sum = 0;
      // Both lists are read with the same index below, so unequal lengths must end the test here.
      // This also catches a row that has only one of the two.
      ASSERT_EQ(w.size(), c.size()) << id << " " << l.weights;
      for (size_t i = 0; i < w.size(); ++i) {
        sum += ToInt(w[i]["Value"]);
        // Weight and counter are paired by position, so the same id has to stand at the same index
        // in both lists.
        EXPECT_EQ(w[i]["Key"], c[i]["Key"]) << id << " " << l.counters << "[" << i << "]";
        EXPECT_GE(ToInt(c[i]["Value"]), 1) << id;
        EXPECT_TRUE(Has(w[i]["Key"])) << id << " drops a missing id " << w[i]["Key"];
      }
      // The weights are percents: 60, 30 and 10 pass, while 60 and 30 leave a tenth of the rolls
      // without an item.
      EXPECT_EQ(sum, 100) << id << " " << l.weights;
    }
    int type = row["ItemType"];
    // Types 1, 4, 8 and 10 are left out and may have an empty DropItem.
    bool dropper = type == 2 || type == 3 || type == 5 || type == 6 || type == 7 || type == 9;
    if (dropper) {
      EXPECT_FALSE(row["DropItem"].empty()) << id;
      // The product is 0 as soon as either factor is, so one check covers both the drops per stack
      // and the stack limit.
      EXPECT_GT(row["NumberDropPerStack"].get<int>() * row["MaxStack"].get<int>(), 0) << id;
    }
    if (row["SubType"] == 1) {
      EXPECT_FALSE(row["SubTypeDrop"].empty()) << id;
      EXPECT_GT(row["SubTypeRecharge"].get<int>(), 0) << id;
    }
    std::string last = row["DropItemLastID"];
    // An empty id and 999_999_999 are accepted without a row. Any other last drop has to exist.
    if (!last.empty() && last != "999_999_999") {
      EXPECT_TRUE(Has(last)) << id;
    }
  }
}

TEST_F(ContentTest, NamedIdsHaveRows) {
  const char* named[] = {"204_4_1", "204_4_2", "204_4_3", "204_4_4", "204_4_5", "204_4_6", "209_4_1", "209_4_2",
                         "209_4_3", "209_4_4", "209_4_5", "300_1_1", "901_10_1", "902_10_1", "202_4_1", "206_4_1",
                         "210_4_1", "211_4_1", "2001_4_1", "2002_4_1", "2003_4_1", "2004_4_1", "5001_4_1"};
  for (const char* id : named) {
    EXPECT_TRUE(Has(id)) << id;
  }
  // Each collect token and the ranking token have the level-5 row their flying icon uses.
  for (const char* id : {"2001_4_5", "2002_4_5", "2003_4_5", "2004_4_5", "5001_4_5"}) {
    EXPECT_TRUE(Has(id)) << id;
  }
  // Every kind of item the board knows is in the table.
  std::set<int> types;
  // Types are gathered over the whole table, so a single row is enough to cover a type.
  for (auto& [id, row] : rows) types.insert(row["ItemType"].get<int>());
  for (int t = 1; t <= 10; ++t) {
    EXPECT_TRUE(types.count(t)) << "no item of type " << t;
  }
  bool autoProducer = false;
  for (auto& [id, row] : rows) autoProducer |= row["SubType"] == 1;
  EXPECT_TRUE(autoProducer);
}

TEST_F(ContentTest, ConsumableChainsFitTheirAmountTables) {
  ResourceHelper& tables = *world().CreateObject("Tables")->AddComponent<ResourceHelper>();
  // Maps a chain's type id to the table that holds what its levels are worth. The four collect
  // token chains share one table, so that table has to be long enough for the longest of them.
  const std::map<int, const std::vector<int>*> amount = {
      {202, &tables.EnergyItem},       {204, &tables.GoldItem},         {206, &tables.GemItem},
      {209, &tables.TimeSipItem},      {210, &tables.UnlimitedEnergyItem}, {211, &tables.InventorySlot},
      {2001, &tables.CollectTokenItem}, {2002, &tables.CollectTokenItem}, {2003, &tables.CollectTokenItem},
      {2004, &tables.CollectTokenItem}, {5001, &tables.LBTokenItem}};
  for (auto& [id, row] : rows) {
    if (row["ItemType"] != 4) continue;
    // Race tokens only mark orders; they never reach the board.
    if (row["ItemTypeID"] >= 3001 && row["ItemTypeID"] <= 3004) continue;
    // The thank-you note is read and gone: the one consumable that gives nothing.
    if (row["ItemTypeID"] == 27) continue;
    auto it = amount.find(row["ItemTypeID"].get<int>());
    // The iterator is dereferenced below, so a consumable from an unlisted chain ends the test. A
    // new consumable chain needs an entry in the map above.
    ASSERT_NE(it, amount.end()) << id << " is a consumable without an amount table";
    int level = row["ItemLevel"];
    EXPECT_LE(level, static_cast<int>(it->second->size())) << id;
    // Levels start at 1 and the table at 0, so level 1 reads entry 0 and level 5 reads entry 4.
    EXPECT_GT((*it->second)[level - 1], 0) << id << " would give nothing";
  }
}

TEST_F(ContentTest, ChainTablesNameOnlyKnownIds) {
  // The chains that really exist, taken from the item rows. The tables below are held against this
  // set.
  std::set<int> chains;
  for (auto& [id, row] : rows) chains.insert(row["ItemTypeID"].get<int>());
  std::set<int> described;
  for (auto& r : Table("Info_Max_Level")) {
    int key = std::stoi(r["Key"].get<std::string>());
    EXPECT_TRUE(described.insert(key).second) << "two rows for chain " << key;
    std::string value = r["Value"], source = r["Source"];
    int level = 0;
    // Walks the comma-separated ids. In "1_1_1,1_1_2" the comma is at 5, so the first id is
    // characters 0 to 4 and the next starts at 6. An empty list or a trailing comma yields an
    // empty id, which fails the lookup.
    for (size_t p = 0; p <= value.size();) {
      size_t q = value.find(',', p);
      std::string id = value.substr(p, q == std::string::npos ? std::string::npos : q - p);
      ASSERT_TRUE(Has(id)) << key << " lists " << id;
      EXPECT_EQ(rows[id]["ItemTypeID"].get<int>(), key);
      // The counter goes up with each id, so the list has to start at level 1 and may not skip or
      // swap a level.
      EXPECT_EQ(rows[id]["ItemLevel"].get<int>(), ++level) << "chain " << key << " in level order";
      if (q == std::string::npos) break;
      p = q + 1;
    }
    // An empty source is fine and skips the loop, unlike an empty value list above.
    for (size_t p = 0; !source.empty() && p <= source.size();) {
      size_t q = source.find(',', p);
      std::string id = source.substr(p, q == std::string::npos ? std::string::npos : q - p);
      // Entries without an underscore are not item ids and are passed over.
      if (id.find('_') != std::string::npos) {
        EXPECT_TRUE(Has(id)) << key << " names source " << id;
      }
      if (q == std::string::npos) break;
      p = q + 1;
    }
    EXPECT_GE(r["LevelThreshold"].get<int>(), 1);
  }
  // Comparing whole sets catches both a chain without a row and a row for a chain that has no
  // items.
  EXPECT_EQ(described, chains) << "one Info_Max_Level row per chain";

  for (auto& r : Table("tip_spawn_config")) {
    EXPECT_TRUE(chains.count(r["Key"].get<int>())) << r["Key"];
    for (auto& id : r["Value"]) {
      EXPECT_TRUE(Has(id)) << id;
    }
  }
  // The levels with a reward row are collected first, so that each discovery can then be checked
  // for a reward at its own level.
  std::set<int> levels;
  for (auto& r : Table("DiscoveryRewards")) {
    levels.insert(r["Level"].get<int>());
    for (auto& kv : r["Rewards"]) {
      std::string k = kv["Key"];
      // A reward key is one of three currency names or an item id. The order and mission checks
      // further down use the same rule.
      EXPECT_TRUE(k == "Coin" || k == "Gem" || k == "Energy" || Has(k)) << k;
      EXPECT_GT(ToInt(kv["Value"]), 0);
    }
  }
  for (auto& id : Table("DiscoveryList")) {
    ASSERT_TRUE(Has(id)) << id;
    EXPECT_TRUE(levels.count(rows[id]["ItemLevel"].get<int>())) << id << " has no reward row for its level";
  }
  for (auto& r : Table("Item_Type_8_Data")) {
    // The lookup comes first because the next line indexes the item rows with this id.
    ASSERT_TRUE(Has(r["ItemID"])) << r["ItemID"];
    EXPECT_EQ(rows[r["ItemID"]]["ItemType"], 8);
    for (auto& id : r["Slot1"]) {
      EXPECT_TRUE(Has(id)) << id;
    }
    for (auto& rec : r["Receipts"]) {
      EXPECT_TRUE(Has(rec["Target"])) << rec["Target"];
      for (auto& id : rec["Source"]) {
        EXPECT_TRUE(Has(id)) << id;
      }
    }
  }
  Json bubble = Table("Double_Bubble_Config");
  for (auto& id : bubble["NoneDropBubble"]) {
    EXPECT_TRUE(Has(id)) << id;
  }
  for (auto& kv : bubble["LinkedItemTypeID"]) {
    // Both sides of a link are chain numbers, not item ids, so they are looked up among the
    // chains.
    EXPECT_TRUE(chains.count(ToInt(kv["Key"]))) << kv["Key"];
    EXPECT_TRUE(chains.count(ToInt(kv["Value"]))) << kv["Value"];
  }
  for (const char* f : {"BasePercent", "PerLevel", "Max"}) {
    EXPECT_EQ(bubble[f].size(), 4u) << f;
  }
}

TEST_F(ContentTest, EveryItemHasAName) {
  Json names = Table("locale/en");
  for (auto& [id, row] : rows) {
    // A missing name has to stop the test here: the next line would read a null as a string and
    // throw.
    ASSERT_TRUE(names.contains("name_" + id)) << id;
    EXPECT_FALSE(names["name_" + id].get<std::string>().empty());
  }
}

TEST_F(ContentTest, StartBoardsLieOnDistinctCellsAndNameKnownItems) {
  for (const char* name : {"First_Board_Data", "First_Board_Data1"}) {
    std::set<int> cells;
    Json board = Table(name);
    EXPECT_FALSE(board.empty()) << name;
    for (auto& rec : board) {
      std::string id = rec["ID"];
      EXPECT_TRUE(Has(id)) << name << ": " << id;
      int x = rec["Point"]["X"], y = rec["Point"]["Y"];
      EXPECT_TRUE(x >= 0 && x < 9 && y >= 0 && y < 7) << name << ": " << id << " off the board";
      // Columns run 0 to 8 and rows 0 to 6, so x * 7 + y is a different number for each cell:
      // (4,3) gives 31. Off the board that no longer holds, as (0,7) and (1,0) both give 7.
      EXPECT_TRUE(cells.insert(x * 7 + y).second) << name << ": two items on " << x << "_" << y;
      // An unknown id has no BoardConfig to convert to a number, so it is reported above and left
      // out here.
      if (Has(id)) {
        int cfg = rows[id]["BoardConfig"];
        int board_index = std::string(name) == "First_Board_Data" ? 0 : 1;
        // An item set to -1 may lie on both boards, any other only on the board with its own
        // index.
        EXPECT_TRUE(cfg == -1 || cfg == board_index) << name << ": " << id << " belongs to the other board";
      }
    }
  }
  for (auto& drops : Table("First_Drops_Data")) {
    // A root is an id without its level: "1_2" stands for 1_2_4 and its whole chain. One row with
    // that type id and type is enough.
    std::string root = drops["ItemIDRoots"];
    bool producer = false;
    for (auto& [id, row] : rows)
      producer |= std::to_string(row["ItemTypeID"].get<int>()) + "_" + std::to_string(row["ItemType"].get<int>()) == root;
    EXPECT_TRUE(producer) << "no producer for root " << root;
    for (auto& id : drops["DropIDs"]) {
      EXPECT_TRUE(Has(id)) << id;
    }
  }
}

TEST_F(ContentTest, OrdersAndLevelsNameKnownItems) {
  // Shared by tasks and levels. The second argument only tells the failure message where the
  // reward was found.
  auto reward = [&](const Json& kv, const std::string& where) {
    std::string k = kv["Key"];
    EXPECT_TRUE(k == "Coin" || k == "Gem" || k == "Energy" || Has(k)) << where << " rewards " << k;
    EXPECT_GT(ToInt(kv["Value"]), 0) << where;
  };
  std::set<std::string> tasks;
  // Tasks are read before levels, because the level rows are checked against the ids collected
  // here.
  for (auto& t : Table("task_data")) {
    std::string id = t["TaskID"];
    tasks.insert(id);
    for (auto& kv : t["CompleteCondition"]) {
      EXPECT_TRUE(Has(kv["Key"])) << id << " wants " << kv["Key"];
      EXPECT_GT(ToInt(kv["Value"]), 0) << id;
    }
    for (auto& kv : t["Rewards"]) reward(kv, id);
  }
  for (auto& l : Table("Level_Data")) {
    for (auto& kv : l["Rewards"]) reward(kv, "level " + std::to_string(l["Level"].get<int>()));
    for (auto& id : l["TaskRequire"]) EXPECT_TRUE(tasks.count(id)) << "level task " << id;
  }
}

TEST_F(ContentTest, DailyOrdersAndMissionsNameKnownItems) {
  std::set<std::string> ids;
  std::map<int, std::set<int>> steps;
  std::map<int, int> kindOpens;
  for (auto& row : Table("DailyTask")) {
    const Json& t = row["GameTask"];
    std::string id = t["TaskID"];
    EXPECT_TRUE(ids.insert(id).second) << "two daily orders " << id;
    // Two underscores mean three parts, as in "0_1_13".
    EXPECT_EQ(std::count(id.begin(), id.end(), '_'), 2) << id << ": the customer comes from its third number";
    EXPECT_FALSE(t["CompleteCondition"].empty()) << id;
    EXPECT_LE(t["CompleteCondition"].size(), 4u) << id << " wants more items than a card shows";
    EXPECT_LE(t["Rewards"].size(), 4u) << id;
    for (auto& kv : t["CompleteCondition"]) {
      EXPECT_TRUE(Has(kv["Key"])) << id << " wants " << kv["Key"];
      EXPECT_GT(ToInt(kv["Value"]), 0) << id;
    }
    for (auto& kv : t["Rewards"]) {
      std::string k = kv["Key"];
      EXPECT_TRUE(k == "Coin" || k == "Gem" || k == "Energy" || Has(k)) << id << " rewards " << k;
      EXPECT_GT(ToInt(kv["Value"]), 0) << id;
    }
    int step = row["SetNo"];
    EXPECT_TRUE(step >= 1 && step <= 12) << id;
    EXPECT_GT(row["TimeLimit"].get<int>(), 30) << id;
    // Collects the distinct steps of each kind. The rows may come in any order, and a step may
    // occur more than once.
    steps[row["ItemType"].get<int>()].insert(step);
    const int opens = row["LevelUnlock"];
    // emplace keeps the value of the first row of a kind. If that row opens at 5 and a later one
    // at 6, the stored 5 stays and the comparison fails on the later row.
    auto [at, fresh] = kindOpens.emplace(row["ItemType"].get<int>(), opens);
    EXPECT_EQ(at->second, opens) << id << ": a kind opens at one level";
    EXPECT_TRUE(opens >= 1 && opens <= kLastLevel) << id;
  }
  EXPECT_FALSE(steps.empty());
  for (auto& [kind, s] : steps) {
    // Steps were limited to 1 to 12 above, so twelve distinct ones mean that none is left out.
    EXPECT_EQ(s.size(), 12u) << "kind " << kind << " climbs through every step";
  }
  // The draw stops at 6 orders below level 95 and at 12: more kinds than that never show.
  int early = 0;
  for (auto& [kind, opens] : kindOpens) early += opens < 95;
  EXPECT_LE(early, 6);
  EXPECT_LE(kindOpens.size(), 12u);
  std::set<int> missions;
  for (auto& m : Table("DailyMissions")) {
    int id = m["ID"];
    EXPECT_TRUE(id >= 1 && id <= 10) << id;
    missions.insert(id);
    ASSERT_FALSE(m["Rewards"].empty()) << id;
    // Only the first reward of a mission is checked, and it has to be a currency and not an item.
    std::string k = m["Rewards"][0]["Key"];
    EXPECT_TRUE(k == "Coin" || k == "Gem" || k == "Energy") << id;
    EXPECT_GT(ToInt(m["Rewards"][0]["Value"]), 0) << id;
    EXPECT_GE(m["Count"].get<int>(), 1) << id;
  }
  // The ids lie between 1 and 10, so ten distinct ones mean that each of them is there.
  EXPECT_EQ(missions.size(), 10u);
  Json names = Table("locale/en");
  for (int id : missions) {
    EXPECT_TRUE(names.contains("txt_Mission_Name_" + std::to_string(id))) << id;
  }
  for (const char* chest : {"209_4_1", "203_7_1", "201_7_1", "205_7_1", "209_4_2"}) {
    EXPECT_TRUE(Has(chest)) << "milestone chest " << chest;
  }
}

TEST_F(ContentTest, MilestonesRunDayByDayWithKnownRewards) {
  auto table = Table("Milestones_Data");
  ASSERT_FALSE(table.empty());
  std::set<int> asked;
  int day = 1;
  for (auto& r : table) {
    // The rows must be stored in day order too, since each is compared with a counter that starts
    // at 1.
    EXPECT_EQ(r["ID"].get<int>(), day++) << "milestones are numbered from day 1 without gaps";
    EXPECT_FALSE(r["LevelRequire"].empty());
    int last = 0;
    for (auto& lv : r["LevelRequire"]) {
      // Starting from 0 also rules out level 0 or below as the first entry.
      EXPECT_GT(lv.get<int>(), last) << "levels rise within a milestone";
      last = lv.get<int>();
    }
    ASSERT_FALSE(r["Rewards"].empty());
    for (auto& kv : r["Rewards"]) {
      EXPECT_TRUE(Has(kv["Key"])) << kv["Key"];
      EXPECT_GT(ToInt(kv["Value"]), 0);
    }
    for (auto& lv : r["LevelRequire"]) {
      // A level counts as passed once the player is beyond it, so a day that asks for the last
      // level could not be claimed on the way.
      EXPECT_LT(lv.get<int>(), kLastLevel) << "day " << r["ID"] << " could only be claimed after the end";
      asked.insert(lv.get<int>());
    }
  }
  // A day for every stretch of the way to the last level.
  for (int level = 1; level < kLastLevel; ++level) EXPECT_TRUE(asked.count(level)) << "no day asks level " << level;
}

namespace {
// Item ids split into their three numbers; false when the id is not three numbers.
bool SplitId(const std::string& id, int& type, int& kind, int& level) {
  // "Coin" matches no number at all and gives false, while "204_4_2" fills in all three.
  return std::sscanf(id.c_str(), "%d_%d_%d", &type, &kind, &level) == 3;
}
std::vector<std::string> Parts(const std::string& s) {
  // The list starts with one empty part, so two underscores give three parts: "0_1_13" becomes 0,
  // 1 and 13. An empty string gives one empty part, and so does the gap between two neighbouring
  // underscores.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '_')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}
}  // namespace

TEST_F(ContentTest, EveryLevelTaskAndNamedTaskHasARow) {
  std::set<std::string> tasks;
  // Duplicate task ids are caught here, while the set is filled for the level check below.
  for (auto& t : Table("task_data")) EXPECT_TRUE(tasks.insert(t["TaskID"].get<std::string>()).second) << t["TaskID"];
  std::set<int> levels;
  for (auto& l : Table("Level_Data")) {
    levels.insert(l["Level"].get<int>());
    for (auto& id : l["TaskRequire"]) EXPECT_TRUE(tasks.count(id)) << "level " << l["Level"] << " task " << id;
  }
  for (int level = 1; level <= kLastLevel; ++level) EXPECT_TRUE(levels.count(level)) << "no row for level " << level;
  // Together with the loop above this fixes the range: no level is missing up to the last one, and
  // none lies beyond it.
  EXPECT_EQ(*levels.rbegin(), kLastLevel) << "the end screen comes after the last level";
  // Order ids are one name space: the strip and the task reports know an order by its id alone.
  std::set<std::string> all = tasks;
  for (auto& row : Table("DailyTask")) {
    const std::string id = row["GameTask"]["TaskID"];
    EXPECT_TRUE(all.insert(id).second) << "daily order " << id << " reuses a task id";
  }
  for (const auto& id : all) EXPECT_EQ(Parts(id).size(), 3u) << id << ": the customer comes from its third number";
  // Task ids the game's code reacts to by name.
  for (const char* id : {"0_1_1", "0_1_2", "0_1_3", "0_1_9", "0_1_13", "0_2_1", "0_2_2", "0_3_1", "0_3_2", "0_3_3",
                         "0_3_4", "1_4_1"})
    EXPECT_TRUE(tasks.count(id)) << id;
}

TEST_F(ContentTest, LevelAndMilestoneRewardsAreItemsInsideTheAmountTables) {
  ResourceHelper& tables = *world().CreateObject("Tables")->AddComponent<ResourceHelper>();
  // These are the chains whose level is looked up in an amount table. Rewards from other chains
  // need a row but have no table to fit into.
  const std::map<int, const std::vector<int>*> amount = {{202, &tables.EnergyItem}, {204, &tables.GoldItem},
                                                         {206, &tables.GemItem}, {209, &tables.TimeSipItem},
                                                         {210, &tables.UnlimitedEnergyItem}};
  auto check = [&](const Json& kv, const std::string& where) {
    std::string id = kv["Key"];
    int type = 0, kind = 0, level = 0;
    // A failed assertion in a lambda leaves only the lambda, so one bad reward is reported and the
    // loops go on with the rest.
    ASSERT_TRUE(SplitId(id, type, kind, level)) << where << " rewards " << id << ", not an item id";
    EXPECT_TRUE(Has(id)) << where << " rewards " << id;
    EXPECT_GT(ToInt(kv["Value"]), 0) << where;
    if (auto it = amount.find(type); it != amount.end()) {
      EXPECT_GE(level, 1) << where << " " << id;
      // Entry level - 1 is the one that would be read, so the level may equal the table's size but
      // not exceed it.
      EXPECT_LE(level, static_cast<int>(it->second->size())) << where << " " << id << " is past its amount table";
    }
  };
  for (auto& l : Table("Level_Data"))
    for (auto& kv : l["Rewards"]) check(kv, "level " + std::to_string(l["Level"].get<int>()));
  for (auto& m : Table("Milestones_Data"))
    for (auto& kv : m["Rewards"]) check(kv, "day " + std::to_string(m["ID"].get<int>()));
  for (auto& t : Table("task_data"))
    for (auto& kv : t["Rewards"]) {
      std::string k = kv["Key"];
      // Task rewards may also be plain currencies, which are not ids. Level and milestone rewards
      // have no such exception.
      if (k != "Coin" && k != "Gem" && k != "Energy") check(kv, t["TaskID"]);
    }
}

TEST_F(ContentTest, LevelFurnitureHasThreePartsARowAndAnExistingSkin) {
  auto text = engine::Resources::LoadText("decoration_data");
  ASSERT_TRUE(text) << "no furniture table";
  // The rows sit one level down in this table, so it is parsed here and the inner list copied
  // before the parsed document goes away.
  Json rows = Json::parse(*text)["decorationsCollection"];
  std::map<int, Json> furniture;
  for (auto& r : rows) {
    const int id = r["id"];
    EXPECT_TRUE(furniture.emplace(id, r).second) << "two rows for furniture " << id;
    const Json& prices = r["skinPrices"];
    // Entry 0 stands for the unbuilt state, so at least one more entry is needed before there is
    // anything to build.
    ASSERT_GE(prices.size(), 2u) << id << " has no built look";
    EXPECT_EQ(prices[0], 0) << id << ": the unbuilt entry costs nothing";
    // The upper limit comes from the scene: a skin past kLookSkins could be priced but not drawn.
    EXPECT_LE(prices.size(), static_cast<size_t>(DecorationScene::kLookSkins)) << id << " has skins without a look";
    EXPECT_EQ(r["currencies"].size(), prices.size()) << id;
    for (auto& p : prices) EXPECT_GE(p.get<int>(), 0) << id;
  }
  std::set<int> placed;
  // What the hub really places. Each piece needs a row, but a row without a place is an error only
  // if a level builds it.
  for (const auto& p : DecorationScene::Layout()) {
    EXPECT_TRUE(placed.insert(p.id).second) << "furniture " << p.id << " stands twice";
    EXPECT_TRUE(furniture.count(p.id)) << "furniture " << p.id << " stands in the hub without a row";
    EXPECT_TRUE(p.size.x > 0 && p.size.y > 0) << p.id;
  }
  std::set<int> built;
  for (auto& l : Table("Level_Data")) {
    const std::string f = l["FunitureID"];
    auto parts = Parts(f);
    ASSERT_EQ(parts.size(), 3u) << "level " << l["Level"] << " furniture " << f;
    int restaurant = std::stoi(parts[0]), id = std::stoi(parts[1]), skin = std::stoi(parts[2]);
    EXPECT_GE(skin, 1) << f << " builds the furniture";
    // The hundreds of a furniture id are its restaurant. In "2_203_1" the id 203 gives 203 / 100 =
    // 2, which matches the first part.
    EXPECT_EQ(restaurant, id / 100) << f << " names the restaurant its furniture stands in";
    // Building again would lock the skins bought for it.
    EXPECT_TRUE(built.insert(id).second) << "level " << l["Level"] << " builds furniture " << id << " again";
    EXPECT_TRUE(placed.count(id)) << "level " << l["Level"] << " furniture " << id << " has no place in the hub";
    ASSERT_TRUE(furniture.count(id)) << "level " << l["Level"] << " furniture " << id << " has no decoration row";
    // The skin is an index into the prices. With two entries, 1 is the only skin that a level can
    // build.
    EXPECT_LT(skin, static_cast<int>(furniture[id]["skinPrices"].size())) << f;
  }
}

TEST_F(ContentTest, PanelTextsExistForLevelsDaysTasksAndRewards) {
  Json names = Table("locale/en");
  // Tests for the key before reading it. The && matters, since indexing a missing key would give a
  // null that can't be read as a string.
  auto has = [&](const std::string& key) {
    EXPECT_TRUE(names.contains(key) && !names[key].get<std::string>().empty()) << key;
  };
  for (const char* key : {"txt_player_level", "txt_milestone_title"}) {
    has(key);
    // The number is put in where "{0}" stands, so a text without it would show no level or day.
    EXPECT_NE(names[key].get<std::string>().find("{0}"), std::string::npos) << key;
  }
  for (auto& l : Table("Level_Data")) has("name_level_" + std::to_string(l["Level"].get<int>()));
  for (auto& m : Table("Milestones_Data")) has("name_day_" + std::to_string(m["ID"].get<int>()));
  for (auto& t : Table("task_data")) {
    has(t["TaskID"].get<std::string>() + "_title");
    // Currencies need a name as well, because the key is used as it stands: "Coin" looks for
    // "name_Coin".
    for (auto& kv : t["Rewards"]) has("name_" + kv["Key"].get<std::string>());
  }
}

// Each level's orders, and the daily orders from the level their kind opens at, want only
// items the first board can make again and again by then:
// drops of the recharging producers it holds (start board, earlier level, order and day
// rewards; two like producers merge into the next), and every merge up their chains.
TEST_F(ContentTest, EveryLevelsOrdersCanBeMadeOnTheFirstBoard) {
  std::map<int, Json> levels;
  for (auto& l : Table("Level_Data")) levels[l["Level"].get<int>()] = l;
  std::map<std::string, Json> tasks;
  for (auto& t : Table("task_data")) tasks[t["TaskID"].get<std::string>()] = t;
  Json milestones = Table("Milestones_Data");

  std::map<std::string, int> held;  // items the player holds, by id
  for (auto& rec : Table("First_Board_Data")) held[rec["ID"].get<std::string>()] += 1;
  // Keys without an item row, such as the currencies, are skipped. They can't be held on the board
  // and produce nothing.
  auto receive = [&](const Json& rewards) {
    for (auto& kv : rewards)
      if (Has(kv["Key"])) held[kv["Key"].get<std::string>()] += ToInt(kv["Value"]);
  };
  std::map<int, std::vector<Json>> dailyOpens;  // daily orders by the level their kind opens at
  for (auto& row : Table("DailyTask")) dailyOpens[row["LevelUnlock"].get<int>()].push_back(row["GameTask"]);
  // Each milestone pays once. Without this set a passed day would be added again on every later
  // level.
  std::set<int> paidDays;
  for (int level = 1; level <= kLastLevel; ++level) {
    ASSERT_TRUE(levels.count(level)) << level;
    for (auto& m : milestones) {  // days claimable at this level
      bool passed = true;
      // A day is claimable once all the levels it asks for lie below the current one, so a day
      // that asks for 3 pays from level 4 on.
      for (auto& r : m["LevelRequire"]) passed &= r.get<int>() < level;
      if (passed && paidDays.insert(m["ID"].get<int>()).second) receive(m["Rewards"]);
    }
    // Producers that recharge or refill, merged pairwise where two are held.
    std::map<std::string, int> producers = held;
    // Repeats until a full pass finds no pair. Inserting into a std::map keeps the iterators and
    // references valid, but a new id that sorts before the current one is not reached in this
    // pass, so another one is needed.
    for (bool merged = true; merged;) {
      merged = false;
      for (auto& [id, n] : producers) {
        if (n < 2 || !Has(id)) continue;
        std::string next = rows[id]["MergeID"];
        if (next == "0" || !Has(next)) continue;
        // Five of a kind give two of the next and leave one. Four give two, which the same or the
        // next pass merges into one of the level above.
        producers[next] += n / 2;
        n %= 2;
        merged = true;
      }
    }
    std::set<std::string> makeable;
    for (auto& [id, n] : producers) {
      if (n <= 0 || !Has(id)) continue;
      int type = rows[id]["ItemType"];
      if (type != 2 && type != 3) continue;  // type 5 drops arrive in cobwebs
      for (auto& drop : rows[id]["DropItem"]) {
        // Climbs from a drop through its merges and adds each step. It stops at "0", which has no
        // row, or at an id that is already in the set, since the rest of that chain was added
        // along with it.
        for (std::string up = drop["Key"]; Has(up) && makeable.insert(up).second;) up = rows[up]["MergeID"];
      }
    }
    for (auto& id : levels[level]["TaskRequire"]) {
      auto& t = tasks[id.get<std::string>()];
      for (auto& kv : t["CompleteCondition"])
        EXPECT_TRUE(makeable.count(kv["Key"])) << "level " << level << " order " << id << " wants " << kv["Key"];
    }
    for (auto& t : dailyOpens[level])
      for (auto& kv : t["CompleteCondition"])
        EXPECT_TRUE(makeable.count(kv["Key"])) << "daily order " << t["TaskID"] << " opens at level " << level
                                               << " and wants " << kv["Key"];
    // Rewards are added after the checks, so an order can't count on what it or its own level
    // pays. They count from the next level on.
    for (auto& id : levels[level]["TaskRequire"]) receive(tasks[id.get<std::string>()]["Rewards"]);
    receive(levels[level]["Rewards"]);
  }
}

TEST_F(ContentTest, TaskLevelConditionsCanBeMetInsideTheirLevel) {
  // Tells which level a task belongs to. Tasks that no level asks for are not in this map.
  std::map<std::string, int> levelOf;
  for (auto& l : Table("Level_Data"))
    for (auto& id : l["TaskRequire"]) levelOf[id] = l["Level"].get<int>();
  for (auto& t : Table("task_data")) {
    int type = t["TaskType"];
    if (type != 4 && type != 5) continue;
    std::string id = t["TaskID"];
    // Has to stop here, since indexing the map with an unknown id would add it with level 0.
    ASSERT_TRUE(levelOf.count(id)) << id;
    for (auto& kv : t["UnlockRequirements"]) {
      if (kv["Key"] == "2") {
        // Under key "2" the value is a level. The task's own level is still allowed, as the player
        // has reached it when the task is asked for.
        EXPECT_LE(ToInt(kv["Value"]), levelOf[id]) << id << " would wait for a level it blocks";
      } else if (kv["Key"] == "1") {
        // Under key "1" the value is the id of a task that has to come first. It may belong to the
        // same level but not to a later one.
        std::string before = kv["Value"];
        ASSERT_TRUE(levelOf.count(before)) << id << " waits for " << before;
        EXPECT_LE(levelOf[before], levelOf[id]) << id << " waits for a later level's task";
      }
    }
  }
}

// The level content is written by scripts/gen_content.py; the committed files are its output.
TEST_F(ContentTest, CommittedContentIsTheGeneratorsOutput) {
  const std::string script = HeadlessWorld::DataDir() + "/../scripts/gen_content.py";
  ASSERT_TRUE(std::filesystem::exists(script)) << script;
  // The quotes keep a path with spaces in one piece. The test needs python3 on the path, and an
  // exit status other than 0 fails it.
  const std::string cmd = "python3 '" + script + "' --check";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run python3 scripts/gen_content.py and commit its output";
}

// The shop's item section draws, at every player level, one ad row, gem rows and three coin
// rows of distinct types; the item-chain panel sells rows at their own price.
TEST_F(ContentTest, ShopItemsCoverEveryLevelWithKnownPricedItems) {
  Json table = Table("Shop_Item_Config");
  ASSERT_FALSE(table.empty());
  std::set<std::string> ids;
  for (auto& r : table) {
    std::string id = r["ID"];
    EXPECT_TRUE(ids.insert(id).second) << "two shop rows for " << id;
    ASSERT_TRUE(Has(id)) << "shop row for a missing id " << id;
    EXPECT_EQ(r["Type_ID"].get<int>(), rows[id]["ItemTypeID"].get<int>()) << id;
    EXPECT_GE(r["LevelThreshold"].get<int>(), 1) << id;
    EXPECT_GE(r["Limit"].get<int>(), 1) << id;
    // Remembers whether the row has any price. A row without one is still useful if it is offered
    // for an ad.
    bool priced = false;
    for (auto& c : r["Cost"]) {
      std::string k = c["Key"];
      EXPECT_TRUE(k == "Gem" || k == "Coin") << id << " costs " << k;
      EXPECT_GT(ToInt(c["Value"]), 0) << id << " " << k;
      priced = true;
    }
    EXPECT_TRUE(priced || r["Ads"] == 1) << id << " can be offered nowhere";
  }
  // The levels checked reach at least 168, and further if the level table does.
  int top = 168;
  for (auto& l : Table("Level_Data")) top = std::max(top, l["Level"].get<int>());
  for (int level = 1; level <= top; ++level) {
    int ads = 0, gems = 0;
    std::set<int> coinTypes;
    for (auto& r : table) {
      // A row stays on offer from its threshold upwards, so the low levels have the fewest rows
      // and are where a gap is most likely.
      if (r["LevelThreshold"].get<int>() > level) continue;
      ads += r["Ads"] == 1;
      for (auto& c : r["Cost"]) {
        // Gem rows are counted one by one, while coin rows count by type: two coin rows of the
        // same type are one, because the section wants three different ones. A row with both
        // prices counts for both.
        if (c["Key"] == "Gem") ++gems;
        if (c["Key"] == "Coin") coinTypes.insert(r["Type_ID"].get<int>());
      }
    }
    EXPECT_GE(ads, 1) << "no ad row at level " << level;
    EXPECT_GE(gems, 1) << "no gem row at level " << level;
    EXPECT_GE(coinTypes.size(), 3u) << "fewer than three coin types at level " << level;
  }
}

// Every text the discovery popup and the item-chain panel show has its English text.
TEST_F(ContentTest, DiscoveriesAndConsumablesHaveTheirTexts) {
  Json names = Table("locale/en");
  // Each discovery needs its own "Info_" text, with the full id in the key.
  for (auto& id : Table("DiscoveryList")) {
    std::string key = "Info_" + id.get<std::string>();
    EXPECT_TRUE(names.contains(key) && !names[key].get<std::string>().empty()) << key;
  }
  for (auto& [id, row] : rows) {
    if (row["ItemType"] != 4) continue;
    // Consumables also need a "des_" text. Other types are skipped above and are not checked for
    // one.
    EXPECT_TRUE(names.contains("des_" + id) && !names["des_" + id].get<std::string>().empty()) << id;
  }
}

TEST_F(ContentTest, TutorialItemsAndOrdersHaveRows) {
  // Item ids the tutorials and their funnel steps wait for, point at or introduce.
  for (const char* id : {"1_1_2", "1_2_4", "1_2_5", "4_1_1", "4_2_4", "4_2_6", "5_1_6", "23_6_1", "107_6_1", "207_7_1",
                         "204_4_3", "209_4_1", "209_4_5", "202_4_5", "206_4_4", "901_10_1", "2001_4_1", "101_1_1",
                         "101_1_2", "21_2_1", "27_4_1"}) {
    EXPECT_TRUE(Has(id)) << id;
  }
  // The producers that the tutorials tap drop what the tutorials count.
  EXPECT_EQ(rows["21_2_1"]["DropItem"][0]["Key"], "101_1_1");
  std::set<std::string> tasks;
  for (auto& t : Table("task_data")) tasks.insert(t["TaskID"].get<std::string>());
  for (const char* id : {"1_1_1", "0_1_1", "0_1_9", "0_1_13", "0_2_1", "1_4_1"}) EXPECT_TRUE(tasks.count(id)) << id;
  // The first order wants what the first two merges make.
  for (auto& t : Table("task_data"))
    if (t["TaskID"] == "1_1_1") {
      // Two 101_1_1 make a 101_1_2, and two of those make the 101_1_3 that the order asks for.
      EXPECT_EQ(t["CompleteCondition"][0]["Key"], "101_1_3");
    }
}

// The tutorial chains reach a new player through the shipped content: the place each item
// first enters a game is a board, a reward (which goes to the queue) or a drop.
TEST_F(ContentTest, TutorialItemsArePlacedByShippedContent) {
  // Three sources are kept apart, because some tutorials need an item to come from a drop and not
  // merely from anywhere.
  std::set<std::string> boards, rewards, drops;
  for (const char* t : {"First_Board_Data", "First_Board_Data1"})
    for (auto& r : Table(t)) boards.insert(r["ID"].get<std::string>());
  auto addRewards = [&](const Json& list) {
    for (auto& kv : list) rewards.insert(kv["Key"].get<std::string>());
  };
  for (auto& l : Table("Level_Data")) addRewards(l["Rewards"]);
  for (auto& t : Table("task_data")) addRewards(t["Rewards"]);
  for (auto& m : Table("Milestones_Data")) addRewards(m["Rewards"]);
  for (auto& d : Table("DailyTask")) addRewards(d["GameTask"]["Rewards"]);
  for (auto& [id, row] : rows) {
    for (const char* list : {"DropItem", "SubTypeDrop"})
      for (auto& kv : row[list]) drops.insert(kv["Key"].get<std::string>());
  }
  // The scripted first drops count as drops too, beside the lists in the item rows.
  for (auto& f : Table("First_Drops_Data"))
    for (auto& id : f["DropIDs"]) drops.insert(id.get<std::string>());
  auto placed = [&](const std::string& id) { return boards.count(id) || rewards.count(id) || drops.count(id); };
  for (const char* id : {"1_1_1", "1_1_2", "1_2_4", "4_1_1", "4_1_2", "4_2_4", "5_1_1", "23_6_1", "27_4_1", "107_6_1",
                         "207_7_1"}) {
    EXPECT_TRUE(placed(id)) << id << " never enters a game";
  }
  // These two tutorials start on a producer's drop, so a producer or chest must drop them.
  for (const char* id : {"23_6_1", "27_4_1"}) EXPECT_TRUE(drops.count(id)) << id;

  // Level rewards in the order the queue hands them out on the way up.
  auto itemRewardsOf = [&](int level) {
    std::vector<std::string> items;
    for (auto& l : Table("Level_Data"))
      if (l["Level"] == level)
        for (auto& kv : l["Rewards"]) {
          const std::string id = kv["Key"];
          const int type = Has(id) ? rows[id]["ItemTypeID"].get<int>() : 0;
          if (type != 202 && type != 204 && type != 206) items.push_back(id);
        }
    return items;
  };
  // Level 2 opens with the queue tutorial: egg, then butter (its funnel steps), then the fridge
  // that the tutorial taps and the hint loop points at.
  const auto first = itemRewardsOf(1);
  // The three entries are read by index below, so a shorter list must end the test here.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], "4_1_1");
  EXPECT_EQ(first[1], "1_1_2");
  EXPECT_EQ(first[2], "1_2_4");
  // The recharge tutorial needs a hen house from level 4 on.
  const auto third = itemRewardsOf(3);
  EXPECT_NE(std::find(third.begin(), third.end(), "4_2_4"), third.end());
  // The fridge's first two drops are the milk the tutorial counts and then merges.
  bool milk = false;
  for (auto& f : Table("First_Drops_Data"))
    if (f["ItemIDRoots"] == "1_2") {
      ASSERT_GE(f["DropIDs"].size(), 2u);
      milk = f["DropIDs"][0] == "1_1_1" && f["DropIDs"][1] == "1_1_1";
    }
  EXPECT_TRUE(milk);
  // The two drops must also merge into the 1_1_2 that the tutorial goes on with.
  EXPECT_EQ(rows["1_1_1"]["MergeID"], "1_1_2");
}

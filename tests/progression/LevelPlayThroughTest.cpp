// The whole game's levels played through the task and level rules, from a new game to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "foundation/TryInstance.h"
#include "platform/Analytics.h"
#include "progression/DecorationDataController.h"
#include "progression/MainMenuState.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

constexpr int kLastLevel = 168;

// Tutorials every player meets while playing the given level, and the level.
struct MetTutorial {
  const char* id;
  int level;
};
constexpr MetTutorial kMetBelowLevel[] = {
    {"10000000", 1}, {"3_1_3", 1}, {"Story_2", 1}, {"11100000", 2}, {"0_1_1_1", 2},
    {"GetItemFromInventoryTutorial", 3}, {"TutShowOrderInfo", 3}, {"13000000", 3}, {"207_7_1", 3},
    {"12000000", 4}, {"tutorialRecharge", 4}, {"23_6_1", 4}, {"27_4_1", 4}, {"15000000", 5}, {"ShopTutorial", 5},
    {"17000000", 6}, {"107_6_1", 6}, {"DailyTutorial", 7}, {"tut_dailyTask_2", 7},
};

class LevelPlayThrough : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  DecorationDataController* deco = nullptr;
  MainMenuState* hub = nullptr;

  // Boots the game into the hub with a new game.
  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    SceneArrivals arrivals;
    arrivals.Listen();
    for (int i = 0; i < 60 * 15 && arrivals.count == 0; ++i) hw.Step(1);
    arrivals.Stop();
    ASSERT_EQ(arrivals.count, 1);
    hw.Step(30);  // the arrival chain of the first visit
    dc = TryInstance<DataController>();
    deco = TryInstance<DecorationDataController>();
    auto* go = world().FindByPath("DecorationScene/MainCanvas/MainMenuState");
    ASSERT_TRUE(dc && deco && go);
    hub = go->GetComponent<MainMenuState>();
    ASSERT_NE(hub, nullptr);
  }

  // Puts one item with status NONE on a free cell of the first board.
  void Place(const std::string& id) {
    auto& board = dc->GetGameData()->IIDOnBoard;
    std::set<int> used;
    for (auto& rec : board) used.insert(rec->Point.X * 7 + rec->Point.Y);
    for (int cell = 0; cell < 63; ++cell)
      if (!used.count(cell)) {
        board.push_back(std::make_shared<IngameItemData>(id, ::Point(cell)));
        return;
      }
    FAIL() << "the board is full";
  }

  // Serves an order as the order card does: the wanted items leave the boards, the task is done.
  void Serve(const GameTask& task) {
    for (auto& kv : task.CompleteCondition)
      for (int i = 0; i < kv.GetValueToInt(); ++i) Place(kv.Key);
    EXPECT_TRUE(dc->IsCompleteTask(task.TaskID)) << task.TaskID;
    if (!task.CompleteCondition.empty()) {
      EXPECT_TRUE(dc->CheckTaskCanDone(task)) << task.TaskID;
    }
    for (auto& kv : task.CompleteCondition)
      for (int i = 0; i < kv.GetValueToInt(); ++i) {
        auto rec = dc->GetRandomIngameItemData(kv.Key);
        ASSERT_NE(rec, nullptr) << task.TaskID << " " << kv.Key;
        dc->RemoveIngameItemData(rec);
      }
    dc->OnFinishTask(task);
  }

  // The hub's level completion; true when it raised the level.
  bool Complete() {
    bool done = false, raised = false;
    hub->CheckFinishAllTask([&](bool r) {
      done = true;
      raised = r;
    });
    for (int i = 0; i < 60 && !done; ++i) hw.Step(1, 0.1);
    EXPECT_TRUE(done) << "the level completion did not finish";
    return raised;
  }

  static int FurnitureOf(const PlayerLevelData& row) {
    int id = 0, skin = 0;
    bool hasSkin = false;
    DecorationDataController::ParseFunitureID(row.FunitureID, id, skin, hasSkin);
    return id;
  }

  std::shared_ptr<GameData> ReadSave() {
    dc->FlushSaves();  // the worker's write on disk
    std::ifstream in(dc->dataPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return SaveFile::Decode(text.str(), dc->KEY);
  }

  // A copy of the save at a chosen level, for looking at it in a window. This play-through
  // never opens the board, so the tutorials a player meets on the way there are marked done
  // first: a tester who starts at that level is not led through the first steps again.
  // With PLUMVALE_KEEP_SERVED_LEVEL in place of PLUMVALE_KEEP_SAVE_LEVEL, the save is the one
  // of that level with every order served, before the arrival that raises it.
  void KeepSaveAt(int level, const char* levelVariable = "PLUMVALE_KEEP_SAVE_LEVEL") {
    const char* dir = std::getenv("PLUMVALE_KEEP_SAVE_DIR");
    const char* at = std::getenv(levelVariable);
    if (!dir || !at || std::atoi(at) != level) return;
    dc->SaveData(false);
    for (const auto& t : kMetBelowLevel)
      if (t.level < level) dc->AddDoneTutorial(t.id);
    std::filesystem::create_directories(dir);
    for (auto& f : std::filesystem::directory_iterator(hw.PersistentDir()))
      if (f.is_regular_file())
        std::filesystem::copy_file(f.path(), std::filesystem::path(dir) / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(LevelPlayThrough, EveryLevelIsServedRaisedAndBuildsItsFurniture) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_EQ(dc->Level(), 1);
  std::vector<int> built;  // furniture of the levels done so far
  for (int level = 1; level <= kLastLevel; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(dc->Level(), level);
    auto row = dc->GetPlayerLevelData(level);
    ASSERT_NE(row, nullptr);
    const int furniture = FurnitureOf(*row);
    ASSERT_NE(deco->GetDecorationState(furniture), nullptr) << furniture;
    EXPECT_EQ(deco->GetDecorationState(furniture)->Skin(), 0) << "furniture " << furniture << " built too early";

    // Every order of the level is open from its start.
    for (const auto& id : row->TaskRequire) {
      auto task = dc->GetCurrentTaskData(id);
      ASSERT_NE(task, nullptr) << id << " is not open";
    }
    if (level % 20 == 1) {  // now and then: an arrival with open orders raises nothing
      EXPECT_FALSE(Complete()) << "an open level is not raised";
      EXPECT_EQ(dc->Level(), level);
    }
    for (const auto& id : row->TaskRequire) {
      auto task = dc->GetCurrentTaskData(id);
      ASSERT_NE(task, nullptr) << id;
      ASSERT_NO_FATAL_FAILURE(Serve(*task));
      EXPECT_TRUE(dc->IsDoneTask(id));
    }
    EXPECT_TRUE(dc->GetGameData()->CurrentTasks.empty());

    KeepSaveAt(level, "PLUMVALE_KEEP_SERVED_LEVEL");
    // The arrival raises the level and builds the level's furniture, saved with it.
    EXPECT_TRUE(Complete());
    ASSERT_EQ(dc->Level(), level + 1);
    built.push_back(furniture);
    auto saved = ReadSave();
    ASSERT_NE(saved, nullptr) << "the save does not read back";
    EXPECT_EQ(saved->Level, level + 1);
    for (int id : built) {
      EXPECT_GE(deco->GetDecorationState(id)->Skin(), 1) << "furniture " << id << " is not built";
      bool savedBuilt = false;
      for (auto& st : saved->decorationStates) savedBuilt |= st.id == id && st.Skin() >= 1;
      EXPECT_TRUE(savedBuilt) << "furniture " << id << " is not built in the save";
    }
    KeepSaveAt(level + 1);
  }
  // The end: no level row, nothing more to raise.
  EXPECT_EQ(dc->Level(), kLastLevel + 1);
  EXPECT_EQ(dc->GetPlayerLevelData(kLastLevel + 1), nullptr);
  EXPECT_TRUE(dc->GetGameData()->CurrentTasks.empty());
  EXPECT_FALSE(Complete());
  EXPECT_EQ(dc->Level(), kLastLevel + 1);
  EXPECT_EQ(std::set<int>(built.begin(), built.end()).size(), built.size()) << "a furniture was built twice";
}

// Each level completion reports the day of the new level and of the finished one, and the
// completions into levels 7, 8 and 9 send their attribution events, once each.
TEST_F(LevelPlayThrough, LevelCompletionsReportTheirDaysAndTheAttributionLevels) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  const int days = engine::Prefs::GetInt("days_playedcount", 0);
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto row = dc->GetPlayerLevelData(level);
    ASSERT_NE(row, nullptr);
    for (const auto& id : row->TaskRequire) {
      auto task = dc->GetCurrentTaskData(id);
      ASSERT_NE(task, nullptr) << id;
      ASSERT_NO_FATAL_FAILURE(Serve(*task));
    }
    ASSERT_TRUE(Complete());
  }
  std::vector<std::string> starts, ends;
  for (auto& e : AnalyticsEventsNamed("level_start_day")) starts.push_back(e["params"]["Level_Day"]);
  for (auto& e : AnalyticsEventsNamed("level_end_day")) ends.push_back(e["params"]["Level_Day"]);
  std::vector<std::string> wantStarts{"1_" + std::to_string(days)}, wantEnds;
  for (int level = 1; level <= 9; ++level) {
    wantStarts.push_back(std::to_string(level + 1) + "_" + std::to_string(days));
    wantEnds.push_back(std::to_string(level) + "_" + std::to_string(days));
  }
  EXPECT_EQ(starts, wantStarts);
  EXPECT_EQ(ends, wantEnds);
  std::vector<std::string> tokens;
  for (auto& e : ReadAnalyticsLog(platform::Attribution::FilePath())) tokens.push_back(e["token"]);
  for (int level : {7, 8, 9}) {
    const std::string token = engine::Settings::GetString("attribution_token_level_" + std::to_string(level));
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), token), 1) << level;
  }
}

}  // namespace

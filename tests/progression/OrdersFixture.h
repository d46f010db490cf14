#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/DailytaskUIController.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/OrderTemplates.h"
#include "shell/DisplayItem.h"
#include "shell/UIController.h"
#include "tests/board/MergeBoardFixture.h"

// The merge board with the order strip above it, the interface controller that pays order
// rewards, and order tables of the test's own.
class OrdersTest : public MergeBoardTest {
 protected:
  NewTaskUIController* strip = nullptr;
  UIController* ui = nullptr;

  void SetUp() override {
    MergeBoardTest::SetUp();
    DailyTasksManager::ListDailyGameTask.clear();
    DailyTasksManager::ListItemTaskRequired.clear();
    DailyMissionsController::LoadDatas();
    GamePlayController::instance = board;
    dc->GetPlayerLevelData(1);  // reads the level table before rows of our own are added
    dc->GetGameTaskData("none");
    auto* canvas = world().CreateObject("Canvas");
    strip = OrderTemplates::BuildStrip(canvas);
    ui = canvas->AddComponent<UIController>();
    board->NewTaskUIController = strip;
    hw.Step(1);
  }
  void TearDown() override {
    DailyTasksManager::ListDailyGameTask.clear();
    DailyTasksManager::ListItemTaskRequired.clear();
    MergeBoardTest::TearDown();
  }

  static std::vector<KeyValue> KVs(std::initializer_list<std::pair<const char*, int>> list) {
    std::vector<KeyValue> out;
    for (auto& [k, v] : list) out.emplace_back(k, std::to_string(v));
    return out;
  }
  static GameTask Task(const std::string& id, std::vector<KeyValue> wants, std::vector<KeyValue> pays = {},
                       int boardConfig = -1) {
    GameTask t;
    t.TaskID = id;
    t.TaskType = 1;
    t.CompleteCondition = std::move(wants);
    t.Rewards = std::move(pays);
    t.BoardConfig = boardConfig;
    return t;
  }
  // Makes the tasks the level's current main tasks (and the level's task list).
  void SetMainTasks(const std::vector<GameTask>& tasks) {
    PlayerLevelData level;
    level.Level = g->Level;
    for (const auto& t : tasks) {
      dc->ListGameTasks.push_back(std::make_shared<const GameTask>(t));
      level.TaskRequire.push_back(t.TaskID);
      g->CurrentTasks.push_back(t.TaskID);
    }
    // Ahead of the shipped row of the same level: the first row of a level wins.
    dc->PlayerLevelDatas.insert(dc->PlayerLevelDatas.begin(), std::make_shared<const PlayerLevelData>(level));
    dc->ReSetListGameCurrentTasks();
    DailyTasksManager::SetUpListItemTaskRequiredType();
  }
  static std::shared_ptr<const DailyGameTask> Daily(const std::string& id, int kind, int step,
                                                    std::vector<KeyValue> wants, std::vector<KeyValue> pays = {},
                                                    int timeLimit = 600, int levelUnlock = 1) {
    auto row = std::make_shared<DailyGameTask>();
    row->GameTask = Task(id, std::move(wants), std::move(pays));
    row->ItemType = kind;
    row->SetNo = step;
    row->TimeLimit = timeLimit;
    row->LevelUnlock = levelUnlock;
    return row;
  }
  void SetDailyTable(std::vector<std::shared_ptr<const DailyGameTask>> rows) {
    DailyTasksManager::ListDailyGameTask = std::move(rows);
  }
  // A current daily order drawn `age` seconds ago.
  void AddDailyEntry(const std::string& id, double age = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", Now() - age);
    g->ListCurrentDailyTasks.emplace_back(id, buf);
  }
  std::vector<std::string> DailyIds() const {
    std::vector<std::string> out;
    for (const auto& kv : g->ListCurrentDailyTasks) out.push_back(kv.Key);
    return out;
  }

  // Plain records on the board that is not shown.
  void PutOther(const std::string& id, int x, int y, ITEM_STATUS status = ITEM_STATUS::NONE) {
    auto rec = std::make_shared<IngameItemData>(id, Point(x, y));
    rec->ITEM_STATUS = status;
    g->IIDOnBoard1.push_back(rec);
  }
  int OnBoard(const std::string& id, const IngameItemList& list) const {
    int n = 0;
    for (const auto& r : list)
      if (r && r->ID == id) ++n;
    return n;
  }

  NewTaskUIItemController* Card(const std::string& id) { return strip->GetNewTaskUIItemController(id); }
  void Build() {
    strip->SetUpData();
    hw.Step(1);
  }
  // Taps the serve button and lets the serve run.
  void Serve(NewTaskUIItemController* card) {
    ASSERT_NE(card, nullptr);
    card->OnBtnFinishClick();
    hw.Advance(0.3);
  }
  bool Ticked(NewTaskUIItemController* card, size_t cell) {
    DisplayItem* d = card->TaskRequireItems[cell].Get();
    return d && d->SubObject && d->SubObject->ActiveSelf();
  }
  bool ServeShown(NewTaskUIItemController* card) { return card->BtnFinish && card->BtnFinish->ActiveSelf(); }
  // Whether a save was written (the worker's writes waited for).
  bool SaveWritten() const {
    if (DataController::HasInstance()) DataController::Instance()->FlushSaves();
    return std::filesystem::exists(std::filesystem::path(hw.PersistentDir()) / "data.dat");
  }
};

/*
 * Checks when a task counts as complete, what finishing one changes, and which board items are
 * counted, picked or removed. SetUp empties the lists in Data() and the tables in dc, then a test
 * adds the rows it needs through Open and Level. The state lives in two places that have to agree:
 * task rows in dc's lists and task ids in Data(). IsCompleteTask asks by id and CheckTaskCanDone
 * by row, and their answers differ for a task without conditions.
 */
#include "tests/foundation/OwnerFixture.h"

namespace {

// Makes a new instance at each call. Some tests compare pointers, so two items with the same id
// still count as different ones.
IngameItemDataPtr On(const std::string& id, int x, int y, ITEM_STATUS status = ITEM_STATUS::NONE) {
  auto p = std::make_shared<IngameItemData>(id, Point(x, y));
  p->ITEM_STATUS = status;
  return p;
}

// Conditions are pairs of item id and needed count, both as text. The default type 1 ignores the
// unlock requirements.
GameTask Task(const std::string& id, std::vector<KeyValue> conditions, int type = 1,
              std::vector<KeyValue> unlock = {}) {
  GameTask t;
  t.TaskID = id;
  t.TaskType = type;
  t.CompleteCondition = std::move(conditions);
  t.UnlockRequirements = std::move(unlock);
  return t;
}

class TaskRules : public OwnerTest {
 protected:
  void SetUp() override {
    // Has to run before the clears, so that whatever the base set-up filled is gone when a test
    // starts.
    OwnerTest::SetUp();
    Data().IIDOnBoard.clear();
    Data().IIDOnBoard1.clear();
    Data().CurrentTasks.clear();
    Data().DoneTasks.clear();
    Data().CheckFADoneTasks.clear();
    dc->ListGameCurrentTasks.clear();
    dc->ListGameTasks.clear();
    dc->PlayerLevelDatas.clear();
  }
  // Makes the task a row of the table and an open task of the level.
  const GameTask& Open(GameTask t) {
    // Both lists share this one row, and the returned reference points into it. It stays valid
    // while a list holds the row, even when a later Open makes the lists grow.
    auto row = std::make_shared<const GameTask>(std::move(t));
    dc->ListGameTasks.push_back(row);
    dc->ListGameCurrentTasks.push_back(row);
    Data().CurrentTasks.push_back(row->TaskID);
    return *row;
  }
  // Adds the table row only; the player's own level is Data().Level, which a test sets apart from
  // this.
  void Level(int level, std::vector<std::string> tasks, int exp = 0) {
    PlayerLevelData row;
    row.Level = level;
    row.Exp = exp;
    row.TaskRequire = std::move(tasks);
    dc->PlayerLevelDatas.push_back(std::make_shared<const PlayerLevelData>(row));
  }
  bool InCheckFA(const std::string& id) {
    auto& l = Data().CheckFADoneTasks;
    return std::find(l.begin(), l.end(), id) != l.end();
  }
};

TEST_F(TaskRules, EntriesOfTheSameItemAddUpInBothTests) {
  // The two entries need 1 + 2 = 3 items together. With 2 on the board each entry alone would be
  // met, yet the task is not complete.
  const GameTask& t = Open(Task("1_1_1", {{"101_1_3", "1"}, {"101_1_3", "2"}}));
  struct Case {
    int items;
    bool ok;
  } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
  for (const auto& c : cases) {
    Data().IIDOnBoard.clear();
    for (int i = 0; i < c.items; ++i) Data().IIDOnBoard.push_back(On("101_1_3", 0, i));
    EXPECT_EQ(dc->CheckTaskCanDone(t), c.ok) << c.items;
    EXPECT_EQ(dc->IsCompleteTask("1_1_1"), c.ok) << c.items;
    // Looked at last, because asking is what updates the list: the id is in it exactly when the
    // answer was yes.
    EXPECT_EQ(InCheckFA("1_1_1"), c.ok) << c.items;
  }
}

TEST_F(TaskRules, OnlyPlainItemsOnEitherBoardCount) {
  const GameTask& t = Open(Task("1_1_2", {{"101_1_3", "2"}}));
  auto bubbled = On("101_1_3", 0, 0, ITEM_STATUS::DOUBLE_BUBBLE);
  Data().IIDOnBoard = {bubbled, On("101_1_3", 0, 1, ITEM_STATUS::COBWEBBED)};
  // Items in the inventory or the queue are not on a board and leave the count at 0.
  Data().IIDInInventory = {On("101_1_3", 999, 999)};
  Data().ListItemInQueue = {On("101_1_3", 999, 999)};
  EXPECT_EQ(dc->CountItem("101_1_3"), 0);
  Data().IIDOnBoard1 = {On("101_1_3", 4, 4)};  // the second board counts too
  EXPECT_EQ(dc->CountItem("101_1_3"), 1);
  EXPECT_FALSE(dc->IsCompleteTask("1_1_2"));
  // The board holds the same instance, so changing its status here is enough for the next count:
  // one on each board makes 2.
  bubbled->ITEM_STATUS = ITEM_STATUS::NONE;  // its bubble broke
  EXPECT_EQ(dc->CountItem("101_1_3"), 2);
  EXPECT_TRUE(dc->IsCompleteTask("1_1_2"));
  EXPECT_TRUE(dc->CheckTaskCanDone(t));
  // A later shortage takes the task out of the last-found-complete list.
  Data().IIDOnBoard1.clear();
  EXPECT_FALSE(dc->IsCompleteTask("1_1_2"));
  EXPECT_FALSE(InCheckFA("1_1_2"));
}

TEST_F(TaskRules, UnlockRequirementsOfTypeFourAndFive) {
  // Key "1" names a task that must be done and key "2" a least level; both have to hold. The
  // needed item is on the board from the start, so the requirements alone decide.
  Open(Task("2_1_1", {{"101_1_1", "1"}}, 4, {{"1", "1_9_9"}, {"2", "12"}}));
  Data().IIDOnBoard = {On("101_1_1", 0, 0)};
  Data().Level = 11;
  EXPECT_FALSE(dc->IsCompleteTask("2_1_1"));  // T not done, level 11
  Data().DoneTasks.push_back("1_9_9");
  EXPECT_FALSE(dc->IsCompleteTask("2_1_1"));  // level 11 < 12
  Data().Level = 12;
  EXPECT_TRUE(dc->IsCompleteTask("2_1_1"));
  // Other types ignore the requirements.
  Open(Task("2_1_2", {{"101_1_1", "1"}}, 1, {{"2", "50"}}));
  EXPECT_TRUE(dc->IsCompleteTask("2_1_2"));
}

TEST_F(TaskRules, CompletionAnswersForDoneUnknownAndConditionlessTasks) {
  // Without conditions IsCompleteTask says yes, but CheckTaskCanDone says no and the id is not
  // listed. Once the task is done IsCompleteTask says no: it means ready to finish, not finished.
  Open(Task("3_1_1", {}));
  EXPECT_TRUE(dc->IsCompleteTask("3_1_1"));
  EXPECT_FALSE(InCheckFA("3_1_1"));
  EXPECT_FALSE(dc->CheckTaskCanDone(*dc->ListGameCurrentTasks.back()));
  EXPECT_FALSE(dc->IsCompleteTask("no_such_task"));
  Data().DoneTasks.push_back("3_1_1");
  EXPECT_FALSE(dc->IsCompleteTask("3_1_1"));
}

TEST_F(TaskRules, FinishingTasksBringsInTheLevelsNextOnes) {
  // The rows go into the full table only; ReCheckGameTask has to open them from the level's own
  // list.
  for (const char* id : {"1_1_1", "1_1_2", "1_1_3"}) {
    auto row = std::make_shared<const GameTask>(Task(id, {{"101_1_1", "1"}}));
    dc->ListGameTasks.push_back(row);
  }
  Level(1, {"1_1_1", "1_1_2", "1_1_3"});
  dc->ReCheckGameTask();
  EXPECT_EQ(Data().CurrentTasks, (std::vector<std::string>{"1_1_1", "1_1_2", "1_1_3"}));
  ASSERT_EQ(dc->ListGameCurrentTasks.size(), 3u);
  // Entered by hand, so that its removal by OnFinishTask can be seen.
  Data().CheckFADoneTasks = {"1_1_2"};

  auto second = dc->ListGameCurrentTasks[1];
  dc->OnFinishTask(*second);
  EXPECT_TRUE(dc->IsDoneTask("1_1_2"));
  EXPECT_EQ(Data().CurrentTasks, (std::vector<std::string>{"1_1_1", "1_1_3"}));
  EXPECT_EQ(dc->ListGameCurrentTasks.size(), 2u);
  EXPECT_FALSE(InCheckFA("1_1_2"));
  EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 1.f / 3.f);
  EXPECT_TRUE(dc->CanPreLoadRanking());  // two left

  // Index 0 both times: finishing 1_1_1 takes it out of the list and moves 1_1_3 to the front.
  dc->OnFinishTask(*dc->ListGameCurrentTasks[0]);
  dc->OnFinishTask(*dc->ListGameCurrentTasks[0]);
  EXPECT_TRUE(Data().CurrentTasks.empty());  // the level-up brings the next ones
  EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 1.f);
}

TEST_F(TaskRules, LevelProgressAndLevelUp) {
  EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 0.f);  // no row
  EXPECT_FALSE(dc->CanLevelUp());
  EXPECT_FALSE(dc->CanPreLoadRanking());
  Level(1, {}, 20);
  EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 1.f);  // no tasks: complete, no division by zero
  // The level's Exp is 20 and the bound is inclusive: 19 is too little, 20 is enough.
  dc->SetEXP(19);
  EXPECT_FALSE(dc->CanLevelUp());
  dc->SetEXP(20);
  EXPECT_TRUE(dc->CanLevelUp());
  // Cleared first, so that level 1 does not have two rows. Four open tasks are too many for the
  // preload; with two done, two are left and it is allowed.
  dc->PlayerLevelDatas.clear();
  Level(1, {"a", "b", "c", "d"});
  EXPECT_FALSE(dc->CanPreLoadRanking());
  Data().DoneTasks = {"a", "b"};
  EXPECT_TRUE(dc->CanPreLoadRanking());
}

TEST_F(TaskRules, PickingAndRemovingBoardItems) {
  auto a0 = On("101_1_1", 0, 0), a1 = On("101_1_1", 1, 1), b0 = On("102_1_1", 2, 2),
       bubbled = On("101_1_1", 3, 3, ITEM_STATUS::DOUBLE_BUBBLE);
  Data().IIDOnBoard = {a0, bubbled, b0};
  Data().IIDOnBoard1 = {a1};
  // The pick is random, so each draw may give either plain item, but the bubbled one must not turn
  // up.
  for (int i = 0; i < 20; ++i) {
    auto p = dc->GetRandomIngameItemData("101_1_1");
    EXPECT_TRUE(p == a0 || p == a1);
  }
  EXPECT_EQ(dc->GetRandomIngameItemData("999_1_1"), nullptr);
  // Unlike the random pick, this list includes the bubbled item. The first board comes before the
  // second, and naming an id twice does not repeat its items.
  EXPECT_EQ(dc->GetAllItemsByItemID({"101_1_1", "102_1_1", "101_1_1"}), (IngameItemList{a0, bubbled, b0, a1}));
  dc->RemoveIngameItemData(a1);
  EXPECT_TRUE(Data().IIDOnBoard1.empty());
  // Removal goes by instance: a0 has the same id and stays, which leaves one possible pick.
  dc->RemoveIngameItemData(bubbled);
  EXPECT_EQ(Data().IIDOnBoard, (IngameItemList{a0, b0}));
  EXPECT_EQ(dc->GetRandomIngameItemData("101_1_1"), a0);
}

TEST_F(TaskRules, ItemListsAndUnlockLevels) {
  Open(Task("4_1_1", {{"101_1_5", "1"}}));
  Open(Task("4_1_2", {}));
  EXPECT_TRUE(dc->TaskConditionContainItem("101_1_5"));
  EXPECT_FALSE(dc->TaskConditionContainItem("101_1_4"));
  // The first "101" entry wins, giving 5 and not 7. A value that is no number and an absent key
  // both give 0.
  Data().CurrentUnlockItemLevel = {{"101", "5"}, {"102", "x"}, {"101", "7"}};
  EXPECT_EQ(dc->GetCurrentUnlockItemLevel(101), 5);
  EXPECT_EQ(dc->GetCurrentUnlockItemLevel(102), 0);
  EXPECT_EQ(dc->GetCurrentUnlockItemLevel(103), 0);
  dc->AddGameDataCurrentTask("9_9_9");
  EXPECT_EQ(Data().CurrentTasks.back(), "9_9_9");
  dc->RemoveCheckFADoneTasks("absent");  // nothing to remove
}

}  // namespace

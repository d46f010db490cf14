/*
 * Runs the item and task validators over the shipped tables and over small hand-made ones, and
 * compares the lines they log. Findings arrive through the log, so a LogTap listens while the
 * checks run. With the shipped tables both validators sit on one object and work as the world
 * steps; the broken tables are loaded by hand, the item check goes first and the task check then
 * looks up its ids in the same rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/CheckValidItemdatabase.h"
#include "devtools/CheckValidTask.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Collects the error and information lines written while it lives.
struct LogTap {
  std::vector<std::string> errors, infos;
  // Identifies the listener, so the destructor can take out this one alone.
  int id;
  LogTap() {
    id = engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) {
      if (l == engine::LogLevel::Error) errors.push_back(m);
      if (l == engine::LogLevel::Info) infos.push_back(m);
    });
  }
  // The listener holds a pointer to this object; left registered, it would write into a destroyed
  // one at the next log line.
  ~LogTap() { engine::Log::RemoveListener(id); }
  bool Has(const std::vector<std::string>& lines, const std::string& s) const {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
  }
};

class ValidatorsTest : public HeadlessTest {
 protected:
  CheckValidItemdatabase* items = nullptr;
  CheckValidTask* tasks = nullptr;
  void Make() {
    auto* go = world().CreateObject("Validators");
    tasks = go->AddComponent<CheckValidTask>();
    items = go->AddComponent<CheckValidItemdatabase>();
  }
};

TEST_F(ValidatorsTest, TheShippedTablesPass) {
  // Listening starts before the validators exist, so nothing they log from their creation on is
  // missed.
  LogTap tap;
  Make();
  hw.Step(2);
  // The message is built only when the check fails, so front() is not reached with an empty list.
  EXPECT_TRUE(tap.errors.empty()) << tap.errors.size() << " errors, first: " << tap.errors.front();
  EXPECT_TRUE(tap.Has(tap.infos, "Passs Check ItemDataBase"));
  // The space at the end is part of the line, because Has compares whole lines.
  EXPECT_TRUE(tap.Has(tap.infos, "Pass CheckValidTask "));
  EXPECT_TRUE(tap.Has(tap.infos, "Pass CheckValidTask DailyTask"));
  EXPECT_GT(tasks->ListGameTasks.size(), 100u);
  EXPECT_FALSE(tasks->ListDailyGameTask.empty());
}

TEST_F(ValidatorsTest, BrokenTablesAreReportedLineByLine) {
  // Rows that must pass. A MergeID of "0" or "" means no link, and the last-drop id 999_999_999 is
  // accepted although no row has it. The drop weights add up to 60 + 40 = 100, and both dropped
  // items also have a point entry.
  const std::string goodRows =
      R"({"ID":"1_1_1","MergeID":"1_1_2"},{"ID":"1_1_2","MergeID":"0","DropItemLastID":"999_999_999"},)"
      R"({"ID":"2_2_1","MergeID":"","DropItem":[{"Key":"1_1_1","Value":"60"},{"Key":"1_1_2","Value":"40"}],)"
      R"("DropItemPoint":[{"Key":"1_1_1","Value":"1"},{"Key":"1_1_2","Value":"1"}]})";
  // Coin and Gem are accepted as rewards without being item rows; 1_1_1 has to be one.
  const std::string goodTasks = R"([{"TaskID":"0_1_1","CompleteCondition":[{"Key":"1_1_2","Value":"1"}],)"
                                R"("Rewards":[{"Key":"Coin","Value":"5"},{"Key":"Gem","Value":"1"},{"Key":"1_1_1","Value":"1"}]}])";
  const std::string goodDaily = R"([{"GameTask":{"TaskID":"d1","CompleteCondition":[{"Key":"1_1_1","Value":"2"}],)"
                                R"("Rewards":[{"Key":"Coin","Value":"10"}]}}])";
  struct Case {
    const char* what;
    std::string extraRow;  // appended to the item rows
    std::string tasks, daily;
    std::vector<std::string> expected;  // error lines, in any order; empty: none
  };
  // Each case adds a faulty row or swaps one task table, leaving the rest clean. The drop weights
  // 59 + 40 give 99 and are reported, while the auto drop's single weight of 1 is not, so the sum
  // of 100 is not asked of it. A missing list is an error, but the empty CompleteCondition of d8
  // is accepted.
  const Case cases[] = {
      {"a clean table", "", goodTasks, goodDaily, {}},
      {"a merge link to a missing id", R"(,{"ID":"3_1_1","MergeID":"3_1_2"})", goodTasks, goodDaily,
       {"MergeID Invalid ItemID 3_1_2"}},
      {"drop weights adding up to 99",
       R"(,{"ID":"2_2_2","DropItem":[{"Key":"1_1_1","Value":"59"},{"Key":"1_1_2","Value":"40"}],)"
       R"("DropItemPoint":[{"Key":"1_1_1","Value":"1"},{"Key":"1_1_2","Value":"1"}]})",
       goodTasks, goodDaily, {"Invalid 2_2_2 DropItemPoint Total"}},
      {"a drop missing from its points and a point to a missing id",
       R"(,{"ID":"2_2_3","DropItem":[{"Key":"1_1_1","Value":"100"}],"DropItemPoint":[{"Key":"7_7_7","Value":"1"}]})",
       goodTasks, goodDaily, {"Invalid 2_2_3 DropItemPoint NOT CONTAIN ItemID 1_1_1", "DropItemPoint Invalid ItemID 7_7_7"}},
      {"drops without points", R"(,{"ID":"2_2_4","DropItem":[{"Key":"1_1_1","Value":"100"}]})", goodTasks, goodDaily,
       {"Invalid NO DropItemPoint ItemID 2_2_4"}},
      {"an auto drop to a missing id",
       R"(,{"ID":"2_2_5","SubTypeDrop":[{"Key":"8_8_8","Value":"1"}],"SubTypeDropPoint":[{"Key":"8_8_8","Value":"1"}]})",
       goodTasks, goodDaily, {"SubTypeDrop Invalid ItemID 8_8_8", "SubTypeDropPoint Invalid ItemID 8_8_8"}},
      {"a last drop to a missing id", R"(,{"ID":"2_2_6","DropItemLastID":"6_6_6"})", goodTasks, goodDaily,
       {"DropItemLastID Invalid ItemID 6_6_6"}},
      {"a task needing an unknown item", "",
       R"([{"TaskID":"0_1_2","CompleteCondition":[{"Key":"9_9_9","Value":"1"}],"Rewards":[{"Key":"Coin","Value":"1"}]}])",
       goodDaily, {"CheckValidTask CompleteCondition ItemIDInvalid ItemID 9_9_9"}},
      {"a task without conditions or rewards", "", R"([{"TaskID":"0_1_3"}])", goodDaily,
       {"Error CompleteCondition NULL 0_1_3", "Error Reward NULL 0_1_3"}},
      {"a daily task without rewards", "", goodTasks,
       R"([{"GameTask":{"TaskID":"d7","CompleteCondition":[{"Key":"1_1_1","Value":"1"}]}}])",
       {"Error DailyTask Reward NULL d7"}},
      {"a daily reward of an unknown item", "", goodTasks,
       R"([{"GameTask":{"TaskID":"d8","CompleteCondition":[],"Rewards":[{"Key":"5_5_5","Value":"1"}]}}])",
       {"CheckValidTask DailyTask Reward ItemIDInvalid ItemID 5_5_5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so no validator or row of the previous one takes part.
    hw.Restart();
    // The item checks alone (no task validator on the object), then the task checks over the
    // case's task tables against the same item rows.
    auto* go = world().CreateObject("Validators");
    items = go->AddComponent<CheckValidItemdatabase>();
    ASSERT_TRUE(items->LoadRows("[" + goodRows + c.extraRow + "]"));
    LogTap tap;
    items->CheckAll();
    tasks = go->AddComponent<CheckValidTask>();
    tasks->CheckData(c.tasks, c.daily);
    std::vector<std::string> want = c.expected, got = tap.errors;
    // Sorting both sides leaves the order of reports free, while a missing, extra or repeated line
    // still fails.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    // These lines are expected in the broken cases too: they show that a check ran to its end, not
    // that the table was in order.
    EXPECT_TRUE(tap.Has(tap.infos, "Passs Check ItemDataBase"));
    EXPECT_TRUE(tap.Has(tap.infos, "Pass CheckValidTask DailyTask"));
  }
}

TEST_F(ValidatorsTest, ATableThatIsNotAListIsRefused) {
  Make();
  LogTap tap;
  // The text is an object instead of a list and is also cut short; the load must return false, log
  // an error and leave no rows.
  EXPECT_FALSE(items->LoadRows("{\"ID\":1"));
  EXPECT_FALSE(tap.errors.empty());
  EXPECT_TRUE(items->ItemDataBases.empty());
}

}  // namespace

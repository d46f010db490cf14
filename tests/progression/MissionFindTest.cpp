// The daily missions' find buttons in the hub: the play missions lead to the board.
#include <gtest/gtest.h>

#include "progression/DailyMissionUIItem.h"
#include "tests/shell/ShellFixture.h"

namespace {

TEST_F(ShellTest, InTheHubPlayMissionsFindTheBoardAndOthersStay) {
  struct Case {
    int id;
    bool toBoard;
  } cases[] = {{3, true}, {4, true}, {5, true}, {7, true}, {8, true}, {9, false}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    BootIntoHub();
    ASSERT_TRUE(Loaded("Decoration"));
    auto* row = world().CreateObject("Row")->AddComponent<DailyMissionUIItem>();
    row->ID = c.id;
    row->OnBtnFindClick();
    hw.Step(1);
    RunUntilFree();
    EXPECT_EQ(Loaded("Merge"), c.toBoard);
    EXPECT_EQ(Loaded("Decoration"), !c.toBoard);
  }
}

}  // namespace

/*
 * Opens the merge scene with CurrentBoard at 1 and checks that the played flag is set in memory
 * and survives a save, while the plain fixture leaves it false.
 */
#include "foundation/SaveFile.h"
#include "tests/board/MergeSceneFixture.h"

namespace {

// The merge scene opened on the second board.
class SecondBoardVisit : public MergeSceneUiTest {
 protected:
  void Prepare() override {
    ASSERT_FALSE(g->PlayedBoard1);
    dc->CurrentBoard = 1;
  }
};

TEST_F(SecondBoardVisit, MarksTheSecondBoardPlayedInTheSave) {
  EXPECT_TRUE(g->PlayedBoard1);
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  auto raw = engine::Files::Read(dc->dataPath);
  ASSERT_TRUE(raw);
  // The file is decoded into a separate object, so the check reads what was written and not g.
  auto saved = SaveFile::Decode(*raw, dc->KEY);
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->PlayedBoard1);
}

TEST_F(MergeSceneUiTest, TheFirstBoardLeavesTheSecondUnplayed) { EXPECT_FALSE(g->PlayedBoard1); }

}  // namespace

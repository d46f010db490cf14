#include <random>

#include "tests/board/MergeSceneFixture.h"
#include "tests/support/BoardInvariant.h"

// Thousands of drags and taps through the event system on the real start board of a new
// game; after every one the board's bookkeeping must hold whole.

namespace {

class RandomDragTest : public MergeSceneUiTest {};

TEST_F(RandomDragTest, TwoThousandMovesOnTheStartBoardKeepTheBoardWhole) {
  ASSERT_TRUE(BoardIsSound(*board)) << "the start board";
  ASSERT_GT(g->IIDOnBoard.size(), 10u) << "the start board comes from First_Board_Data";
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> row(0, BoardController::MaxX - 1), col(0, BoardController::MaxY - 1);
  std::uniform_int_distribution<int> kind(0, 9), steps(1, 8), settle(0, 3);
  auto& ev = events();
  int merges = 0;
  for (int move = 0; move < 2000; ++move) {
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = 100;
    Point from(row(rng), col(rng));
    Point to(row(rng), col(rng));
    const int k = kind(rng);
    std::string what;
    if (k < 2) {
      // A producer (or any item) tapped twice: selected, then used.
      what = "tap " + from.ToString();
      ev.Click(CellPoint(from.X, from.Y));
      ev.Click(CellPoint(from.X, from.Y));
    } else if (k < 4) {
      // Onto a neighbour, where like items meet most often.
      to = Point(std::clamp(from.X + (k == 2 ? 1 : 0), 0, 8), std::clamp(from.Y + (k == 3 ? 1 : 0), 0, 6));
      what = "drag " + from.ToString() + " -> " + to.ToString();
      ev.Drag(CellPoint(from.X, from.Y), CellPoint(to.X, to.Y), steps(rng));
    } else {
      what = "drag " + from.ToString() + " -> " + to.ToString();
      ev.Drag(CellPoint(from.X, from.Y), CellPoint(to.X, to.Y), steps(rng));
    }
    ASSERT_TRUE(BoardIsSound(*board)) << "move " << move << ": " << what;
    // Sometimes the next move comes before the last one has settled.
    hw.Step(settle(rng) == 0 ? 1 : 20);
    ASSERT_TRUE(BoardIsSound(*board)) << "after move " << move << ": " << what;
    merges = Count(PimMessageType::OnItemMerged);
  }
  EXPECT_GT(merges, 0) << "the moves merged items, not only shuffled them";
}

}  // namespace

#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

class BoardController;

// The board's bookkeeping, checked whole: every record on the board list stands on its own
// cell of the 9 x 7 board, records of the inventory and the queue carry the (999,999) marker
// and sit in one list only, each cell holds exactly the item of the record on it (nothing
// when no record is there), every live item object has its record on the board list and
// every record has exactly one live item object.
//
// A drag in progress (the board's CurrentMoveItem) may hang off its cell; everything else
// must hold. The lists checked are the ones the board is bound to.
std::vector<std::string> BoardViolations(BoardController& board);

// For EXPECT_TRUE / ASSERT_TRUE: the violations, one a line, as the failure message.
::testing::AssertionResult BoardIsSound(BoardController& board);

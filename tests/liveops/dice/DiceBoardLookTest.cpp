// The dice board as the player sees it: the cells, the token, the dice on the table, the roll
// controls reachable, and the point shop above the board.
#include <filesystem>

#include "engine/render/Renderer.h"
#include "liveops/dice/Event1001BoardController.h"
#include "liveops/dice/Event1001ShopController.h"
#include "tests/liveops/dice/DiceBoardFixture.h"

namespace {

TEST_F(DiceBoardTest, TheBoardTheDiceAndTheShopAreDrawn) {
  Enter(0);
  Dice().AddDice(EEvent1001Dice::White, 20);
  Dice().Point = 400;
  hw.Step(2);
  std::filesystem::create_directories("test-output");
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/dice_board.png"));
  // The roll button and the next-dice button are not under the board.
  engine::Rect boardRect = engine::EventSystem::ScreenRectOf(ctl->boardEvent1001Controller->gameObject());
  EXPECT_FALSE(boardRect.Contains(engine::EventSystem::ScreenPointOf(ctl->goBtnRoll.Get())));
  EXPECT_FALSE(boardRect.Contains(engine::EventSystem::ScreenPointOf(ctl->tfNextDice.Get())));
  // Mid-throw: the die is on the table, inside the ring.
  ctl->OnClickRoll();
  hw.Advance(1.6);
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/dice_board_throw.png"));
  auto* die = DiceController::Instance()->diceRoller->rigids[0]->gameObject();
  EXPECT_TRUE(boardRect.Contains(engine::EventSystem::ScreenPointOf(die)));
  WaitRoll();
  hw.Advance(0.5);
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/dice_board_landed.png"));
  ctl->OnClickShopBtn();
  hw.Advance(0.2);
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/dice_board_shop.png"));
}

}  // namespace

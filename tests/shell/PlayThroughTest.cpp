/*
 * Boots the game without a display, follows it to the hub and taps the play button, then follows
 * the move to the merge board. A single bus recorder gathers the loading-completed messages of
 * both moves. Its count ends each waiting loop, so the scene checks after a loop look at the world
 * in the step where the move reported itself done.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "shell/SceneController.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GameBoot.h"

namespace {

class PlayThrough : public HeadlessTest {};

// Boot, the hub, a tap on its play button, and the merge board behind the curtain.
TEST_F(PlayThrough, BootReachesTheHubAndItsPlayButtonOpensTheBoard) {
  engine::Screen::SetSize(540, 960);
  BootGame(world());
  BusRecorder bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &bus);

  // The cap of 900 steps makes a boot that never completes fail the next assertion instead of
  // looping for ever.
  for (int i = 0; i < 60 * 15 && bus.got.empty(); ++i) hw.Step(1);
  ASSERT_EQ(bus.got.size(), 1u);
  EXPECT_NE(world().GetSceneByName("Decoration"), nullptr);
  EXPECT_EQ(world().GetSceneByName(kBootSceneName), nullptr);
  auto* sc = SceneController::Instance();
  ASSERT_NE(sc, nullptr);
  EXPECT_FALSE(sc->loadCanvas->ActiveSelf());

  // A tap where the play button shows lands on it.
  auto* play = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnPlay");
  ASSERT_NE(play, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(play));
  EXPECT_TRUE(sc->isLoading);
  for (int i = 0; i < 60 * 15 && bus.got.size() < 2; ++i) hw.Step(1);
  ASSERT_EQ(bus.got.size(), 2u);
  EXPECT_NE(world().GetSceneByName("Merge"), nullptr);
  EXPECT_EQ(world().GetSceneByName("Decoration"), nullptr);
  EXPECT_TRUE(sc->isMergeSceneInit);
  // The loader gives up on the board after its hundredth check, so a lower count means the board
  // reported itself built.
  EXPECT_LT(sc->MergeChecks(), 100);
  EXPECT_NE(GamePlayController::instance.Get(), nullptr);
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &bus);
}

}  // namespace

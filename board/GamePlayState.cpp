#include "board/GamePlayState.h"

#include "board/GamePlayController.h"
#include "engine/Log.h"

void GamePlayState::OnEnable() { StartRoutine(StartBoardBuild()); }

engine::Routine GamePlayState::StartBoardBuild() {
  co_await engine::WaitForSecondsRealtime(0.1);
  if (auto* board = GamePlayController::instance.Get()) {
    board->StartRoutine(board->InitGameBoard());
    board->ResetPassiveTutorial();
  }
}

void GamePlayState::MoveToBoard(int board) { engine::Log::Info("GamePlayState.MoveToBoard(" + std::to_string(board) + ")"); }

void GamePlayState::OnPointer() {
  if (auto* board = GamePlayController::instance.Get()) board->ResetPassiveTutorial();
}

void GamePlayState::IgnoreLoopTutorial(bool ignore) { ignoreLoopTutorial = ignore; }
void GamePlayState::HideHandTutorial() { engine::Log::Info("GamePlayState.HideHandTutorial"); }
void GamePlayState::ShowHandTutorial(engine::Vec3) { engine::Log::Info("GamePlayState.ShowHandTutorial"); }
void GamePlayState::PassiveDropInventory() { engine::Log::Info("GamePlayState.PassiveDropInventory"); }

#include "board/GamePlayState.h"

#include "engine/Log.h"

void GamePlayState::MoveToBoard(int board) { engine::Log::Info("GamePlayState.MoveToBoard(" + std::to_string(board) + ")"); }

void GamePlayState::OnPointer() {}

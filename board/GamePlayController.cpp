#include "board/GamePlayController.h"

#include "engine/Log.h"

std::string GamePlayController::GetInitItemID(const std::string& /*ItemIDRoots*/) { return ""; }

void GamePlayController::CheckShowOfferHourglass() { engine::Log::Info("GamePlayController.CheckShowOfferHourglass"); }

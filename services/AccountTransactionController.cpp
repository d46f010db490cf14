#include "services/AccountTransactionController.h"

#include "engine/Prefs.h"

bool AccountTransactionController::IsLoggedIn() {
  return IsLoggedInFB() || engine::Prefs::GetInt("LoginApple", 0) == 1 || IsLoggedInGoogle();
}

bool AccountTransactionController::IsLoggedInFB() { return false; }

bool AccountTransactionController::IsLoggedInGoogle() { return engine::Prefs::GetInt("LoginGoogle", 0) == 1; }

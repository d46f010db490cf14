#pragma once
#include <string>

#include "foundation/Singleton.h"

// Sign-in state, read from the social SDK and the "LoginApple" and "LoginGoogle" preferences
// on every question; log-out.
class AccountTransactionController : public Singleton<AccountTransactionController> {
 public:
  std::string loginPanelTemplate = "LoginPanel";

  static bool IsLoggedIn();
  static bool IsLoggedInFB();
  static bool IsLoggedInApple();
  static bool IsLoggedInGoogle();
  // Signs out of every provider (Apple included) and the cloud, stops the uploads and
  // restarts on "Reset".
  static void LogOut();
  // The sign-out part of LogOut (also run by the account deletion).
  static void SignOutEverywhere();
  void SpawnLoginPanel();
};

#pragma once
#include "foundation/Singleton.h"

// Sign-in state. There is no social-network SDK here, so only the Apple and Google
// preference flags can report a signed-in player.
class AccountTransactionController : public Singleton<AccountTransactionController> {
 public:
  static bool IsLoggedIn();
  static bool IsLoggedInFB();
  static bool IsLoggedInGoogle();
};

/*
 * Checks small rules that other code relies on when it asks the service objects: a missing
 * instance reads as null, the first instance stays, and sign-in and cheat answers combine stored
 * preferences with live state. The tests run in a headless world that starts without these
 * components, so each test adds the ones it needs.
 */
#include <gtest/gtest.h>

#include "devtools/CheatController.h"
#include "engine/Prefs.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "shell/SceneController.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class ServicesInterfacesTest : public HeadlessTest {
 protected:
  APIController* MakeApi() {
    auto* go = world().CreateObject("APIController");
    return go->AddComponent<APIController>();
  }
};

TEST_F(ServicesInterfacesTest, MissingInstanceReadsNull) {
  EXPECT_EQ(TryInstance<APIController>(), nullptr);
  EXPECT_EQ(APIController::Instance(), nullptr);
  auto* api = MakeApi();
  EXPECT_EQ(APIController::Instance(), api);
  // A second one does not replace the first.
  MakeApi();
  // The step gives the second object a frame in which it could take over the instance.
  hw.Step();
  EXPECT_EQ(APIController::Instance(), api);
}

// A matching id is used directly; otherwise the number is taken modulo 15, so 17 gives 2 and 99
// gives 9. Empty, non-numeric and negative ids give the default, and so does 100, although 100
// modulo 15 is 10.
TEST_F(ServicesInterfacesTest, GetAvatarMatchesByIdThenByNumberModFifteen) {
  auto* api = MakeApi();
  struct Case {
    std::string id, sprite;
  } cases[] = {
      {"3", "avatar_3"},   {"17", "avatar_2"}, {"99", "avatar_9"},  {"", "avatar_default"},
      {"abc", "avatar_default"}, {"100", "avatar_default"}, {"-1", "avatar_default"},
  };
  for (const auto& c : cases) EXPECT_EQ(api->GetAvatar(c.id), c.sprite) << c.id;
}

// Either preference is enough. Google is switched off before Apple is switched on, so each is seen
// working alone.
TEST_F(ServicesInterfacesTest, SignedInByAppleOrGooglePreference) {
  EXPECT_FALSE(AccountTransactionController::IsLoggedIn());
  engine::Prefs::SetInt("LoginGoogle", 1);
  EXPECT_TRUE(AccountTransactionController::IsLoggedIn());
  EXPECT_TRUE(AccountTransactionController::IsLoggedInGoogle());
  engine::Prefs::SetInt("LoginGoogle", 0);
  engine::Prefs::SetInt("LoginApple", 1);
  EXPECT_TRUE(AccountTransactionController::IsLoggedIn());
  EXPECT_FALSE(AccountTransactionController::IsLoggedInGoogle());
}

// Both the preference and the tester mark on the backend bridge are needed; dropping either closes
// the cheats again.
TEST_F(ServicesInterfacesTest, CheatPreferenceAloneOpensNoCheats) {
  engine::Prefs::SetString("IsCheatActive", "true");
  EXPECT_FALSE(CheatController::IsCheatActive());  // no backend bridge at all
  auto* api = MakeApi();
  EXPECT_FALSE(CheatController::IsCheatActive());  // not a tester
  api->isTester = true;
  EXPECT_TRUE(CheatController::IsCheatActive());
  engine::Prefs::SetString("IsCheatActive", "false");
  EXPECT_FALSE(CheatController::IsCheatActive());
}

TEST_F(ServicesInterfacesTest, SceneRequestsAreLoggedAndIgnoredWhileLoading) {
  auto* sc = world().CreateObject("SceneController")->AddComponent<SceneController>();
  sc->LoadScene("Decoration", false, true);
  ASSERT_EQ(sc->Requests().size(), 1u);
  EXPECT_EQ(sc->Requests()[0].sceneName, "Decoration");
  EXPECT_FALSE(sc->Requests()[0].currentAddressable);
  EXPECT_TRUE(sc->Requests()[0].nextAddressable);
  // Set by hand to imitate a load in progress. LoadScene then leaves no entry, while
  // ForceLoadScene is still recorded.
  sc->isLoading = true;
  sc->LoadScene("Merge", true, true);
  EXPECT_EQ(sc->Requests().size(), 1u);
  sc->ForceLoadScene("Reset", true, false);
  EXPECT_EQ(sc->Requests().size(), 2u);
}

}  // namespace

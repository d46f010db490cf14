/*
 * Covers signing in through the social, Google and Apple providers, signing out, and the one-time
 * reward for linking an account. A test scripts the provider's answer, presses a button on the
 * login panel, and reads the panel's state together with the preferences, keychain, cloud user and
 * save. Providers and preferences are shared by all panels, so a test that opens several in turn
 * has to undo the earlier sign-in itself. Upload and reload effects are checked by counting
 * database writes and reset requests after game time has passed.
 */
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/Files.h"
#include "engine/ui/RawImage.h"
#include "foundation/ResourceHelper.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "services/AppleSignInController.h"
#include "services/FacebookController.h"
#include "tests/services/CloudFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class SignIn : public CloudTest {
 protected:
  AppleSignInController* apple = nullptr;
  void AddBeforeStart() override {
    CloudTest::AddBeforeStart();
    world().CreateObject("Facebook")->AddComponent<FacebookController>();
    apple = world().CreateObject("Apple")->AddComponent<AppleSignInController>();
  }
};

TEST_F(SignIn, NoncesAreRandomFromTheAlphabetAndHashedWithSha256) {
  // Zero and negative lengths must raise invalid_argument with this text. ADD_FAILURE is reached
  // only if nothing is thrown, and an exception of another type escapes the catch and fails the
  // test too.
  for (int bad : {0, -1}) {
    try {
      AppleSignInController::GenerateRandomString(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
    }
  }
  // The capital W is left out, which makes 10 digits, 25 capitals, 26 small letters and 3 signs:
  // 64 characters. Adding W would break the check below.
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string s = AppleSignInController::GenerateRandomString(32);
    ASSERT_EQ(s.size(), 32u);
    EXPECT_EQ(s.find('W'), std::string::npos);
    EXPECT_EQ(s.find_first_not_of(alphabet), std::string::npos);
    seen.insert(s);
  }
  // With 32 characters drawn from 64, a repeat within 200 strings is practically impossible, so a
  // duplicate points to a poor or reseeded generator.
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(AppleSignInController::GenerateRandomString(1).size(), 1u);
  // The last input is 56 bytes long. SHA-256 padding needs at least 9 more, which exceeds the
  // 64-byte block, so this vector also exercises a second block. The digests are expected in
  // lower-case hex.
  struct Vector {
    const char* in;
    const char* hex;
  } vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& v : vectors) EXPECT_EQ(AppleSignInController::GenerateSHA256NonceFromRawNonce(v.in), v.hex) << v.in;
}

// A single press has to carry the player through the provider, the cloud sign-in and the sync. The
// node under the user id shows that the data arrived, and only the public profile may be asked
// for.
TEST_F(SignIn, SocialSignInLinksTheAccountAndSyncs) {
  auto* panel = OpenPanel();
  panel->OnClickFacebookLogin();
  EXPECT_EQ(panel->CurrentState(), "NewAccountState");
  EXPECT_EQ(platform::SocialSignIn::Get().permissionsAsked, std::vector<std::string>{"public_profile"});
  EXPECT_TRUE(AccountTransactionController::IsLoggedInFB());
  EXPECT_TRUE(AccountTransactionController::IsLoggedIn());
  ASSERT_TRUE(Auth().CurrentUser());
  EXPECT_TRUE(Node(Auth().CurrentUser()->userId));
  // No token reaches the log.
  const std::string token = platform::SocialSignIn::Get().AccessToken();
  EXPECT_EQ(CountLogs(token), 0);
}

TEST_F(SignIn, ProviderFailuresShowTheFailState) {
  // script queues the outcome that the provider or the database will give, and press clicks the
  // matching button. An empty message means that the text is not checked, as when the Google
  // picker is cancelled and the panel simply returns to its login state.
  struct Case {
    const char* name;
    std::function<void()> script;
    std::function<void(LoginPanelController*)> press;
    std::string state, message;
  } cases[] = {
      {"social cancelled",
       [] { platform::SocialSignIn::Get().script.push_back({platform::SignInScript::Kind::Cancel, {}, "User cancelled login"}); },
       [](LoginPanelController* p) { p->OnClickFacebookLogin(); }, "FailState", "User cancelled login"},
      {"social cloud sign-in cancelled",
       [this] { Auth().script.push_back({platform::TaskStatus::Canceled, "", {}}); },
       [](LoginPanelController* p) { p->OnClickFacebookLogin(); }, "FailState", "SignInWithCredentialAsync was canceled."},
      {"social cloud sign-in faulted",
       [this] { Auth().script.push_back({platform::TaskStatus::Faulted, "bad", {}}); },
       [](LoginPanelController* p) { p->OnClickFacebookLogin(); }, "FailState",
       "SignInWithCredentialAsync encountered an error: bad"},
      {"google picker cancelled",
       [] { platform::GoogleSignIn::Get().script.push_back({platform::SignInScript::Kind::Cancel, {}, ""}); },
       [](LoginPanelController* p) { p->OnClickLoginGoogle(); }, "LoginState", ""},
      {"google sync fails", [this] { Db().failReads = "offline"; },
       [](LoginPanelController* p) { p->OnClickLoginGoogle(); }, "FailState", "Can't connect to database: offline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The state of the previous case is undone first: a case can leave a provider or the cloud
    // user signed in, and failReads would make every later read fail.
    platform::SocialSignIn::Get().LogOut();
    Auth().SignOut();
    Db().failReads.clear();
    Prefs::SetInt("LoginGoogle", 0);
    c.script();
    auto* panel = OpenPanel();
    c.press(panel);
    EXPECT_EQ(panel->CurrentState(), c.state);
    if (!c.message.empty()) {
      EXPECT_EQ(panel->failMessage->text, c.message);
    }
    // Holds for the failed sync as well: there the picker gave an account, but the preference may
    // not say signed in when the data could not be read.
    EXPECT_EQ(Prefs::GetInt("LoginGoogle", 0), 0);
    // The old panel is destroyed and a frame passes before the next case opens its own, so two
    // panels do not overlap.
    world().Destroy(panel->gameObject());
    hw.Step();
  }
}

TEST_F(SignIn, AppleSignInBindsTheNonceAndKeepsTheCredentials) {
  // Set before the panel opens, so that the panel finds Apple sign-in available from its first
  // frame.
  platform::AppleSignIn::Get().supported = true;
  auto* panel = OpenPanel();
  panel->OnClickLoginApple();
  EXPECT_EQ(panel->CurrentState(), "NewAccountState");
  EXPECT_EQ(Prefs::GetInt("LoginApple", 0), 1);
  EXPECT_EQ(Prefs::GetString(AppleSignInController::AppleUserIdKey), platform::AppleSignIn::Get().defaultAccount.subject);
  EXPECT_TRUE(platform::Keychain::Get().Find(AppleSignInController::kTokenEntry));
  EXPECT_TRUE(platform::Keychain::Get().Find(AppleSignInController::kCodeEntry));
  EXPECT_TRUE(AccountTransactionController::IsLoggedInApple());
  // The keychain file is the owner's only.
  auto perms = std::filesystem::status(platform::Keychain::Get().FilePath()).permissions();
  // The mask keeps only the group and other bits. Mode 0600 leaves none, whereas 0644 would leave
  // two read bits and fail.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
}

// A quick-login error is only reported: the data is not loaded a second time.
TEST_F(SignIn, AQuickLoginErrorDoesNotLoadTheDataAgain) {
  platform::AppleSignIn::Get().supported = true;
  // The preference and the stored user id make this look like a returning Apple player, and the
  // queued state makes the check of the credentials end in an error.
  Prefs::SetInt("LoginApple", 1);
  Prefs::SetString(AppleSignInController::AppleUserIdKey, "000451.apple.localplayer");
  platform::AppleSignIn::Get().states.push_back(platform::AppleSignIn::CredentialState::Error);
  // A reload would bring back the saved amount, so finding 1234 afterwards shows that the progress
  // in memory was kept.
  dc->SetGem(1234);  // unsaved
  int loads = CountLogs("Done LoadLocalData");
  apple->AttemptQuickLogin();
  hw.Advance(6);
  EXPECT_EQ(CountLogs("Done LoadLocalData"), loads);
  EXPECT_EQ(dc->Gem(), 1234);
  EXPECT_EQ(CountLogs("Quick Login Failed 1000"), 1);
}

TEST_F(SignIn, LogOutClearsEveryProviderAndStopsTheUploads) {
  platform::AppleSignIn::Get().supported = true;
  // All three providers are signed in together, because a log-out that handled only the latest
  // would leave the others behind. The assertions below make sure that there is something to
  // clear.
  OpenPanel()->OnClickLoginApple();
  OpenPanel()->OnClickLoginGoogle();
  platform::SocialSignIn::Get().LogInWithReadPermissions({"public_profile"}, nullptr);
  ASSERT_TRUE(AccountTransactionController::IsLoggedInFB());
  ASSERT_TRUE(AccountTransactionController::IsLoggedInGoogle());
  ASSERT_TRUE(AccountTransactionController::IsLoggedInApple());
  dc->SaveData(true);
  // Taken after a forced save, so that any later write must have come from the logged-out player.
  const int writes = Db().writes;
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  // A single white pixel is enough: it is placed both in memory and on disk, because the log-out
  // has to remove both copies.
  auto picture = std::make_shared<engine::Texture2D>();
  picture->width = picture->height = 1;
  picture->pixels = {255, 255, 255, 255};
  api->FBAvatar(picture);
  ASSERT_TRUE(engine::Files::WriteAtomic(FacebookController::ProfilePicturePath(), picture->EncodePng()));

  auto* go = world().Instantiate(LoginPanelController::kLogOutTemplate);
  auto* panel = go->GetComponentInChildren<LoginPanelController>(true);
  hw.Step();
  panel->OnClickLogOut();
  hw.Advance(1);
  EXPECT_FALSE(AccountTransactionController::IsLoggedIn());
  EXPECT_FALSE(AccountTransactionController::IsLoggedInFB());
  EXPECT_FALSE(AccountTransactionController::IsLoggedInGoogle());
  EXPECT_FALSE(AccountTransactionController::IsLoggedInApple());
  EXPECT_FALSE(platform::GoogleSignIn::Get().IsSignedIn());
  EXPECT_FALSE(platform::Keychain::Get().Find(AppleSignInController::kTokenEntry));
  EXPECT_FALSE(Auth().CurrentUser());
  EXPECT_FALSE(dc->shouldPostData);
  EXPECT_FALSE(std::filesystem::exists(FacebookController::ProfilePicturePath())) << "the next account's picture is its own";
  EXPECT_FALSE(api->IsLoadedFBAvatar());
  // Twenty seconds leave room for a delayed or periodic upload to show itself; the write count
  // must not move.
  hw.Advance(20);
  EXPECT_EQ(Db().writes, writes);
  // Asked twice, loaded once.
  EXPECT_EQ(ResetRequests(), 1);
}

TEST_F(SignIn, TheLinkRewardIsPaidOncePerPlayer) {
  world().CreateObject("ResourceHelper")->AddComponent<ResourceHelper>();
  auto* panel = OpenPanel();
  panel->OnClickFacebookLogin();
  // Read after the sign-in, since the sync may change the balance and the reward is measured from
  // here.
  const int gems = dc->Gem();
  panel->OnClickClaim();
  // The second press must pay nothing: the balance rises by 30, not 60, and a single login reward
  // event is logged.
  panel->OnClickClaim();
  EXPECT_EQ(dc->Gem(), gems + 30);
  auto earns = AnalyticsEventsNamed("earn_virtual_currency");
  int logins = 0;
  for (auto& e : earns) logins += e["params"]["item_name"] == "gem_earn_login";
  EXPECT_EQ(logins, 1);
  hw.Advance(1);
  EXPECT_EQ(ResetRequests(), 1);
  // A second link of the same player pays nothing: the mark is in the save.
  auto* again = OpenPanel();
  // Forced into the rewarding state by hand, so that only the stored mark can refuse the payment.
  again->ShowNewAccountState();
  again->OnClickClaim();
  EXPECT_EQ(dc->Gem(), gems + 30);
  // Decoded from the file and not taken from memory: a mark that was never written would let the
  // player claim again after a restart.
  auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  bool marked = false;
  for (auto& t : onDisk->Tutorials) marked |= t.find(LoginPanelController::kRewardMark) != std::string::npos;
  EXPECT_TRUE(marked);
}

TEST_F(SignIn, TheAppleButtonHidesItselfAndTheSettingsOpenThePanels) {
  auto* go = world().Instantiate(LoginPanelController::kTemplate);
  hw.Step(2);
  // The lookup finds the button although its object is inactive, which is what the next checks
  // need. Apple support is not switched on in this test.
  auto* appleBtn = go->GetComponentInChildren<ActiveBtnLoginApple>(true);
  ASSERT_NE(appleBtn, nullptr);
  EXPECT_FALSE(appleBtn->gameObject()->ActiveSelf());
  // Checks only that the names are registered in the catalogue; none of these panels is opened
  // here.
  for (const char* t : {LoginPanelController::kTemplate, LoginPanelController::kLogOutTemplate,
                        LoginPanelController::kDeleteAccountTemplate, "GiftCodePanel"})
    EXPECT_TRUE(world().GetCatalogue().HasTemplate(t)) << t;
}

// Other players' avatars reach the social picture request only as numeric ids.
TEST_F(SignIn, LeaderboardAvatarsAreRequestedOnlyAsNumericIds) {
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  platform::SocialSignIn::Get().LogInWithReadPermissions({"public_profile"}, nullptr);
  auto& requests = platform::SocialSignIn::Get().graphRequests;
  // Emptied after the sign-in, so the single entry expected below can only stem from the ids in
  // the loop.
  requests.clear();
  // The id becomes part of the request path, so a slash, dots or a question mark would turn it
  // into a different request. Of the six, only the one made of digits alone may produce a request;
  // the empty id must not either.
  for (const char* id : {"1234567890", "../me/friends", "12/../../x", "12?fields=email", "abc", ""}) api->LoadProfilePicture(id);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "1234567890/picture?type=square&width=100&height=100");
}

}  // namespace

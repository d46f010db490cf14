#include <filesystem>

#include "sdk/LoginServices.h"
#include "tests/sdk/SdkFixture.h"

namespace fs = std::filesystem;

namespace {

const char* kLogin = "/api/auth/sdk/login";

CannedReply GoodLogin(const std::string& token) {
  CannedReply c;
  c.body = VeskBackendReplies::LoginReplyBytes(token, UnixSecondsToTicks(1781524800.0));
  c.contentType = "application/x-msgpack";
  return c;
}

class LoginStormTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    engine::Prefs::SetString("CountryCode", "NL");
  }
  // The login answers `failures` times with `status`, then with a token.
  void FailLogins(int failures, int status) {
    auto left = std::make_shared<std::atomic<int>>(failures);
    backend.On("POST", kLogin, [left, status](const RecordedRequest&) {
      if (left->fetch_sub(1) > 0) return CannedReply{status, "{\"Message\":\"no\"}"};
      return GoodLogin("tok-ok");
    });
  }
};

}  // namespace

// A 401 to the login itself, the game and the start-up glue both calling Init: one chain of
// attempts, one per 10 s step, however the answers arrive.
TEST_F(LoginStormTest, UnauthorisedLoginsMakeOneAttemptPerBackoffStep) {
  FailLogins(10, 401);
  auto* core = MakeCore();
  core->Init();
  core->Init();  // the second caller of a run joins the first
  EXPECT_EQ(core->WatcherCount(), 1);
  int second = 0;
  RunSeconds(115, [&] {
    ++second;
    int posts = backend.CountTo(kLogin);
    ASSERT_LE(posts, 1 + second / 10) << "at " << second << " s";
  });
  EXPECT_EQ(backend.CountTo(kLogin), 11);
  EXPECT_TRUE(core->IsLoggedIn());
  EXPECT_EQ(core->GetAccessToken(), "tok-ok");
  EXPECT_EQ(logs.Count("Init already ran"), 1);
}

// The background sender's 401 raises the re-login flag; while the login keeps failing the one
// watcher asks again only after each 10 s backoff.
TEST_F(LoginStormTest, ReloginWatcherBacksOffWhileTheLoginFails) {
  auto* core = LoggedInCore();
  if (core->backgroundTaskRuner) core->backgroundTaskRuner->RequestStop();
  backend.Reply("POST", kLogin, {500, "{\"Message\":\"down\"}"});
  core->shouldRelogin = true;
  RunSeconds(30.5);
  int posts = backend.CountTo(kLogin);
  EXPECT_GE(posts, 3);
  EXPECT_LE(posts, 4) << "about one attempt per 10 s, not one per 0.1 s";
  FailLogins(0, 500);
  RunSeconds(11);
  EXPECT_FALSE(core->shouldRelogin) << "a good login clears the flag";
  EXPECT_EQ(core->GetAccessToken(), "tok-ok");
}

// A 401 or 600 that answers a request sent with an older token leaves the newer session alone.
TEST_F(LoginStormTest, StaleUnauthorisedOrMaintenanceRepliesKeepTheNewerToken) {
  auto* core = QuietCore(this, MakeCore(), hw);
  for (int status : {401, 600}) {
    for (bool replaced : {true, false}) {
      backend.ClearRequests();
      backend.Reply("GET", "/slow", {status, "{\"Message\":\"m\"}", "application/json", 0.3});
      VeskClientTestAccess::SetToken(*core, "old");
      Outcome<std::string> out;
      core->Send<std::string>(RequestInfo(backend.Origin() + "/slow", "GET"), out.OnSuccess(), out.OnError());
      hw.Step();
      if (replaced) VeskClientTestAccess::SetToken(*core, "new");
      ASSERT_TRUE(Pump([&] { return out.Done(); }));
      EXPECT_EQ(out.code, status);
      if (replaced) {
        EXPECT_EQ(core->GetAccessToken(), "new") << status;
        EXPECT_FALSE(core->LoginPending()) << "no login for a session that is already new";
      } else {
        EXPECT_EQ(core->GetAccessToken(), "") << status;
      }
      RunSeconds(0.5);
    }
  }
}

TEST_F(LoginStormTest, BlankTokenIsAFailedLoginThatIsRetried) {
  backend.Reply("POST", kLogin, GoodLogin(" \t "));
  auto* core = MakeCore();
  core->Init();
  RunSeconds(2);
  EXPECT_FALSE(core->IsLoggedIn());
  EXPECT_TRUE(core->LoginPending()) << "a retry is scheduled";
  backend.Reply("POST", kLogin, GoodLogin("tok-2"));
  RunSeconds(10);
  EXPECT_EQ(core->GetAccessToken(), "tok-2");
  EXPECT_EQ(backend.CountTo(kLogin), 2);
}

// Today's failed login stays on disk until a later day's replay has sent it.
TEST_F(LoginStormTest, TodaysStoredLoginIsKeptUntilSent) {
  auto* core = QuietCore(this, MakeCore(), hw);
  LoginInfo info = core->GetLoginInfo();
  ASSERT_TRUE(SaveLoginService::WriteFileSync(core->applicationFolder, info));
  std::string today = (fs::path(core->applicationFolder) / "LoginData" /
                       SaveLoginService::FileNameFor(engine::Wall::UnixNow())).string();
  ASSERT_TRUE(fs::exists(today));
  auto replay = [&] {
    bool done = false;
    ReadLoginService::ReadFile(core->applicationFolder,
                               [&](const LoginInfo& r, std::function<void(bool)> sent) {
                                 core->SendLoginBackGround(r, std::move(sent));
                               },
                               [&](bool) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
  };
  replay();
  EXPECT_TRUE(fs::exists(today)) << "not dropped unsent";
  EXPECT_EQ(backend.CountTo(kLogin), 0);
  hw.Restart(86400);  // the next day: the runner's first good pass sends it
  PointHostsAt(backend.Origin());
  MakeCore();
  ASSERT_TRUE(Pump([&] { return !fs::exists(today); }));
  EXPECT_EQ(backend.CountTo(kLogin), 1);
}

/*
 * Runs the login flow end to end against a loopback backend. A test sets the canned replies, makes
 * a core, calls Init and steps frames until a condition holds, then checks the requests seen, the
 * log lines and the files under LoginData. Saving CountryCode before Init skips the country
 * lookup, so tests that do this see the login as the first request. A canned reply has to be in
 * place before the request it answers goes out, and request counts are cleared wherever an earlier
 * run would blur them.
 */
#include <filesystem>

#include "engine/Files.h"
#include "sdk/LoginServices.h"
#include "tests/sdk/SdkFixture.h"

namespace fs = std::filesystem;

namespace {
constexpr double kServerStartUnix = 1781524800.0;  // the harness's start, 2026-06-15 12:00:00 UTC

// The error_code overload turns a missing folder into an empty list instead of an exception. The
// names are sorted because directory iteration has no promised order and callers compare whole
// lists.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Builds a login reply with the server time in ticks. The default batch of 0 means the reply
// leaves the client's batch size as it is.
CannedReply LoginReply(const std::string& token, double serverUnix = kServerStartUnix, int batch = 0) {
  CannedReply c;
  c.body = VeskBackendReplies::LoginReplyBytes(token, UnixSecondsToTicks(serverUnix), batch);
  c.contentType = "application/x-msgpack";
  return c;
}
}  // namespace

TEST_F(SdkTest, LoginRetryOfZeroOrLessMeansPracticallyUnlimited) {
  // Zero and a negative number are both tried, since Init has to treat the whole range from zero
  // down alike.
  for (int retry : {0, -3}) {
    auto* core = VeskCore::Instance();  // stand-by: its record is never valid, so no attempt is counted
    core->loginRetry = retry;
    core->Init();
    EXPECT_EQ(core->retryCount, INT32_MAX) << retry;
  }
}

TEST_F(SdkTest, FirstLoginLooksUpTheCountryThenLaterLoginsSkipIt) {
  auto* core = MakeCore();
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  auto all = backend.Requests();
  // At least two, not exactly two: the version report that follows a login may have arrived as
  // well.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].path, "/geo") << "the lookup runs before the first login";
  EXPECT_EQ(all[0].Header("Authorization"), "");
  EXPECT_EQ(all[0].Header("PackageName"), "") << "outside the pipeline: no SDK headers";
  EXPECT_EQ(all[1].path, "/api/auth/sdk/login");
  EXPECT_EQ(all[1].Header("Content-Type"), "application/x-msgpack");
  auto sent = vesk_msgpack::Unpack<LoginInfo>(all[1].body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->countryCode, "NL");
  EXPECT_EQ(sent->appId, appId);
  EXPECT_EQ(sent->os, 1);
  EXPECT_EQ(sent->pkName, "norvane.plumvale");
  EXPECT_EQ(engine::Prefs::GetString("CountryCode"), "NL");

  // The next run logs in without a lookup.
  hw.Restart();
  // The hosts are pointed at the backend again before the new core can send anything. The country
  // saved by the first run has to outlive the restart, or the lookup count below would not be 0.
  PointHostsAt(backend.Origin());
  backend.ClearRequests();
  core = MakeCore();
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  EXPECT_EQ(backend.CountTo("/geo"), 0);
  EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 1);
}

TEST_F(SdkTest, FailedCountryLookupLogsAndLogsInWithoutACountry) {
  // A failed lookup must not block the login: it costs one error line, and the record goes out
  // with an empty country.
  backend.Reply("GET", "/geo", {500, ""});
  auto* core = MakeCore();
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  EXPECT_EQ(logs.Count("GetCountryCode Error: ", engine::LogLevel::Error), 1);
  auto sent = vesk_msgpack::Unpack<LoginInfo>(backend.RequestsTo("/api/auth/sdk/login")[0].body);
  EXPECT_EQ(sent->countryCode, "");
}

TEST_F(SdkTest, LoginReplySetsSessionClockAndTunables) {
  engine::Prefs::SetString("CountryCode", "NL");
  // Three effects in one reply: a token with spaces inside and around it, a server clock 30 s
  // ahead of the harness, and a batch size of 25.
  backend.Reply("POST", "/api/auth/sdk/login", LoginReply(" to k en ", kServerStartUnix + 30, 25));
  auto* core = MakeCore();
  int successes = 0;
  VeskClient::OnLoginSuccess.Add([&] { ++successes; });
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  EXPECT_EQ(core->GetAccessToken(), "token") << "spaces removed";
  // The difference is server time minus local time, so 30 here. The half second of tolerance
  // covers the frames stepped while the login was under way.
  EXPECT_NEAR(core->DiffSecondWithServer, 30, 0.5);
  EXPECT_EQ(core->UserId, "user-1");
  EXPECT_EQ(Constants::LogBatchSize(), 25);
  EXPECT_EQ(Constants::DelayTimeSendScore(), 20) << "0 in the reply keeps the value";
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(core->shouldRelogin);
  ASSERT_TRUE(PumpRequests("/api/app/setSDKVersion", 1)) << "the version report follows each login";
  auto report = engine::OrderedJson::parse(backend.RequestsTo("/api/app/setSDKVersion")[0].body);
  EXPECT_EQ(report["veskSdk"], "1.2.3.2");

  // This reply carries batch 0, so the 25 taken from the first reply has to survive it.
  backend.Reply("POST", "/api/auth/sdk/login", LoginReply("t2"));
  core->Login();
  // IsLoggedIn is already true from the first login, so the new token is the sign that the second
  // reply was applied.
  ASSERT_TRUE(Pump([&] { return core->GetAccessToken() == "t2"; }));
  EXPECT_EQ(Constants::LogBatchSize(), 25) << "a reply with 0 leaves the batch size";
}

TEST_F(SdkTest, ThrowingLoginHandlerDoesNotUndoTheLogin) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = MakeCore();
  bool later = false;
  // Order matters: the throwing handler is added first, so the second one shows whether the event
  // goes on after a throw.
  VeskClient::OnLoginSuccess.Add([] { throw std::runtime_error("handler"); });
  VeskClient::OnLoginSuccess.Add([&] { later = true; });
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  EXPECT_FALSE(later) << "handlers after the throwing one do not run";
  // Eleven seconds is longer than the 10 s retry delay, so a login wrongly taken as failed would
  // show up as a second request.
  hw.Advance(11);
  EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 1) << "no retry: the throw is dropped";
}

// A creation time the clock cannot hold reads as absent: the login finishes, once.
TEST_F(SdkTest, ALoginReplyWithACreationTimeOutOfRangeStillLogsIn) {
  // Ticks are 100 ns steps counted from year 1. The last one in year 9999 is 3155378975999999999,
  // so the second case is too large by exactly one. Zero stands for no date, and
  // 637000000000000000 falls in July 2019, the one case that sets installDate.
  struct Case {
    const char* name;
    int64_t createdAt;
    bool installDateSet;
  } cases[] = {
      {"past year 9999", INT64_MAX, false},
      {"just past the last tick", 3155378976000000000LL, false},
      {"absent", 0, false},
      {"in range", 637000000000000000LL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::SetString("CountryCode", "NL");
    backend.ClearRequests();
    LoginResponse r;
    r.accessToken = "tok";
    r.utcTime = UnixSecondsToTicks(kServerStartUnix);
    r.userId = "u-9";
    r.createdAt = c.createdAt;
    backend.Reply("POST", "/api/auth/sdk/login", {200, vesk_msgpack::Pack(r), "application/x-msgpack"});
    auto* core = MakeCore();
    int successes = 0;
    // Handlers are static and outlive a core, so each pass starts with none and adds its own
    // counter.
    VeskClient::ClearEventHandlers();
    VeskClient::OnLoginSuccess.Add([&] { ++successes; });
    core->Init();
    ASSERT_TRUE(Pump([&] { return successes > 0; }));
    EXPECT_TRUE(core->IsLoggedIn());
    EXPECT_EQ(core->UserId, "u-9");
    EXPECT_EQ(core->installDate.has_value(), c.installDateSet);
    ASSERT_TRUE(PumpRequests("/api/app/setSDKVersion", 1)) << "the login's last step ran";
    // Twenty-five seconds spans two retry delays of 10 s, enough for a wrongly scheduled login to
    // be counted.
    RunSeconds(25);
    EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 1) << "no new login is scheduled";
    EXPECT_EQ(successes, 1);
    // The handler refers to this pass's counter, so it is dropped before the counter goes out of
    // scope.
    VeskClient::ClearEventHandlers();
    // The core is removed at once, so that it cannot add requests to the next pass's counts.
    world().DestroyImmediate(core->gameObject());
  }
}

TEST_F(SdkTest, EmptyTokenOrUnreadableReplyRetriesAfterTenSeconds) {
  // The first reply is well formed but has an empty token. The second is the single byte 0xc1,
  // which MessagePack never uses, so it cannot be decoded. Both come with status 200, so the
  // failure has to be found in the content.
  for (const CannedReply& bad : {LoginReply(""), CannedReply{200, "\xc1", "application/x-msgpack"}}) {
    engine::Prefs::SetString("CountryCode", "NL");
    backend.ClearRequests();
    backend.Reply("POST", "/api/auth/sdk/login", bad);
    auto* core = MakeCore();
    core->Init();
    ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 1));
    hw.Advance(9);
    EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 1);
    // The good reply is put in place at 9 s, before the retry is due. The next 1.5 s bring the
    // wait to 10.5 s, just past the delay.
    backend.Reply("POST", "/api/auth/sdk/login", LoginReply("ok"));
    hw.Advance(1.5);
    ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
    EXPECT_EQ(backend.CountTo("/api/auth/sdk/login"), 2);
    // A 200 with a bad body is retried but not stored, unlike a login that fails with an error
    // status.
    EXPECT_FALSE(fs::exists(fs::path(hw.PersistentDir()) / "LoginData")) << "nothing is stored for a bad reply";
    world().DestroyImmediate(core->gameObject());
  }
}

TEST_F(SdkTest, FailedLoginsStoreOneFilePerUtcDayAndRetry) {
  engine::Prefs::SetString("CountryCode", "NL");
  backend.Reply("POST", "/api/auth/sdk/login", {500, ""});
  auto* core = MakeCore();
  core->Init();
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 1));
  hw.Advance(10.5);
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 2)) << "a new attempt 10 s later";
  std::string folder = (fs::path(hw.PersistentDir()) / "LoginData").string();
  // The result is ignored on purpose: if no file turns up in time, the comparison below fails and
  // shows what was there.
  Pump([&] { return !FilesIn(folder).empty(); });
  // Both attempts fall on the same UTC day, so they share one file name instead of adding a file
  // each.
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"2026-06-15.jsonl"}));
  // The whole file is parsed as one record, so a second failure on the same day must not leave two
  // records in it.
  auto stored = engine::JsonUtility::FromJson<LoginInfo>(*engine::Files::Read(folder + "/2026-06-15.jsonl"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->appId, appId);
  EXPECT_EQ(stored->countryCode, "NL");

  // Moves the wall clock one day on, which changes the day in the file name. The retry wait is
  // then run down separately by the Advance below.
  hw.wall().Advance(86400);
  // The count is read here instead of being taken as 2, because further retries may have gone out
  // while the test waited for the file.
  int n = backend.CountTo("/api/auth/sdk/login");
  hw.Advance(10.5);
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", n + 1));
  Pump([&] { return FilesIn(folder).size() == 2; });
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"2026-06-15.jsonl", "2026-06-16.jsonl"}));
  EXPECT_FALSE(logs.Any("Fail to login")) << "only with the runtime log on";
}

TEST_F(SdkTest, OfflineLoginFailsWith504AndIsStored) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = MakeCore();
  // The failure line is written only with the runtime log on, so it is turned on before Init.
  core->SetLogRuntime(true);
  web().SetReachable(false);
  // No frame is stepped after this call: the refusal, its log line and the stored file must all be
  // there when Init returns.
  core->Init();
  EXPECT_EQ(logs.Count("Fail to login: 504 Network is not available", engine::LogLevel::Error), 1);
  EXPECT_TRUE(fs::exists(fs::path(hw.PersistentDir()) / "LoginData" / "2026-06-15.jsonl"));
}

TEST_F(SdkTest, InvalidLoginRecordIsNeverStored) {
  // The record lacks its required ids, so the write is refused with false before a file for the
  // day appears.
  LoginInfo info;  // no app id, device id or version
  EXPECT_FALSE(SaveLoginService::WriteFileSync(hw.PersistentDir(), info));
  EXPECT_FALSE(fs::exists(fs::path(hw.PersistentDir()) / "LoginData" / "2026-06-15.jsonl"));
}

TEST_F(SdkTest, StoredLoginReplaySendsEarlierDaysAndKeepsToday) {
  std::string folder = (fs::path(hw.PersistentDir()) / "LoginData").string();
  engine::Files::EnsureDirectory(folder);
  // Four files cover the outcomes: the 14th holds a good record, the 13th broken JSON, the 12th
  // only blanks, and the 15th is the harness's current day.
  LoginInfo a("app-a");
  engine::Files::WriteAtomic(folder + "/2026-06-14.jsonl", engine::JsonUtility::ToJson(a));
  engine::Files::WriteAtomic(folder + "/2026-06-13.jsonl", "{broken");
  engine::Files::WriteAtomic(folder + "/2026-06-12.jsonl", "   ");
  engine::Files::WriteAtomic(folder + "/2026-06-15.jsonl", engine::JsonUtility::ToJson(a));
  // The refusing pass has to come first: it leaves the file of the 14th in place, so the accepting
  // pass still has something to send and delete.
  struct Case {
    bool accept;
    std::vector<std::string> left;
  };
  // Today's file waits for a later day (it is never dropped unsent).
  for (const Case& c : {Case{false, {"2026-06-12.jsonl", "2026-06-13.jsonl", "2026-06-14.jsonl", "2026-06-15.jsonl"}},
                        Case{true, {"2026-06-12.jsonl", "2026-06-13.jsonl", "2026-06-15.jsonl"}}}) {
    std::vector<std::string> sent;
    std::optional<bool> result;
    // The sender gets a record and a done callback, and the value passed to done decides whether
    // the file is deleted. Everything here answers at once, so the final callback has run by the
    // time ReadFile returns.
    ReadLoginService::ReadFile(
        hw.PersistentDir(),
        [&](const LoginInfo& info, std::function<void(bool)> done) {
          sent.push_back(info.appId);
          done(c.accept);
        },
        [&](bool ok) { result = ok; });
    ASSERT_TRUE(result.has_value());
    // True means the replay ran through, not that the records were accepted: it is true in the
    // refusing pass too.
    EXPECT_TRUE(*result);
    EXPECT_EQ(sent, std::vector<std::string>{"app-a"});
    EXPECT_EQ(FilesIn(folder), c.left) << "accepted " << c.accept;
  }
  // The broken file is kept and read again on each replay, so two passes give two warnings.
  EXPECT_EQ(logs.Count("Deserialize line failed in file " + folder + "/2026-06-13.jsonl", engine::LogLevel::Warning), 2);
}

TEST_F(SdkTest, ReplayWithoutAFolderReportsFalse) {
  std::optional<bool> result;
  ReadLoginService::ReadFile(hw.PersistentDir(), [](const LoginInfo&, std::function<void(bool)> d) { d(true); },
                             [&](bool ok) { result = ok; });
  // Comparing with an optional false tells a callback that reported false from one that never ran,
  // which would leave the result empty.
  EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(SdkTest, BackgroundLoginPostsTheRecordAndReportsTheStatus) {
  auto* core = MakeCore();
  LoginInfo stored("app-z");
  std::optional<bool> ok;
  // Init is not called, so this record is the only login sent and the core has no session before
  // or after it.
  core->SendLoginBackGround(stored, [&](bool r) { ok = r; });
  ASSERT_TRUE(Pump([&] { return ok.has_value(); }));
  EXPECT_TRUE(*ok);
  EXPECT_FALSE(core->IsLoggedIn()) << "no token is taken from a stored-login reply";
  auto sent = vesk_msgpack::Unpack<LoginInfo>(backend.RequestsTo("/api/auth/sdk/login")[0].body);
  EXPECT_EQ(sent->appId, "app-z");

  backend.Reply("POST", "/api/auth/sdk/login", {500, ""});
  // Cleared so that the next Pump waits for the second answer instead of stopping on the first
  // one.
  ok.reset();
  core->SendLoginBackGround(stored, [&](bool r) { ok = r; });
  ASSERT_TRUE(Pump([&] { return ok.has_value(); }));
  EXPECT_FALSE(*ok);
}

TEST_F(SdkTest, ReloginWatcherLogsInWhenAskedAndARunHasOne) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = MakeCore();
  core->Init();
  // The second Init must not add another watcher, or one relogin request could start two logins.
  core->Init();
  EXPECT_EQ(core->WatcherCount(), 1);
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  // Half a second of frames lets the requests that trail the first login go out before the counts
  // are cleared.
  hw.Step(30);
  backend.ClearRequests();
  backend.Reply("POST", "/api/auth/sdk/login", LoginReply("fresh"));
  // Setting the flag is the whole request. The watcher sees it while frames run, and a finished
  // login clears it, which is what the next line waits for.
  core->shouldRelogin = true;
  ASSERT_TRUE(Pump([&] { return !core->shouldRelogin; }));
  EXPECT_EQ(core->GetAccessToken(), "fresh");
  EXPECT_GE(backend.CountTo("/api/auth/sdk/login"), 1);
  EXPECT_EQ(backend.CountTo("/geo"), 0);
}

TEST_F(SdkTest, TheTokenIsNeverLogged) {
  backend.Reply("POST", "/api/auth/sdk/login", LoginReply("very-secret-token"));
  // A 401 on a session call takes the log through the error path as well, with the token in use.
  backend.Reply("GET", "/api/x", {401, "{\"Message\":\"no\"}"});
  auto* core = MakeCore();
  core->SetLogRuntime(true);
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  bool done = false;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), nullptr,
                          [&](int64_t, const std::string&) { done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  // Some lines must have been logged, otherwise the check below would pass without proving
  // anything.
  EXPECT_FALSE(logs.lines.empty());
  EXPECT_FALSE(logs.Any("very-secret-token"));
}

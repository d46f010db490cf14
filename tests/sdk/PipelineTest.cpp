/*
 * Checks how Send turns a reply, a refusal or a missing answer into callbacks. A call made
 * offline, or a session call without a token, is refused before anything is sent; otherwise the
 * reply is handled in a later frame, so tests step frames until the outcome is set. On failure the
 * OnApiError event runs before the caller's own error callback. Passing false as the last argument
 * makes the call open, so it needs no token. Statuses 401 and 600 also end the session.
 */
#include <gmock/gmock.h>

#include "tests/sdk/SdkFixture.h"

namespace {

// Records API errors in order. The handler holds the address of this object, so it must not be
// copied or moved, and no call may fail after it leaves scope until the fixture clears the
// handlers.
struct ApiErrorLog {
  struct Entry {
    std::string url;
    int64_t code;
    std::string message;
  };
  std::vector<Entry> entries;
  ApiErrorLog() {
    VeskClient::OnApiError.Add([this](const std::string& url, int64_t code, const std::string& m) {
      entries.push_back({url, code, m});
    });
  }
};

// One row: what the server answers, what the caller must be told, and what happens to the session.
// The name becomes part of the test's name.
struct StatusCase {
  const char* name;
  int status;
  std::string body;
  int64_t code;
  std::string message;
  bool tokenKept;
  bool maintenance;
};

// Each row runs as a separate test with a new fixture, so a token or handler from one status
// cannot leak into the next.
class StatusTest : public SdkTest, public ::testing::WithParamInterface<StatusCase> {};

}  // namespace

TEST_P(StatusTest, FailedReplyBecomesCodeAndMessage) {
  const auto& c = GetParam();
  auto* core = MakeCore();
  // The token is set directly, so the backend sees no login and the session's end can be put down
  // to the reply under test.
  VeskClientTestAccess::SetToken(*core, "tok-A");
  backend.Reply("GET", "/api/x", {c.status, c.body});
  ApiErrorLog apiErrors;
  std::vector<std::string> maintain;
  // The message is collected in a list, so a maintenance event that fires twice fails the test as
  // surely as one that never fires.
  VeskClient::OnMaintain.Add([&](const std::string& m) { maintain.push_back(m); });
  bool tokenAtCallback = false;
  Outcome<std::string> out;
  // Taken out as a separate function so that the callback below can look at the state first and
  // then pass the result on.
  auto onError = out.OnError();
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), out.OnSuccess(),
                          [&](int64_t code, const std::string& m) {
                            // OnApiError runs first, with the request URL.
                            EXPECT_EQ(apiErrors.entries.size(), 1u);
                            // Read inside the callback, because a check after the call could not
                            // tell whether the token went before or after it.
                            tokenAtCallback = core->IsLoggedIn();
                            onError(code, m);
                          });
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.code, c.code);
  EXPECT_EQ(out.message, c.message);
  ASSERT_EQ(apiErrors.entries.size(), 1u);
  EXPECT_EQ(apiErrors.entries[0].url, backend.Origin() + "/api/x");
  EXPECT_EQ(apiErrors.entries[0].code, c.code);
  EXPECT_EQ(core->IsLoggedIn(), c.tokenKept);
  if (c.maintenance) {
    EXPECT_THAT(maintain, ::testing::ElementsAre(c.message));
    EXPECT_FALSE(tokenAtCallback) << "the token is cleared before the maintenance callbacks";
  } else {
    EXPECT_TRUE(maintain.empty());
  }
}

// A 401 gives the fixed text and ignores the body's message. A 600 uses the body's message, or an
// empty one if it cannot be read, and still counts as maintenance. Other failures take the body's
// message, or the HTTP status line when the body is empty. A 403 from the server keeps the token,
// so only 401 and 600 in this table drop it.
INSTANTIATE_TEST_SUITE_P(
    Codes, StatusTest,
    ::testing::Values(StatusCase{"Unauthorized", 401, "{\"Message\":\"bad\"}", 401, "Unauthorized", false, false},
                      StatusCase{"Maintenance", 600, "{\"Message\":\"down\"}", 600, "down", false, true},
                      StatusCase{"MaintenanceUnreadable", 600, "<html>", 600, "", false, true},
                      StatusCase{"NotFoundWithRecord", 404, "{\"Message\":\"x\"}", 404, "x", true, false},
                      StatusCase{"ServerErrorNoBody", 500, "", 500, "HTTP/1.1 500 Internal Server Error", true, false},
                      StatusCase{"ForbiddenByServer", 403, "{\"Message\":\"no\"}", 403, "no", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkTest, NotFoundMessageIsAlsoLoggedAsError) {
  auto* core = MakeCore();
  backend.Reply("GET", "/api/x", {404, "{\"Message\":\"x\"}"});
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), out.OnSuccess(), out.OnError(), false);
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  // Count looks for a part of a line, so this needs exactly one error line with an "x" anywhere in
  // it.
  EXPECT_EQ(logs.Count("x", engine::LogLevel::Error), 1);
}

TEST_F(SdkTest, OfflineRefusesAtOnceWith504AndSendsNothing) {
  auto* core = MakeCore();
  // With a token in place the call cannot be refused with 403, so the 504 has to come from the
  // network check.
  VeskClientTestAccess::SetToken(*core, "tok-A");
  web().SetReachable(false);
  ApiErrorLog apiErrors;
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), out.OnSuccess(), out.OnError());
  EXPECT_TRUE(out.failed) << "refused before Send returns";
  EXPECT_EQ(out.code, 504);
  EXPECT_EQ(out.message, "Network is not available");
  ASSERT_EQ(apiErrors.entries.size(), 1u);
  EXPECT_EQ(apiErrors.entries[0].url, backend.Origin() + "/api/x");
  // Ten more frames show that the refused call was not queued to be sent later.
  hw.Step(10);
  EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(SdkTest, SessionCallWithoutTokenIsRefusedWith403) {
  auto* core = MakeCore();
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), out.OnSuccess(), out.OnError());
  EXPECT_EQ(out.code, 403);
  // This text tells the client's own 403 from one sent by a server, whose message would come from
  // the reply body.
  EXPECT_EQ(out.message, "Vesk is not Init");
  hw.Step(10);
  EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(SdkTest, NoReplyIs502ConnectionError) {
  auto* core = MakeCore();
  std::string closed;
  {
    // The block borrows an origin from a backend and then destroys it, which leaves a well-formed
    // address with nobody listening. The call therefore fails on connecting and not on a bad URL.
    LoopbackBackend gone;
    closed = gone.Origin();
  }
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(closed + "/api/x", "GET"), out.OnSuccess(), out.OnError(), false);
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_EQ(out.code, 502);
  EXPECT_EQ(out.message, "Connection Error");
}

TEST_F(SdkTest, TheSdkTimeOutReplacesTheCallersTimeOut) {
  auto* core = MakeCore();
  // The reply comes after 1.5 s, between the caller's time-out of 1 s and the SDK's first one of 4
  // s, so the result shows which of them counts.
  backend.Reply("GET", "/api/slow", {200, "late", "text/plain", 1.5});
  core->SetRequestTimeOut(4);
  RequestInfo slow(backend.Origin() + "/api/slow", "GET");
  slow.SetTimeout(1);
  Outcome<std::string> out;
  core->Send<std::string>(slow, out.OnSuccess(), out.OnError(), false);
  // The limit of 8 real seconds is longer than both time-outs, so a failure here comes from the
  // request and not from the test giving up.
  ASSERT_TRUE(Pump([&] { return out.Done(); }, 8));
  EXPECT_TRUE(out.succeeded) << out.code << " " << out.message;
  EXPECT_EQ(out.value.value_or(""), "late");

  // The same request now runs under an SDK time-out of 1 s, shorter than the delay, and ends in
  // 502 just like a failed connection.
  core->SetRequestTimeOut(1);
  Outcome<std::string> timedOut;
  core->Send<std::string>(slow, timedOut.OnSuccess(), timedOut.OnError(), false);
  ASSERT_TRUE(Pump([&] { return timedOut.Done(); }, 8));
  EXPECT_EQ(timedOut.code, 502);
}

TEST_F(SdkTest, UnauthorizedDropsTheTokenAndLogsInAgain) {
  engine::Prefs::SetString("CountryCode", "NL");
  auto* core = MakeCore();
  core->Init();
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  // The first login is cleared from the record, so the login counted below can only be the new
  // one.
  backend.ClearRequests();
  backend.Reply("GET", "/api/x", {401, ""});
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), out.OnSuccess(), out.OnError());
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_EQ(out.code, 401);
  // Pump stops as soon as the call is done, so this looks at the state before the new login has
  // had frames to finish.
  EXPECT_FALSE(core->IsLoggedIn());
  EXPECT_TRUE(PumpRequests("/api/auth/sdk/login", 1)) << "a new login is under way";
  EXPECT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
}

TEST_F(SdkTest, UnauthorizedDropsTheTokenEvenWhenTheCallbackThrows) {
  auto* core = MakeCore();
  VeskClientTestAccess::SetToken(*core, "tok-A");
  backend.Reply("GET", "/api/x", {401, ""});
  std::vector<int64_t> codes;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), nullptr, [&](int64_t c, const std::string&) {
    codes.push_back(c);
    // Throws for the 401 only. The exception is caught and reported to this same callback as a
    // 500, so throwing again there would blur what is being tested.
    if (c == 401) throw std::runtime_error("handler broke");
  });
  ASSERT_TRUE(Pump([&] { return codes.size() >= 2; }));
  EXPECT_EQ(codes, (std::vector<int64_t>{401, 500}));
  // The token must go even though the callback never returned normally from the 401.
  EXPECT_FALSE(core->IsLoggedIn());
}

TEST_F(SdkTest, SuccessCallbackThatThrowsBecomes500) {
  auto* core = MakeCore();
  backend.Reply("GET", "/api/x", {200, "1", "text/plain"});
  ApiErrorLog apiErrors;
  Outcome<std::string> out;
  core->Send<std::string>(
      RequestInfo(backend.Origin() + "/api/x", "GET"),
      [](const std::optional<std::string>&) { throw std::runtime_error("boom"); }, out.OnError(), false);
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_EQ(out.code, 500);
  EXPECT_EQ(out.message, "boom");
  EXPECT_EQ(apiErrors.entries.size(), 1u);
}

TEST_F(SdkTest, SuccessWithoutCallbackDecodesNothing) {
  auto* core = MakeCore();
  backend.Reply("POST", "/api/auth/sdk/login", {200, "not msgpack", "application/x-msgpack"});
  ApiErrorLog apiErrors;
  bool failed = false;
  core->Send<LoginResponse>(RequestInfo(backend.Origin() + "/api/auth/sdk/login", "POST"), nullptr,
                            [&](int64_t, const std::string&) { failed = true; }, false);
  ASSERT_TRUE(PumpRequests("/api/auth/sdk/login", 1));
  // No callback will run, so there is nothing to wait for. Thirty frames after the request arrived
  // give the reply time to be handled, and a decoding error time to show.
  hw.Step(30);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(apiErrors.entries.empty());
  EXPECT_FALSE(logs.Any("Failed to VeskSerializer Deserialize"));
}

TEST_F(SdkTest, UnreadableSuccessReplyReachesTheCallbackAsNone) {
  auto* core = MakeCore();
  // 0xc1 is not valid MessagePack. The status is still 200, so the call counts as a success with
  // an empty value, and the decoding error goes to the log only.
  backend.Reply("POST", "/api/auth/sdk/login", {200, "\xc1", "application/x-msgpack"});
  Outcome<LoginResponse> out;
  core->Send<LoginResponse>(RequestInfo(backend.Origin() + "/api/auth/sdk/login", "POST"), out.OnSuccess(),
                            out.OnError(), false);
  ASSERT_TRUE(Pump([&] { return out.Done(); }));
  EXPECT_TRUE(out.succeeded);
  EXPECT_FALSE(out.value.has_value());
  EXPECT_EQ(logs.Count("Failed to VeskSerializer Deserialize LoginResponse error: $", engine::LogLevel::Error), 1);
}

TEST_F(SdkTest, HeadersCarryTokenContentTypeAndPackage) {
  auto* core = MakeCore();
  backend.Reply("GET", "/api/x", {200, "1", "text/plain"});
  Outcome<std::string> open;
  // The open call is finished before a token exists, and the session call follows, so the first
  // request seen is the one without Authorization.
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), open.OnSuccess(), open.OnError(), false);
  ASSERT_TRUE(Pump([&] { return open.Done(); }));
  VeskClientTestAccess::SetToken(*core, "tok-B");
  Outcome<std::string> session;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/x", "GET"), session.OnSuccess(), session.OnError());
  ASSERT_TRUE(Pump([&] { return session.Done(); }));
  auto seen = backend.RequestsTo("/api/x");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Header("Authorization"), "");
  EXPECT_EQ(seen[1].Header("Authorization"), "Bearer tok-B");
  for (auto& r : seen) {
    EXPECT_EQ(r.Header("Content-Type"), "application/json") << "sent even without a body";
    EXPECT_EQ(r.Header("PackageName"), "norvane.plumvale");
  }
}

TEST_F(SdkTest, RuntimeLogShowsSizeAndJsonTextButNeverTheToken) {
  auto* core = MakeCore();
  core->SetLogRuntime(true);
  VeskClientTestAccess::SetToken(*core, "secret-token-9");
  backend.Reply("POST", "/api/j", {200, "1", "text/plain"});
  backend.Reply("POST", "/api/m", {200, "1", "text/plain"});
  RequestInfo json(backend.Origin() + "/api/j", "POST");
  json.SetBodyRaw("{\"a\":1}");
  RequestInfo pack(backend.Origin() + "/api/m", "POST");
  // The length is given explicitly because this is binary data: an array of two holding 1 and 2,
  // three bytes in all.
  pack.SetBodyRaw(std::string("\x92\x01\x02", 3));
  pack.SetMessagePackContentType();
  int done = 0;
  core->Send<std::string>(json, [&](const std::optional<std::string>&) { ++done; }, nullptr);
  core->Send<std::string>(pack, [&](const std::optional<std::string>&) { ++done; }, nullptr);
  ASSERT_TRUE(Pump([&] { return done == 2; }));
  // The size is that of the request body: {"a":1} has 7 characters, and the packed array has 3
  // bytes.
  EXPECT_EQ(logs.Count(backend.Origin() + "/api/j: 200 send 7 bytes \n"), 1);
  EXPECT_FALSE(logs.Any("{\"a\":1}")) << "bodies are not logged";
  EXPECT_EQ(logs.Count(backend.Origin() + "/api/m: 200 send 3 bytes \n"), 1);
  EXPECT_FALSE(logs.Any("secret-token-9"));
  // Shows that the token really was sent, so its absence from the log means something.
  EXPECT_EQ(backend.RequestsTo("/api/j")[0].Header("Authorization"), "Bearer secret-token-9");
}

TEST_F(SdkTest, DestroyedCoreDropsItsPendingReply) {
  auto* core = MakeCore();
  // The delay of 0.3 s keeps the reply outstanding while the core is destroyed.
  backend.Reply("GET", "/api/slow", {200, "late", "text/plain", 0.3});
  Outcome<std::string> out;
  core->Send<std::string>(RequestInfo(backend.Origin() + "/api/slow", "GET"), out.OnSuccess(), out.OnError(), false);
  world().Destroy(core->gameObject());
  hw.Step();
  ASSERT_TRUE(PumpRequests("/api/slow", 1));
  // Destroying the core does not recall the request. This waits until nothing is in flight, so the
  // reply has come in and been dropped, not merely failed to arrive yet.
  Pump([&] { return web().InFlight() == 0; });
  hw.Step(5);
  EXPECT_FALSE(out.Done());
}

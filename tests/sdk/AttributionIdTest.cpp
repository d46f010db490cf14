/*
 * Follows an attribution id from the query function the game supplies to the request that stores
 * it on the server. The client asks again some time after an empty answer, holds a known id until
 * there is a session, and stores it once. The tests let simulated time run and count the requests
 * to /api/user/set.
 */
#include "tests/sdk/SdkFixture.h"

namespace {

class AttributionId : public SdkTest {
 protected:
  // Counts store requests since the last ClearRequests.
  int Sent() { return backend.CountTo("/api/user/set"); }
};

}  // namespace

TEST_F(AttributionId, AnIdFirstKnownAtSixtySecondsIsStoredAtTheSixtySecondAttempt) {
  auto* core = QuietCore(this, LoggedInCore(), hw);
  double since = 0;
  // Answers with an empty text, meaning no id yet, until the test's own second counter reaches 60.
  core->SetFunctionGetAdjustId(std::function<std::string()>([&] { return since >= 60 ? "adj-1" : ""; }));
  for (int s = 0; s < 59; ++s) RunSeconds(1, [&] { since += 1; });
  EXPECT_EQ(Sent(), 0);
  RunSeconds(2, [&] { since += 1; });
  ASSERT_TRUE(PumpRequests("/api/user/set", 1));
  EXPECT_EQ(engine::OrderedJson::parse(backend.RequestsTo("/api/user/set")[0].body)["veskid"], "adj-1");
  RunSeconds(200);
  EXPECT_EQ(Sent(), 1) << "stored once; no more attempts";
  // One retry was used: the earlier attempt found no id and this one did.
  EXPECT_EQ(core->retryAdjustCount, 1);
}

// An id known before the login waits for it and is stored once the login succeeds.
TEST_F(AttributionId, AnIdKnownBeforeTheLoginIsSentOnceTheLoginSucceeds) {
  struct Case {
    const char* name;
    bool async;
  } cases[] = {{"direct query", false}, {"answering query", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.ClearRequests();
    engine::Prefs::SetString("CountryCode", "NL");
    auto* core = QuietCore(this, MakeCore(), hw);
    if (c.async)
      core->SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)>(
          [](std::function<void(const std::string&)> cb) { cb("adj-2"); }));
    else
      core->SetFunctionGetAdjustId(std::function<std::string()>([] { return "adj-2"; }));
    // Long enough for the id to be found, but with no login it must stay on the device.
    RunSeconds(40);
    EXPECT_EQ(Sent(), 0) << "no session yet";
    core->Init();
    ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
    ASSERT_TRUE(PumpRequests("/api/user/set", 1));
    EXPECT_EQ(engine::OrderedJson::parse(backend.RequestsTo("/api/user/set")[0].body)["veskid"], "adj-2");
    RunSeconds(200);
    EXPECT_EQ(Sent(), 1) << "stored once";
    // Waiting for the login isn't a failed attempt, so it uses up no retry.
    EXPECT_EQ(core->retryAdjustCount, 0);
    // The next case makes its own client, so this one has to be gone first.
    world().DestroyImmediate(core->gameObject());
    hw.Step();
  }
}

// Six attempts are one first try plus five retries. In the second case the third answer holds the
// id, so asking stops at 3 and one request is sent.
TEST_F(AttributionId, TheAnsweringQueryRetriesFiveTimesThenStops) {
  auto* core = QuietCore(this, LoggedInCore(), hw);
  struct Case {
    std::vector<std::string> answers;  // one per attempt; then ""
    int attempts, sent;
  } cases[] = {{{}, 6, 0}, {{"", "", "adj-3"}, 3, 1}};
  for (const auto& c : cases) {
    // Both cases share one client. The used-up retries and the stored id of the first would
    // otherwise carry over to the second.
    core->retryAdjustCount = 0;
    core->veskId.clear();
    backend.ClearRequests();
    int attempts = 0;
    core->SetFunctionGetAdjustId(
        std::function<void(std::function<void(const std::string&)>)>([&](std::function<void(const std::string&)> cb) {
          // Past the end of the list the query goes on answering with no id.
          std::string a = attempts < static_cast<int>(c.answers.size()) ? c.answers[attempts] : "";
          ++attempts;
          cb(a);
        }));
    RunSeconds(240);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(Sent(), c.sent);
    if (c.sent) {
      EXPECT_EQ(core->GetVeskId(), "adj-3");
    }
  }
  // A throwing direct query reads as no id.
  core->GetAdjustIdFunc = [] () -> std::string { throw std::runtime_error("not ready"); };
  // The exception stays inside GetAdjustId, so the caller sees the same empty text as for an id
  // that isn't known yet.
  EXPECT_EQ(core->GetAdjustId(), "");
}

/*
 * Drives the game-facing services (ranking, leaderboard, gift codes, user properties, server time,
 * session reports) against a canned backend and checks both the request sent and the result handed
 * back. Each test sets a reply, calls the service, then pumps frames until a callback or request
 * shows up, because the answers arrive while the world is stepped. Where the expected outcome is
 * that nothing happens, the test runs a fixed time instead, as there is nothing to wait for.
 */
#include "sdk/VeskEventTimeline.h"
#include "sdk/VeskServices.h"
#include "tests/sdk/SdkFixture.h"

namespace {

class GameServicesTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    core = QuietCore(this, LoggedInCore(), hw);
  }
};

}  // namespace

TEST_F(GameServicesTest, RankingFetchParsesAndSkipsOnlyTheMalformedRowsAndRanges) {
  backend.Reply("GET", "/api/sdk/ranking/events",
                {200, R"([{"id":"ev/1","scoreType":"TR01","endTime":639000000000000000,"milestones":"[5,10]",
                          "rewards":[{"topRange":"3|10","reward":"a"},{"topRange":"7","reward":"bad"},
                                     {"topRange":"x|5","reward":"c"}]}])"});
  std::vector<VeskEventTimeline::EventData> events;
  VeskEventTimeline::GetActiveEventsData(37, [&](const auto& e) { events = e; }, nullptr);
  ASSERT_TRUE(Pump([&] { return !events.empty(); }));
  auto req = backend.RequestsTo("/api/sdk/ranking/events")[0];
  EXPECT_EQ(req.Param("ratingPoint"), "37");
  EXPECT_EQ(req.Param("rankingType"), "1");
  // Only the range without a bar, "7", is dropped. "x|5" stays with its unreadable start read as
  // 0, so it covers 0 to 5.
  ASSERT_EQ(events[0].rewards.size(), 2u);
  EXPECT_EQ(events[0].rewards[0].fromTop, 3);
  EXPECT_EQ(events[0].rewards[0].toTop, 10);
  EXPECT_EQ(events[0].rewards[1].fromTop, 0);
  EXPECT_EQ(events[0].rewards[1].toTop, 5);
  EXPECT_EQ(logs.Count("reward range skipped", engine::LogLevel::Warning), 1);

  // The score-and-board post: the event id is one path segment, one bad row is skipped.
  backend.On("POST", "/api/sdk/ranking/leaderboard/ev/1", [](const RecordedRequest&) {
    // The fields are split at the bars. "broken" has too few and is skipped; in the last row the
    // score "x" reads as 0 and the fifth field "0" marks the player's own row. Ann's row has no
    // fifth field and so is not self.
    return CannedReply{200, R"(["u1|Ann|3|50","broken","u2|Me|7|x|0"])"};
  });
  std::optional<std::vector<VeskEventTimeline::UserData>> rows;
  VeskEventTimeline::UpdateScoreAndGetLeaderBoard("ev/1", 12, [&](const auto& r) { rows = r; }, nullptr);
  ASSERT_TRUE(Pump([&] { return rows.has_value(); }));
  // The handler is registered under the decoded path, so only the raw target shows that the slash
  // in "ev/1" was escaped and did not split the path.
  EXPECT_EQ(backend.Requests().back().target, "/api/sdk/ranking/leaderboard/ev%2F1?score=12&rankingType=1");
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].score, 50);
  EXPECT_FALSE((*rows)[0].isSelf);
  EXPECT_EQ((*rows)[1].score, 0);
  EXPECT_TRUE((*rows)[1].isSelf);
  EXPECT_EQ(logs.Count("row skipped", engine::LogLevel::Warning), 1);
}

TEST_F(GameServicesTest, ThrottledScorePostsSendTheLatestScoreWhenTheWindowOpens) {
  backend.Reply("POST", "/api/sdk/ranking/updatescore", {200, ""});
  // Zero starts the throttle window now, so both scores below fall inside it and have to wait.
  core->timeSendScore = 0;
  VeskEventTimeline::UpdateScore("ev", 5);
  VeskEventTimeline::UpdateScore("ev", 7);
  RunSeconds(5);
  EXPECT_EQ(backend.CountTo("/api/sdk/ranking/updatescore"), 0) << "inside the 20 s window";
  // 5 + 16 = 21 seconds, just past the window. One post goes out with the 7, which replaced the
  // waiting 5.
  RunSeconds(16);
  auto posts = backend.RequestsTo("/api/sdk/ranking/updatescore");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"eventId":"ev","score":7})");
  EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
  VeskEventTimeline::UpdateScore("ev", 9);
  RunSeconds(1);
  EXPECT_EQ(backend.CountTo("/api/sdk/ranking/updatescore"), 1) << "the clock restarted with the post";
}

TEST_F(GameServicesTest, GlobalLeaderboardKeepsGoodRowsAndWideScores) {
  backend.Reply("GET", "/api/leaderboard/global",
                {200, R"({"username":"Me","score":9,"rank":4,"limit":50,
                          "leaderboard":["NL|Netherlands|u1|Ann|3|5000000000","short|row","VN|Vietnam|u2|Me|7|9|0",
                                         "US|USA|u3|Bo|1|2|1"]})"});
  std::optional<VeskLeaderboard::LeaderboardInfo> info;
  VeskLeaderboard::GetLeaderBoardGlobal([&](const auto& i) { info = i; }, nullptr);
  ASSERT_TRUE(Pump([&] { return info.has_value(); }));
  // Only "short|row" is lost. The seventh field decides self: "0" marks the own row, while "1" or
  // no such field does not. Ann's five billion does not fit 32 bits, so the score must stay
  // 64-bit.
  ASSERT_EQ(info->leaderboard.size(), 3u);
  EXPECT_EQ(info->leaderboard[0].score, 5000000000LL);
  EXPECT_FALSE(info->leaderboard[0].isSelf);
  EXPECT_TRUE(info->leaderboard[1].isSelf);
  EXPECT_FALSE(info->leaderboard[2].isSelf);
  EXPECT_EQ(info->rank, 4);
}

TEST_F(GameServicesTest, GiftCodesSucceedOnlyWithTheSuccessCodeAndAGift) {
  struct Case {
    std::string reply;
    bool success;
    std::string text;
  };
  // Success needs code 0 and a non-empty gift together: code 7 fails although it carries a gift. A
  // failure shows the server's message if there is one, else the quota text; an empty body gives
  // the server error.
  for (const Case& c : std::vector<Case>{
           {R"({"code":0,"result":{"gift":"{\"Items\":[]}"}})", true, "{\"Items\":[]}"},
           {R"({"code":0,"result":{"gift":""}})", false, "This giftcode out of quota"},
           {R"({"code":1})", false, "This giftcode out of quota"},
           {R"({"code":1,"result":{"message":"used"}})", false, "used"},
           {R"({"code":7,"result":{"gift":"x","message":"odd"}})", false, "odd"},
           {"", false, "Server error!"},
       }) {
    // Requests pile up over the cases; clearing them lets each case expect exactly one check.
    backend.ClearRequests();
    backend.Reply("GET", "/api/giftcode/sdk/check/a/b c", {200, c.reply});
    std::string ok, err;
    ValidatorGiftCode::RedeemGiftCode("a/b c", [&](const std::string& g) { ok = g; },
                                      [&](const std::string& m) { err = m; });
    ASSERT_TRUE(Pump([&] { return !ok.empty() || !err.empty(); })) << c.reply;
    // Background calls of the logged-in core can land after ours: look at the gift-code request itself.
    auto checks = backend.RequestsTo("/api/giftcode/sdk/check/a/b c");
    ASSERT_EQ(checks.size(), 1u) << c.reply;
    EXPECT_EQ(checks[0].target, "/api/giftcode/sdk/check/a%2Fb%20c") << "one path segment";
    EXPECT_EQ(c.success ? ok : err, c.text) << c.reply;
  }
  std::string err;
  ValidatorGiftCode::RedeemGiftCode("   ", nullptr, [&](const std::string& m) { err = m; });
  // No frame is pumped before this check, so a blank code has to be refused inside the call
  // itself.
  EXPECT_EQ(err, "giftCode is blank!!");
}

TEST_F(GameServicesTest, ParkedPropertiesMergeAndGoOutOnceOnline) {
  // Both calls are made while offline, so their values have to be held and merged before the
  // network returns.
  web().SetReachable(false);
  VeskUser::SetUserProperties(std::vector<Property>{{PropertyPreset::name, "Ann"}, {PropertyPreset::lang, "en"}});
  VeskUser::SetUserProperties(std::vector<Property>{{PropertyPreset::avatar, "3"}, {PropertyPreset::lang, "nl"}});
  RunSeconds(1);
  backend.Reply("POST", "/api/user/set", {200, ""});
  web().SetReachable(true);
  ASSERT_TRUE(PumpRequests("/api/user/set", 1));
  // The extra half second would let a second post show up if the two calls had not been merged
  // into one.
  RunSeconds(0.5);
  auto sets = backend.RequestsTo("/api/user/set");
  ASSERT_EQ(sets.size(), 1u);
  auto body = engine::OrderedJson::parse(sets[0].body);
  EXPECT_EQ(body["name"], "Ann");
  EXPECT_EQ(body["avatar"], "3");
  EXPECT_EQ(body["lang"], "nl") << "the later value of a key wins";
  EXPECT_FALSE(VeskUser::WaiterRunning());
}

TEST_F(GameServicesTest, ServerTimeGivesTheTicksAndIgnoresAnythingElse) {
  for (std::string reply : {"638000000000000000", "soon", ""}) {
    backend.Reply("GET", "/api/time/utctime", {200, reply});
    std::optional<int64_t> ticks;
    bool failed = false;
    VeskTime::GetUTCTime([&](int64_t t) { ticks = t; }, [&](const std::string&) { failed = true; });
    // For "soon" and the empty reply neither callback runs, so the test waits a fixed time and
    // then looks at both.
    RunSeconds(0.5);
    EXPECT_EQ(ticks.has_value(), reply == "638000000000000000") << reply;
    if (ticks) { EXPECT_EQ(*ticks, 638000000000000000LL); }
    EXPECT_FALSE(failed);
  }
}

TEST_F(GameServicesTest, FirstSessionMarkOnlyAfterTheServerTookTheReport) {
  core->IsNewUser = true;
  const char* kSession = "/api/analytic/log/sessiontime";
  // The order matters: the 500 must leave the mark unset, the first 200 sets it, and the second
  // 200 produces the report that is checked after the loop.
  for (int status : {500, 200, 200}) {
    backend.ClearRequests();
    backend.Reply("GET", kSession, {status, ""});
    RunSeconds(3);
    world().SendApplicationPause(true);
    ASSERT_TRUE(PumpRequests(kSession, 1));
    // Gives the reply time to be handled before the resume, since the mark depends on its status
    // and not on the sending.
    RunSeconds(0.3);
    world().SendApplicationPause(false);
    auto r = backend.RequestsTo(kSession)[0];
    EXPECT_GE(std::stoi(r.Param("duration")), 2);
    EXPECT_EQ(engine::Prefs::HasKey("is_first_session_time"), status == 200);
  }
  // Each round cleared the requests, so the first entry here is the report of the third round.
  auto all = backend.RequestsTo(kSession);
  EXPECT_EQ(all[0].Param("isFirstSessionTime"), "False") << "the mark is made: later reports are not first";
}

TEST_F(GameServicesTest, RuntimeLogShowsNoRequestBodies) {
  core->SetLogRuntime(true);
  backend.Reply("POST", "/api/user/set", {200, ""});
  VeskUser::SetUserProperties(std::vector<Property>{{PropertyPreset::email, "ann@example.org"},
                                                    {PropertyPreset::fcmToken, "push-secret-77"}});
  ASSERT_TRUE(PumpRequests("/api/user/set", 1));
  RunSeconds(0.3);
  // Shows that the runtime log did record this call; without it the two absence checks below would
  // also pass with logging off.
  EXPECT_TRUE(logs.Any("/api/user/set: 200 send"));
  EXPECT_FALSE(logs.Any("ann@example.org"));
  EXPECT_FALSE(logs.Any("push-secret-77"));
}

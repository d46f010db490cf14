/*
 * Takes the bridge and a real data owner through whole exchanges with the backend: server time, a
 * running event's leaderboard, score posts, gift codes and profile changes. A test sets up its
 * replies first and then calls Load, because loading the data starts the bridge's login watch. The
 * scripted server clock is based on deviceNow, which PumpClock refreshes before each check, so
 * waits that depend on the server time go through PumpClock.
 */
#include <atomic>
#include <climits>

#include "engine/Files.h"
#include "foundation/SaveFile.h"

#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The bridge with a data owner holding a new game, on a loopback backend.
class BackendRankingTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  APIController* api = nullptr;
  DataController* dc = nullptr;
  // Atomic because the backend's reply handler reads it while the test thread may be storing a new
  // time.
  std::atomic<double> deviceNow{0};

  void SetUp() override {
    SdkTest::SetUp();
    engine::Prefs::SetString("CountryCode", "NL");
    core = MakeCore();
    api = world().CreateObject("APIController")->AddComponent<APIController>();
    auto* root = world().CreateObject("Boot");
    world().CreateObject("MessageManager", root)->AddComponent<MessageManager>();
    world().CreateObject("GlobalTimer", root)->AddComponent<GlobalTimer>();
    dc = world().CreateObject("DataController", root)->AddComponent<DataController>();
    ServerAhead(0);
  }
  void TearDown() override {
    // The cache is static and would outlive this world, so it is emptied before the next test
    // builds its own.
    FirebaseServiceController::ClearCache();
    SdkTest::TearDown();
  }
  // The server's clock runs `seconds` ahead of the device's.
  void ServerAhead(double seconds) {
    // The time is worked out when a request arrives, from deviceNow at that moment, and sent as
    // plain text in ticks. A later call takes over with its own offset, which the offset test
    // relies on for each row.
    backend.On("GET", "/api/time/utctime", [this, seconds](const RecordedRequest&) {
      return CannedReply{200, std::to_string(UnixSecondsToTicks(deviceNow.load() + seconds)), "text/plain"};
    });
  }
  bool PumpClock(const std::function<bool()>& done) {
    return Pump([&] {
      deviceNow.store(engine::Wall::UnixNow());
      return done();
    });
  }
  // The step lets the new components start before the load. The level is written afterwards, into
  // the record that the load has put in place.
  void Load(int level) {
    hw.Step(1);
    dc->LoadData(false);
    dc->gameData->Level = level;
  }
};

}  // namespace

TEST_F(BackendRankingTest, ServerTimeSetsTheOffsetAndTreatsADeviceAheadAsExact) {
  Load(1);
  struct Case {
    double serverAhead;
    int64_t diff;
  };
  for (const Case& c : std::vector<Case>{{-300, 0}, {-600, -600}, {30.3, 30}}) {
    // Requests still running could carry the previous row's offset and land after 77 is planted,
    // so they have to finish first.
    ASSERT_TRUE(PumpClock([&] { return web().InFlight() == 0; }));
    ServerAhead(c.serverAhead);
    int asked = backend.CountTo("/api/time/utctime");
    api->DiffTime = 77;
    api->Init();  // each data load starts a login watch that reads the server time
    // The request count rises before the reply has been applied, so it is not enough alone. The
    // wait also needs an idle network and a DiffTime that is no longer 77.
    ASSERT_TRUE(PumpClock([&] {
      return backend.CountTo("/api/time/utctime") > asked && web().InFlight() == 0 && api->DiffTime != 77;
    })) << c.serverAhead;
    EXPECT_EQ(api->DiffTime, c.diff) << c.serverAhead;
  }
}

TEST_F(BackendRankingTest, RunningEventLeaderboardWithAMalformedRowAndTheThrottledScore) {
  backend.Reply("GET", "/api/sdk/ranking/events",
                {200, R"([{"id":"ev 1","scoreType":"TR01","endTime":639200000000000000,"milestones":"[5,10]",
                          "rewards":[{"topRange":"1|1","reward":"gold"},{"topRange":"2|10","reward":"silver"}]}])"});
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  backend.Reply("POST", "/api/sdk/ranking/leaderboard/ev 1",
                {200, R"(["a|Ann|3|50","not a row","b|Bo|4|40","c|Me|5|20|0"])"});
  backend.Reply("POST", "/api/sdk/ranking/updatescore", {200, ""});
  Load(11);
  ASSERT_TRUE(PumpClock([&] { return api->IsLoadedLBData; }));
  EXPECT_EQ(backend.RequestsTo("/api/sdk/ranking/events")[0].Param("ratingPoint"), "0");
  ASSERT_TRUE(api->EventRunningData);
  EXPECT_EQ(api->ScoreType, "TR01");
  EXPECT_EQ(api->LBRunningMileStones, (std::vector<int>{5, 10}));
  auto post = backend.RequestsTo("/api/sdk/ranking/leaderboard/ev 1");
  ASSERT_EQ(post.size(), 1u);
  // The space in the event id is percent-encoded in the raw target, while the backend's lookup
  // above uses the plain path.
  EXPECT_EQ(post[0].target, "/api/sdk/ranking/leaderboard/ev%201?score=0&rankingType=1");
  const auto& lb = api->LeaderboardRunningData;
  // The scores are Ann 50, Bo 40 and Me 20, so the player is 3rd. The range 1|1 gives the first
  // row gold, and 2|10 gives the third row silver.
  ASSERT_EQ(lb.userDatas.size(), 3u) << "the malformed row is skipped, the reply is kept";
  EXPECT_EQ(lb.top, 3);
  EXPECT_EQ(lb.userDatas[0].reward, "gold");
  EXPECT_EQ(lb.userDatas[2].reward, "silver");
  EXPECT_EQ(logs.Count("row skipped", engine::LogLevel::Warning), 1);

  // 25 points move the player above Bo (40) to 2nd; the post waits for the 20 s window.
  api->PostScore(25);
  // The points are added to the score that came from the server: 20 + 25 = 45.
  EXPECT_EQ(dc->gameData->LiveopsData.LBPoint, 45);
  // The board is reordered at once on the device, before any score has been posted, and Bo drops
  // to the third row.
  EXPECT_EQ(api->LeaderboardRunningData.top, 2);
  EXPECT_EQ(api->LeaderboardRunningData.userDatas[2].username, "Bo");
  api->PostScore(5);
  // Both calls fall into one window and 21 s is past its end, so a single request goes out, with
  // 45 + 5 = 50.
  RunSeconds(21);
  auto scores = backend.RequestsTo("/api/sdk/ranking/updatescore");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].body, R"({"eventId":"ev 1","score":50})") << "the latest score";
}

// A server score near the top of int: the points saturate, on the board, in the save and on the wire.
TEST_F(BackendRankingTest, PointsAddedToAScoreNearTheTopSaturate) {
  backend.Reply("GET", "/api/sdk/ranking/events",
                {200, R"([{"id":"ev 1","scoreType":"TR01","endTime":639200000000000000,"milestones":"[5,10]",
                          "rewards":[{"topRange":"1|10","reward":"gold"}]}])"});
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  backend.Reply("POST", "/api/sdk/ranking/leaderboard/ev 1", {200, R"(["a|Ann|3|50","c|Me|5|2147483645|0"])"});
  backend.Reply("POST", "/api/sdk/ranking/updatescore", {200, ""});
  Load(11);
  ASSERT_TRUE(PumpClock([&] { return api->IsLoadedLBData; }));
  // A ranking token of the board adds its points.
  api->PostScore(5);
  // 2147483645 + 5 is 3 above INT_MAX. A plain int addition would overflow, which is undefined in
  // C++, so the sum has to be limited before it is stored.
  EXPECT_EQ(dc->gameData->LiveopsData.LBPoint, INT_MAX);
  EXPECT_EQ(api->LeaderboardRunningData.score, INT_MAX);
  EXPECT_EQ(api->LeaderboardRunningData.top, 1);
  // Adds the largest int to a score that is already at the limit, the largest sum two ints can
  // give.
  api->PostScore(INT_MAX);
  EXPECT_EQ(dc->gameData->LiveopsData.LBPoint, INT_MAX);
  // Without the flush, the file read below could be an older save or not exist yet.
  ASSERT_TRUE(dc->FlushSaves());  // the save is written on the world's worker
  auto onDisk = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->LiveopsData.LBPoint, INT_MAX);
  RunSeconds(21);
  auto scores = backend.RequestsTo("/api/sdk/ranking/updatescore");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].body, R"({"eventId":"ev 1","score":2147483647})");
}

TEST_F(BackendRankingTest, GiftCodeGivesThePackAndProfileChangesReachTheBackend) {
  // The gift is a JSON string with its own JSON inside, and the amount in it is a string too, so
  // the pack needs a second parse after the reply.
  backend.Reply("GET", "/api/giftcode/sdk/check/WELCOME",
                {200, R"({"code":0,"result":{"gift":"{\"Items\":[{\"Key\":\"Coin\",\"Value\":\"100\"}]}"}})"});
  backend.Reply("POST", "/api/user/set", {200, ""});
  Load(1);
  ASSERT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
  std::optional<Pack> got;
  // No failure callback is passed, so a refused code shows up as the pump below ending without a
  // pack.
  api->RedeemGiftCode("WELCOME", [&](const Pack& p) { got = p; }, nullptr);
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  ASSERT_EQ(got->Items.size(), 1u);
  EXPECT_EQ(got->Items[0].Key, "Coin");

  APIController::UpdateProfile(UpdateProfileRequest("Ann", ""));
  ASSERT_TRUE(PumpRequests("/api/user/set", 1));
  auto body = engine::OrderedJson::parse(backend.RequestsTo("/api/user/set")[0].body);
  EXPECT_EQ(body["name"], "Ann");
  // The request was built without a social id, so it carries the stored avatar that the bridge's
  // Init picked during the load.
  EXPECT_EQ(body["avatar"], dc->PlayerAvatar());
}

/*
 * Checks ranking and race events from both ends. One part scripts replies on a loopback backend
 * and follows them through APIController into the hub's event flags, the panels, the claim and the
 * saved game; the other builds boards by hand and checks the places, scrolling and lanes the
 * panels make of them. In the backend tests the replies are scripted before Load, and Pump then
 * runs the game until the awaited state has arrived. Payments are judged by the gem and gold
 * totals before and after, so a double grant shows as a wrong sum.
 */
#include <atomic>

#include "engine/Files.h"
#include "engine/ui/EventSystem.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/LiveopsData.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsTemplates.h"
#include "sdk/VeskTypes.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/ShellScenes.h"
#include "tests/liveops/LiveopsFixture.h"
#include "tests/sdk/SdkFixture.h"

namespace {

// The bridge and the live-ops hub on a loopback backend, with a new game.
class RankingBackendTest : public SdkTest {
 protected:
  APIController* api = nullptr;
  DataController* dc = nullptr;
  LiveopsController* lc = nullptr;

  // Templates and scenes are registered before the objects exist, so that panels can later be
  // created by address. Each test adds its own event replies after this and then calls Load.
  void SetUp() override {
    SdkTest::SetUp();
    engine::Prefs::SetString("CountryCode", "NL");
    LiveopsTemplates::Register(world().GetCatalogue());
    ShellScenes::Register(world().GetCatalogue());
    MakeCore();
    api = world().CreateObject("APIController")->AddComponent<APIController>();
    auto* root = world().CreateObject("Boot");
    world().CreateObject("MessageManager", root)->AddComponent<MessageManager>();
    world().CreateObject("GlobalTimer", root)->AddComponent<GlobalTimer>();
    dc = world().CreateObject("DataController", root)->AddComponent<DataController>();
    lc = world().CreateObject("LiveopsController", root)->AddComponent<LiveopsController>();
    backend.Reply("GET", "/api/time/utctime", {404, ""});  // no server time: the offset stays 0
    backend.Reply("POST", "/api/sdk/ranking/updatescore", {200, ""});
    backend.Reply("POST", "/api/user/set", {200, ""});
  }
  // ClearCache is called on the class, not on an object of this world, so what it clears could
  // otherwise reach the next test.
  void TearDown() override {
    FirebaseServiceController::ClearCache();
    SdkTest::TearDown();
  }
  // Steps once before loading, so the new objects have had a frame to start. The level is written
  // after LoadData because it lives in the game data that the load provides.
  void Load(int level) {
    hw.Step(1);
    dc->LoadData(false);
    dc->gameData->Level = level;
  }
  LiveopsData& Live() { return dc->gameData->LiveopsData; }
};

// A running event of the ranking kind: the score type starts with TR and the milestones are 1, 2,
// 3, 10, 20. The race replies further down use an RU type and 1 to 5 instead. Each reward is
// itself a JSON text inside the JSON, hence the escaped quotes.
const char* kRunningRanking =
    R"([{"id":"ev 1","scoreType":"TR01","endTime":639200000000000000,"milestones":"[1,2,3,10,20]",
        "rewards":[{"topRange":"1|3","reward":"{\"Gem\":50}"},{"topRange":"4|10","reward":"{\"Gem\":20}"}]}])";

// Follows one finished event from the backend's list to the grant, then offers it again in two
// ways to show that the recorded event id blocks a second payment.
TEST_F(RankingBackendTest, EndPanelClaimAnsweredOneTwiceGrantsOnce) {
  backend.Reply("GET", "/api/sdk/ranking/events", {200, kRunningRanking});
  backend.Reply("POST", "/api/sdk/ranking/leaderboard/ev 1", {200, R"(["a|Ann|3|50","b|Bo|4|40","c|Me|5|20|0"])"});
  // Place 7 lies above milestone 3 and within milestone 10, which is index 3 in the list counted
  // from 0; that index picks the chest skin checked below.
  const std::string finished =
      R"([{"id":"old 7","top":7,"reward":"{\"Gem\":30,\"Coin\":200}","milestones":"[1,2,3,10,20]","topPlayerRawDatas":[]}])";
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, finished});
  backend.Reply("GET", "/api/sdk/ranking/claim/old 7", {200, "1", "text/plain"});
  Load(11);
  // Waits for both replies, as the finished event and the running board arrive by separate
  // requests in no fixed order.
  ASSERT_TRUE(Pump([&] { return api->EventFinishData.has_value() && api->IsLoadedLBData; }));

  // Taken before the panel opens, so that the later sums cover the whole flow.
  const int gem = dc->Gem(), gold = dc->Gold();
  ASSERT_TRUE(lc->CanShowEndLeaderboard(nullptr));
  auto* panel = world().FindObjectOfType<LeaderboardEndPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->top, 7);
  EXPECT_EQ(panel->eventId, "old 7");
  // The panel has copied the place and the id by now, so the claim still works after the finished
  // event is dropped from the API controller.
  hw.Step(2);  // the reward chest starts and lets go of the finished event
  EXPECT_FALSE(api->EventFinishData.has_value());
  auto* chest = world().FindObjectOfType<ChestRewardAnimController>();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->skin, "purple") << "place 7, milestone 10 at position 3";

  panel->OnClickClaim();
  panel->OnClickClaim();  // a second tap sends nothing
  ASSERT_TRUE(Pump([&] { return dc->Gem() != gem; }));
  // Runs on after the first grant, so that a second request or a late second payment would have
  // time to show up in the checks below.
  RunSeconds(0.5);
  EXPECT_EQ(backend.CountTo("/api/sdk/ranking/claim/old 7"), 1);
  EXPECT_EQ(dc->Gem(), gem + 30);
  EXPECT_EQ(dc->Gold(), gold + 200);
  // Reads the file on disk rather than the data in memory: the claimed id has to survive a restart
  // to keep blocking the event.
  auto saved = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->LiveopsData.LBClaimedEventID, "old 7");

  // The backend lists the same finished event again: no second panel, no second grant, even
  // through a panel opened by hand whose claim the backend answers "1" again.
  api->isLoadingEventsFinish = false;
  // The loading flag is cleared first so that the list can be requested a second time in the same
  // session.
  api->GetEventsFinish();
  ASSERT_TRUE(Pump([&] { return api->EventFinishData.has_value(); }));
  EXPECT_FALSE(lc->CanShowEndLeaderboard(nullptr));
  // Goes around CanShowEndLeaderboard, which has just refused, to test the guard in the claim
  // itself.
  auto* again = world().Instantiate(LiveopsTemplates::LBEndPanel)->GetComponentInChildren<LeaderboardEndPanelController>();
  again->Setup();
  again->OnClickClaim();
  // The count covers the whole test: one request from the first claim and one from this panel. The
  // request does go out; it is the grant that is held back.
  ASSERT_TRUE(PumpRequests("/api/sdk/ranking/claim/old 7", 2));
  RunSeconds(0.5);
  EXPECT_EQ(dc->Gem(), gem + 30);
}

// An answer of "0" means no payment, and the event must not be marked as claimed, or the player
// could never try again.
TEST_F(RankingBackendTest, FailedClaimClosesWithoutGrantAndTheOfferStays) {
  backend.Reply("GET", "/api/sdk/ranking/events", {200, "[]"});
  backend.Reply("GET", "/api/sdk/ranking/finishes",
                {200, R"([{"id":"old 8","top":2,"reward":"{\"Gem\":30}","milestones":"","topPlayerRawDatas":[]}])"});
  backend.Reply("GET", "/api/sdk/ranking/claim/old 8", {200, "0", "text/plain"});
  Load(11);
  ASSERT_TRUE(Pump([&] { return api->EventFinishData.has_value(); }));
  const int gem = dc->Gem();
  ASSERT_TRUE(lc->CanShowEndLeaderboard(nullptr));
  auto* panel = world().FindObjectOfType<LeaderboardEndPanelController>();
  panel->OnClickClaim();
  ASSERT_TRUE(PumpRequests("/api/sdk/ranking/claim/old 8", 1));
  // The request has been seen by the backend at this point, but its answer still needs time to
  // reach the panel.
  RunSeconds(0.5);
  EXPECT_EQ(dc->Gem(), gem);
  EXPECT_TRUE(logs.Any("Claim reward failed"));
  // An empty id keeps the event open for another offer, in contrast to the successful claim, which
  // stores it.
  EXPECT_TRUE(Live().LBClaimedEventID.empty());
}

// Finished events carry no score type, so the milestones tell a race from a ranking. Only that
// field changes between the two checks, and the answer changes with it.
TEST_F(RankingBackendTest, FinishedRaceOpensNoRankingEndPanel) {
  backend.Reply("GET", "/api/sdk/ranking/events", {200, "[]"});
  backend.Reply("GET", "/api/sdk/ranking/finishes",
                {200, R"([{"id":"race 1","top":3,"reward":"{}","milestones":"[1,2,3,4,5]","topPlayerRawDatas":[]}])"});
  Load(11);
  ASSERT_TRUE(Pump([&] { return api->EventFinishData.has_value(); }));
  EXPECT_FALSE(lc->CanShowEndLeaderboard(nullptr));
  // Text that can't be parsed falls back to the ranking milestones, so the same event now counts
  // as a ranking.
  api->EventFinishData->milestones = "not a list";  // read as 1, 2, 3, 10, 20
  EXPECT_TRUE(lc->CanShowEndLeaderboard(nullptr));
}

// Covers a race from the score that crosses the 1000-point line to the reward. No claim reply is
// scripted, as the race reward is paid from the data already on the device.
TEST_F(RankingBackendTest, RushFinisherInThirdPlaceScoresAndClaimsLocally) {
  backend.Reply("GET", "/api/sdk/ranking/events",
                {200, R"([{"id":"ru 1","scoreType":"RU02","endTime":639200000000000000,"milestones":"[1,2,3,4,5]",
                          "rewards":[{"topRange":"1|1","reward":"{\"Gem\":80}"},{"topRange":"2|5","reward":"{\"Gem\":30}"}]}])"});
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  // Me is the player's own row, the one with a fifth field. Two rivals are past 1000 already, so
  // the player can finish third at best.
  backend.Reply("POST", "/api/sdk/ranking/leaderboard/ru 1",
                {200, R"(["a|Zed|3|1500","b|Amy|4|1200","c|Me|5|900|0","d|Kim|6|300"])"});
  Load(11);
  ASSERT_TRUE(Pump([&] { return api->IsLoadedLBData; }));
  ASSERT_TRUE(lc->IsInRushEvent);
  EXPECT_FALSE(lc->IsInLBEvent);
  // 900 plus the 150 posted next gives 1050, just over the line.
  Live().LBPoint = 900;
  api->PostScore(150);
  EXPECT_EQ(api->LeaderboardRunningData.top, 3);
  // A finisher's points are replaced by a value made from the place: 2000 - 60 = 1940 for third.
  // An earlier finisher gets more, for example 1980 for first, so the order of arrival holds
  // whatever the raw scores were.
  EXPECT_EQ(Live().LBPoint, 2000 - 20 * 3) << "a finisher in 3rd place";

  // The race panel: the player's lane and the rivals by name.
  engine::Web::Of(world()).SetReachable(true);
  lc->OnClickEventRushBtn();
  auto* panel = world().FindObjectOfType<EventRushPanelController>();
  ASSERT_NE(panel, nullptr) << "RU02 opens the second race panel";
  EXPECT_TRUE(panel->isLoaded);
  ASSERT_GE(panel->rivalLanes.size(), 3u);
  // Rivals are ordered by name, not by score: Amy has 1200, Kim 300 and Zed 1500. The player's row
  // is left out.
  EXPECT_EQ(panel->rivalLanes[0].Get()->username, "Amy");
  EXPECT_EQ(panel->rivalLanes[1].Get()->username, "Kim");
  EXPECT_EQ(panel->rivalLanes[2].Get()->username, "Zed");
  // Kim's 300 points give 142.2 of the 474 units of track.
  EXPECT_FLOAT_EQ(panel->rivalLanes[1].Get()->racerY, 474 * 300 / 1000.f);
  EXPECT_FLOAT_EQ(panel->myLane.Get()->racerY, 474) << "past the line the racer sits at the end";
  EXPECT_TRUE(panel->btnClaim.Get()->ActiveSelf());

  const int gem = dc->Gem();
  panel->OnClickClaim();
  auto* end = world().FindObjectOfType<EventRushEndPanelController>();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->top, 3);
  end->OnClickClaim();
  end->OnClickClaim();
  // Third place falls in the range 2|5, worth 30 gems, and the second tap on the claim adds
  // nothing.
  EXPECT_EQ(dc->Gem(), gem + 30);
  EXPECT_TRUE(Live().IsEndRush);
  EXPECT_FALSE(lc->IsInRushEvent);
  // The first race panel is still found in the world, so a count of one means that this tap
  // created no other.
  lc->OnClickEventRushBtn();
  hw.Step(1);
  EXPECT_EQ(world().FindObjectsOfType<EventRushPanelController>().size(), 1u) << "a claimed race opens no panel";
}

// A device clock 15 minutes ahead of the server: the event the backend reports as running is
// shown (and not teased), whichever of the server-time and running-event replies comes first.
class ClockAheadTest : public RankingBackendTest, public ::testing::WithParamInterface<bool> {};

// The running event must be accepted on the backend's word, even though the device and the server
// disagree about the time.
TEST_P(ClockAheadTest, TheReportedEventRunsOnADeviceClockAheadOfTheServer) {
  const bool ranking = GetParam();
  const double device = engine::Wall::UnixNow();
  // The reply is in ticks, so the Unix seconds are converted; 900 seconds are the 15 minutes.
  backend.Reply("GET", "/api/time/utctime", {200, std::to_string(UnixSecondsToTicks(device - 900)), "text/plain"});
  const std::string race =
      R"([{"id":"ev 1","scoreType":"RU02","endTime":639200000000000000,"milestones":"[1,2,3,4,5]",
          "rewards":[{"topRange":"1|1","reward":"{\"Gem\":80}"}]}])";
  backend.Reply("GET", "/api/sdk/ranking/events", {200, ranking ? std::string(kRunningRanking) : race});
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  backend.Reply("POST", "/api/sdk/ranking/leaderboard/ev 1", {200, R"(["a|Ann|3|50","c|Me|5|20|0"])"});
  Load(11);
  // An offset of 0 stands for a time reply that hasn't been applied yet, so this waits for both
  // answers without fixing their order.
  ASSERT_TRUE(Pump([&] { return api->IsLoadedLBData && api->DiffTime != 0; }));
  // The offset is server time minus device time, about -900 here; the limit leaves one second of
  // slack.
  EXPECT_LE(api->DiffTime, -899);
  lc->CheckEvent();
  EXPECT_EQ(lc->IsInLBEvent, ranking);
  EXPECT_EQ(lc->IsInRushEvent, !ranking);
  EXPECT_FALSE(ranking ? lc->IsPreLeaderboard() : lc->IsPreRush()) << "a running event is no teaser";
}

INSTANTIATE_TEST_SUITE_P(RankingAndRace, ClockAheadTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Ranking" : "Race"); });

// ---- the ranking panel (no backend needed) ----

class RankingPanelTest : public LiveopsTest {
 protected:
  // Makes a board whose scores fall by one for each place: p1 has 1000, p30 has 971. The player's
  // score is set to that of the row at the given place, so score and place agree. The board is
  // also stored as the running one for code that reads it from the API controller.
  LeaderboardData Board(int rows, int top) {
    LeaderboardData lb;
    for (int i = 0; i < rows; ++i) lb.userDatas.push_back({"p" + std::to_string(i + 1), "1", 1000 - i, "{\"Gem\":5}"});
    lb.top = top;
    lb.username = "Me";
    lb.score = 1000 - top + 1;
    api->LeaderboardRunningData = lb;
    return lb;
  }
};

// Place 30 fixes all numbers here. The list starts at place 4, below the podium, and position is
// the list index of the top visible row, so 24 shows places 28 to 32 with the own row in the
// middle.
TEST_F(RankingPanelTest, OwnRowPinnedWhileOutsideTheShownList) {
  auto lb = Board(50, 30);
  Live().LBTop = 30;
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  ASSERT_NE(panel, nullptr);
  panel->Init(&lb);
  EXPECT_FALSE(panel->animating) << "same place as last seen";
  EXPECT_EQ(panel->lastSelect, 27);
  EXPECT_FLOAT_EQ(panel->position, 24);
  EXPECT_EQ(panel->ownCell, 30);
  // Pin 1 means the own row lies below the view, 2 above it, 0 inside it. Position 21 shows places
  // 25 to 29, so 30 is below; 22 shows 26 to 30 and holds it; at 26.5 half of the row has left at
  // the top.
  struct Case {
    float position;
    int pin;
  } cases[] = {{21, 1}, {21.5f, 1}, {22, 0}, {24, 0}, {26, 0}, {26.5f, 2}, {40, 2}, {0, 1}};
  for (const auto& c : cases) {
    panel->position = c.position;
    EXPECT_EQ(panel->PinState(), c.pin) << c.position;
    // Five rows are in view (places position + 4 on): the own row is pinned only outside them.
    const float slot = 30 - 4 - c.position;
    if (slot >= 0 && slot <= 4) {
      EXPECT_EQ(panel->PinState(), 0) << "shown twice at " << c.position;
    }
  }
  EXPECT_EQ(panel->podium[0].Get()->data.rank, 1);
  EXPECT_EQ(panel->cells.front().rank, 4);
  // 50 rows less the podium leave 47, and a window of five rows has 43 places to start on, 0 to
  // 42.
  EXPECT_EQ(panel->itemCount, 47 - 4);
}

// The three podium places stand side by side above the list, none over another.
TEST_F(RankingPanelTest, ThePodiumPlacesStandApartAboveTheList) {
  auto lb = Board(50, 2);
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  ASSERT_NE(panel, nullptr);
  panel->Init(&lb);
  // Lets the layout and any opening motion settle before the screen rectangles are measured.
  hw.Step(40);
  std::vector<engine::Rect> rects;
  for (auto& p : panel->podium) rects.push_back(engine::EventSystem::ScreenRectOf(p.Get()->gameObject()));
  engine::Rect firstRow{};
  // Serves only as a flag: it turns positive once the cell of place 4 has been found.
  float top = -1e9f;
  for (auto* cell : world().FindObjectsOfType<LeaderboardElementController>())
    if (cell->data.rank == 4) {
      firstRow = engine::EventSystem::ScreenRectOf(cell->gameObject());
      top = 1;
    }
  ASSERT_GT(top, 0) << "place 4 is drawn";
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_GT(rects[i].width, 0);
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(rects[i].Overlaps(rects[j])) << "podium " << i + 1 << " and " << j + 1;
    EXPECT_FALSE(rects[i].Overlaps(firstRow)) << "podium " << i + 1 << " and place 4";
  }
}

// The player was last seen at place 30 and is now at 12. The list scrolls between the two, and the
// new place is saved only at the end.
TEST_F(RankingPanelTest, PlaceChangeAnimationFromTheSavedPlace) {
  auto lb = Board(50, 12);
  Live().LBTop = 30;
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  panel->Init(&lb);
  EXPECT_TRUE(panel->animating);
  EXPECT_TRUE(panel->blocker.Get()->ActiveSelf()) << "touches are blocked";
  // Both ends have the same height because places 30 and 12 each sit in the middle row of five;
  // the list moves beneath the row. Places near either end of the list have other heights, as the
  // GetTopPos cases show.
  EXPECT_FLOAT_EQ(panel->movingFrom, 230);
  EXPECT_FLOAT_EQ(panel->movingTo, 230);
  EXPECT_EQ(panel->lastSelect, 27);
  EXPECT_FLOAT_EQ(panel->position, 24);
  hw.Advance(0.5);
  // The target is now the new place: 12 - 3 = 9, as 30 - 3 = 27 was before.
  EXPECT_EQ(panel->lastSelect, 9);
  EXPECT_FLOAT_EQ(panel->lastSelectTime, 2.3f);
  EXPECT_EQ(Live().LBTop, 30) << "written when the animation ends";
  hw.Advance(3.5);
  EXPECT_FALSE(panel->animating);
  // The top row index for place 12 is 12 - 6, which again puts the own row in the middle.
  EXPECT_NEAR(panel->position, 6, 1e-3);
  EXPECT_EQ(Live().LBTop, 12);
  EXPECT_FALSE(panel->blocker.Get()->ActiveSelf());
}

TEST_F(RankingPanelTest, NoAnimationForTheTopThreeOrAFirstLook) {
  struct Case {
    // In order: never seen before, last seen on the podium, now on the podium, and unchanged.
    int saved, top;
  } cases[] = {{0, 12}, {2, 12}, {30, 3}, {30, 30}};
  for (const auto& c : cases) {
    auto lb = Board(50, c.top);
    Live().LBTop = c.saved;
    auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
    panel->Init(&lb);
    EXPECT_FALSE(panel->animating) << c.saved << " -> " << c.top;
    hw.Advance(1);
    // The saved place is written by the animation alone, so without one it keeps its old value,
    // even for 30 to 3.
    EXPECT_EQ(Live().LBTop, c.saved);
  }
  auto lb = Board(50, 50);
  Live().LBTop = 50;
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  panel->Init(&lb);
  // Place 50 would give 47 by the usual rule of place less 3; the end of the list caps it at 45.
  EXPECT_EQ(panel->lastSelect, 45) << "the last place targets the row count - 5";
}

TEST_F(RankingPanelTest, ShortBoardLeavesPodiumPlacesEmptyAndPlaceTables) {
  auto lb = Board(2, 2);
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  panel->Init(&lb);
  EXPECT_TRUE(panel->podium[1].Get()->gameObject()->ActiveSelf());
  EXPECT_FALSE(panel->podium[2].Get()->gameObject()->ActiveSelf());
  EXPECT_TRUE(panel->cells.empty());
  // Heights of the five visible rows from top to bottom: 622, 429, 230, 36, -160. Places in the
  // middle of the list use 230; the first two and last two differ because the list can't scroll
  // past its ends. Place 4 of 5 is both first and next to last in the list, and the first-row rule
  // wins.
  struct Pos {
    int place, count;
    float y;
  } positions[] = {{4, 50, 622}, {5, 50, 429}, {49, 50, 36}, {50, 50, -160}, {12, 50, 230}, {4, 5, 622}};
  for (const auto& p : positions) EXPECT_FLOAT_EQ(LeaderboardPanelController::GetTopPos(p.place, p.count), p.y);
  // The top three places have a group each, 4 to 10 share the fourth and 11 to 20 the fifth. A
  // place beyond the last milestone, such as 35, stays in the fifth.
  struct Group {
    int place, group;
  } groups[] = {{1, 1}, {3, 3}, {4, 4}, {10, 4}, {11, 5}, {20, 5}, {35, 5}};
  for (const auto& g : groups) EXPECT_EQ(api->GetRewardIndex(g.place), g.group) << g.place;
  // One value that isn't a number makes the whole read fail, rather than giving a partial reward.
  EXPECT_FALSE(ReadRewardDictionary("{\"Gem\":\"x\"}"));
  EXPECT_EQ(ReadRewardDictionary("{\"Gem\":5}")->at("Gem"), 5);
}

TEST_F(RankingPanelTest, ScoreCheatOnlyForTestersAndWholeNumbers) {
  auto lb = Board(10, 6);
  auto* panel = OpenPanel<LeaderboardPanelController>(LiveopsTemplates::LBPanel);
  panel->Init(&lb);
  struct Case {
    bool tester;
    const char* input;
    // The expected total after each case, not the gain: the points carry over, so 40 and then 5
    // make 45, and refused input leaves the total alone.
    int points;
  } cases[] = {{false, "40", 0}, {true, "12x", 0}, {true, "", 0}, {true, "40", 40}, {true, "5", 45}};
  for (const auto& c : cases) {
    api->isTester = c.tester;
    panel->ifScore.Get()->text = c.input;
    panel->OnCheat();
    EXPECT_EQ(Live().LBPoint, c.points) << c.tester << " " << c.input;
  }
}

TEST_F(RankingPanelTest, LaneGeometry) {
  auto* panel = OpenPanel<EventRushPanelController>(LiveopsTemplates::RushPanel);
  ASSERT_NE(panel, nullptr);
  auto* lane = panel->rivalLanes[0].Get();
  lane->Init(6, "Zed", "3", 100, "", false);
  // 100 of 1000 points is a tenth of the 474 units of track, and the road reaches 50 units further
  // than the racer.
  EXPECT_FLOAT_EQ(lane->racerY, 47.4f);
  EXPECT_FLOAT_EQ(lane->roadHeight, 97.4f);
  EXPECT_FALSE(lane->scoreShown);
  // Both the racer's height and the shown score are capped at 1000 points.
  lane->Init(2, "Zed", "3", 1500, "", false);
  EXPECT_FLOAT_EQ(lane->racerY, 474);
  EXPECT_EQ(lane->txtScore.Get()->text, "1000");
  EXPECT_EQ(EventRushTheme::TokenOf("RU03"), "3003_4_1");
  // An unknown score type gives an empty token, not that of some other theme.
  EXPECT_EQ(EventRushTheme::TokenOf("XX"), "");
}

// The five lanes stand side by side inside the race panel: every road rises from one start
// line, and a racer at the finish stays inside the panel.
TEST_F(RankingPanelTest, TheRaceLanesStandSideBySideInsideThePanel) {
  auto* panel = OpenPanel<EventRushPanelController>(LiveopsTemplates::RushPanel);
  ASSERT_NE(panel, nullptr);
  std::vector<EventRushLaneController*> lanes{panel->myLane.Get()};
  for (auto& l : panel->rivalLanes) lanes.push_back(l.Get());
  // The own lane comes first with the full 1000 points; the rivals get 100 to 400, so the roads
  // differ in height while their lower edges must match.
  for (size_t i = 0; i < lanes.size(); ++i) lanes[i]->Init(static_cast<int>(i) + 1, "R", "3", i == 0 ? 1000 : 100 * static_cast<int>(i), "", i == 0);
  hw.Step(40);
  const engine::Rect popup = engine::EventSystem::ScreenRectOf(panel->gameObject()->Find("Popup"));
  std::vector<engine::Rect> roads;
  for (auto* l : lanes) roads.push_back(engine::EventSystem::ScreenRectOf(l->road.Get()));
  for (size_t i = 0; i < roads.size(); ++i) {
    EXPECT_NEAR(roads[i].yMin(), roads[0].yMin(), 0.5f) << "lane " << i << " starts on the line";
    for (size_t j = i + 1; j < roads.size(); ++j) EXPECT_FALSE(roads[i].Overlaps(roads[j])) << i << " and " << j;
    EXPECT_GE(roads[i].yMin(), popup.yMin());
    EXPECT_LE(roads[i].yMax(), popup.yMax());
  }
  // The racer is checked apart from its road because its own picture could stick out above the
  // road's end.
  const engine::Rect racer = engine::EventSystem::ScreenRectOf(lanes[0]->racer.Get());
  EXPECT_GE(racer.yMin(), popup.yMin());
  EXPECT_LE(racer.yMax(), popup.yMax()) << "a racer at the finish stays in the panel";
  EXPECT_GT(roads[0].height, roads[1].height) << "1000 points rise higher than 100";
}

}  // namespace

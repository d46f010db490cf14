/*
 * Checks the parts of the bridge that work on save data: the built-in avatar, the ranking refresh,
 * the values that analytics calls pick up and the avatar in a profile request. The fixture adds
 * the controller before the world starts. The tests then change the save data or avatar settings,
 * call the bridge and read back its public fields or the events caught by a tap.
 */
#include "services/APIController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/VeskEventTap.h"

namespace {

class BridgeData : public OwnerTest {
 protected:
  APIController* api = nullptr;
  void AddBeforeStart() override { api = world().CreateObject("API")->AddComponent<APIController>(); }
};

}  // namespace

TEST_F(BridgeData, ANewPlayerGetsABuiltInAvatarOnceAndKeepsIt) {
  dc->PlayerAvatar("");
  api->Init();
  std::string first = dc->PlayerAvatar();
  ASSERT_FALSE(first.empty());
  int n = std::stoi(first);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, 14);
  // The second Init finds a non-empty avatar and must leave it, or a player's picture could change
  // with a later data load.
  api->Init();
  EXPECT_EQ(dc->PlayerAvatar(), first);
}

TEST_F(BridgeData, UnforcedRefreshWaitsMoreThanFiveMinutes) {
  Data().Level = 6;
  api->Init();
  api->GetListEventRanking(false);
  EXPECT_EQ(api->rankingFetches, 1);
  // At 299 s the call is still inside the window, and at 299 + 2 = 301 s it is past it. The
  // refused call must not restart the window, or the one at 301 s would be refused too.
  hw.Advance(299);
  api->GetListEventRanking(false);
  EXPECT_EQ(api->rankingFetches, 1);
  hw.Advance(2);
  api->GetListEventRanking(false);
  EXPECT_EQ(api->rankingFetches, 2);
  Data().Level = 5;
  api->GetListEventRanking(true);
  EXPECT_EQ(api->rankingFetches, 2) << "level 5 never fetches";
}

TEST_F(BridgeData, WrappersCarryTheLevelAndTheDiceZone) {
  VeskEventTap tap(world());
  Data().Level = 7;
  Data().LiveopsData.Event1001.Zone = 3;
  APIController::TrackTask("0_7_1", TaskQuestStatus::done);
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Start);
  Data().LiveopsData.Event1001.Zone = 6;
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Complete);
  auto tasks = tap.Named("task_quest_log");
  ASSERT_FALSE(tasks.empty());
  EXPECT_EQ(VeskEventTap::Param(tasks.back(), "targetLevel"), "7");
  EXPECT_EQ(VeskEventTap::Param(tasks.back(), "status"), "done");
  auto counters = tap.Named("counter_log");
  ASSERT_EQ(counters.size(), 1u) << "zone 6 (over) logs nothing";
  EXPECT_EQ(VeskEventTap::Param(counters[0], "0.Start"), "1");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "group"), "zone_3");
  EXPECT_EQ(VeskEventTap::Param(counters[0], "mainLevel"), "7");
}

TEST_F(BridgeData, ProfileAvatarIsTheSocialIdOnlyWhenThePlayerUsesIt) {
  dc->PlayerAvatar("4");
  dc->UseFBAvatar(false);
  EXPECT_EQ(UpdateProfileRequest("Ann", "fb123").avatar, "4");
  dc->UseFBAvatar(true);
  EXPECT_EQ(UpdateProfileRequest("Ann", "fb123").avatar, "fb123");
  // With no social id to use, the stored avatar is sent even though the social one is switched on.
  EXPECT_EQ(UpdateProfileRequest("Ann", "").avatar, "4");
  EXPECT_EQ(UpdateProfileRequest("Ann", "fb123").facebookId, "fb123");
}

/*
 * Feeds the player segment controller a remote table that covers two of its segments, then checks
 * the start levels, the flag and the ad limits that come out of it. The source is installed before
 * the base set-up, and the segment data is loaded before the ads data. Limits are asked of the
 * front by placement name and follow the current player level.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Prefs.h"
#include "tests/foundation/OwnerFixture.h"

namespace {

// A segment table whose per-segment lists stop after segment 1, with banner level 1.
class ShortSegmentTable : public OwnerTest {
 protected:
  AdsController* ads = nullptr;
  PlayerClassifyController* segment = nullptr;
  void SetUp() override {
    FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
      if (key != "Player_Classify_Data") return "";
      return R"({"LevelThresholds":[7,15,21],"LevelBannerAds":1,"LevelOpenAds":1,"ShowOpenAdsAfterAds":false,
                 "adsSettingsCollection":[{"adsSettings":[{"adsName":"Ad_Gem","adsQuota":5,"adsCooldown":10}]},
                                          {"adsSettings":[{"adsName":"Ad_Gem","adsQuota":2,"adsCooldown":20}]}]})";
    };
    OwnerTest::SetUp();
    segment = world().CreateObject("Segment")->AddComponent<PlayerClassifyController>();
    ads = world().CreateObject("Ads")->AddComponent<AdsController>();
    segment->LoadData();
    ads->LoadAdsData();
  }
};

TEST_F(ShortSegmentTable, StartLevelsStayAtLeastOneAndTheFrontTakesItsFlag) {
  // The open-ads level is also read through its literal key, so a renamed key would show up here.
  EXPECT_EQ(engine::Prefs::GetInt(PlayerClassifyController::LEVEL_LOAD_ADS_BANNER), 1);
  EXPECT_EQ(engine::Prefs::GetInt(PlayerClassifyController::LEVEL_LOAD_ADS_OPEN), 1);
  EXPECT_EQ(engine::Prefs::GetInt("level_open_ads"), 1);
  EXPECT_FALSE(ads->ShowOpenAdsAfterAds);
}

// The thresholds are 7, 15 and 21, and a level equal to one already belongs to the next segment.
// Level 1 uses the first list (5, 10) and level 7 the second (2, 20). Levels 15 and 30 fall in
// segments without a list and get 1 and 1800. Setting the level is enough, with no reload in
// between.
TEST_F(ShortSegmentTable, ALevelUpMovesThePolicyAtOnceAndMissingSegmentsGetTheDefault) {
  struct Case {
    int level;
    int quota, cooldown;
  } cases[] = {{1, 5, 10}, {7, 2, 20}, {15, 1, 1800}, {30, 1, 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Data().Level = c.level;
    const AdsSetting s = ads->GetAdsSettingByName("Ad_Gem");
    EXPECT_EQ(s.adsQuota, c.quota);
    EXPECT_EQ(s.adsCooldown, c.cooldown);
    EXPECT_EQ(segment->GetAdsFullCondition().ToMapCount, 1000);  // no conditions in the table: defaults
  }
}

}  // namespace

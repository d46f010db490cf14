/*
 * Covers how ad watch records are stored and how they decide whether a placement may show an ad.
 * AdsDataFile wraps the JSON text in a binary envelope, and AdsController loads that file, counts
 * watches and writes them back. Quota and cooldown are separate limits: the count starts again on
 * a later calendar date, while the cooldown runs on across midnight. The placement list and its
 * limits come from PlayerClassifyController, which therefore has to be loaded before the ads data.
 */
#include "ads/AdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Files.h"
#include "engine/JsonUtility.h"
#include "tests/foundation/OwnerFixture.h"

namespace {

TEST(AdsDataFile, WrapsTheTextInAOneStringStream) {
  std::string small(127, 'a'), big(128, 'b');
  std::string w = AdsDataFile::Wrap(small);
  // The layout is a 22-byte header, the length, the text and one end byte. The length takes seven
  // bits per byte, low part first, with the top bit set when more follow: 127 fits in one byte,
  // 128 becomes 80 01 and 200 becomes C8 01.
  EXPECT_EQ(w.size(), 22u + 1 + 127 + 1);
  EXPECT_EQ(static_cast<unsigned char>(w[22]), 127);
  // The explicit size 5 is needed because the literal begins with a zero byte, at which a plain
  // conversion would stop.
  EXPECT_EQ(w.substr(0, 5), std::string("\x00\x01\x00\x00\x00", 5));
  EXPECT_EQ(w[17], '\x06');
  EXPECT_EQ(w.back(), '\x0B');
  std::string w2 = AdsDataFile::Wrap(big);
  EXPECT_EQ(static_cast<unsigned char>(w2[22]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(w2[23]), 0x01);
  EXPECT_EQ(AdsDataFile::Wrap(std::string(200, 'c')).substr(22, 2), "\xC8\x01");
  EXPECT_EQ(AdsDataFile::Unwrap(w), small);
  // Unwrap goes by the stored length and ignores what follows the end byte.
  EXPECT_EQ(AdsDataFile::Unwrap(w2 + "trailing bytes"), big);
  EXPECT_FALSE(AdsDataFile::Unwrap("{\"adsCollection\":[]}"));
  // Cutting five bytes removes the end byte and four letters, so the stored length of 127 is more
  // than what is left.
  EXPECT_FALSE(AdsDataFile::Unwrap(w.substr(0, w.size() - 5)));
  EXPECT_FALSE(AdsDataFile::Unwrap(""));
}

class AdsRecords : public OwnerTest {
 protected:
  AdsController* ads = nullptr;
  void SetUp() override {
    OwnerTest::SetUp();
    // Must run before LoadAdsData, which fills a first save from this segment's placements.
    world().CreateObject("Segment")->AddComponent<PlayerClassifyController>()->LoadData();
    ads = world().CreateObject("Ads")->AddComponent<AdsController>();
  }
  std::string File() const { return engine::Files::Join(hw.PersistentDir(), "ads_data.dat"); }
};

TEST_F(AdsRecords, FirstStartWritesTheSegmentsPlacements) {
  ads->LoadAdsData();
  auto bytes = engine::Files::Read(File());
  ASSERT_TRUE(bytes);
  auto json = AdsDataFile::Unwrap(*bytes);
  ASSERT_TRUE(json);
  auto j = engine::OrderedJson::parse(*json);
  ASSERT_TRUE(j["adsCollection"].is_array());
  ASSERT_FALSE(j["adsCollection"].empty());
  // Comparing the dumped text also fixes the key order and the form of the timestamp, 0.0 and not
  // 0.
  EXPECT_EQ(j["adsCollection"][0].dump(), R"({"adsName":"Ad_EnergyItem","adsCount":0,"adsTimeStamp":0.0})");
  EXPECT_TRUE(ads->CanShowAds("Ad_EnergyItem"));
}

TEST_F(AdsRecords, AnUnreadableFileIsReplacedByFreshRecords) {
  engine::Files::WriteAtomic(File(), "garbage");
  ads->LoadAdsData();
  // The bad file is reported once, and the fresh records are written back at once, so the next
  // start can read them.
  EXPECT_EQ(CountLogs("ads_data.dat:"), 1);
  EXPECT_FALSE(ads->adsDataCollection.adsCollection.empty());
  EXPECT_TRUE(AdsDataFile::Unwrap(*engine::Files::Read(File())));
}

TEST_F(AdsRecords, QuotaCooldownAndTheDayOfTheYear) {
  ads->LoadAdsData();
  // "Ad_Gem": quota 3, cooldown 1800 in the shipped segment table.
  hw.SetLocalTime(2026, 6, 15, 23, 59, 0);
  ads->OnWatchAdsCompleted("Ad_Gem");
  EXPECT_TRUE(ads->HasCooldown("Ad_Gem"));
  EXPECT_GT(ads->GetAdsCooldownSecond("Ad_Gem"), 1790);
  hw.SetLocalTime(2026, 6, 16, 0, 1, 0);
  EXPECT_FALSE(ads->CanShowAds("Ad_Gem"));  // the count restarts but only 120 s passed
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 0);
  for (int i = 0; i < 3; ++i) {
    // Watches at 1:00, 2:00 and 3:00 lie 3600 s apart, twice the cooldown, so only the quota can
    // stop a fourth.
    hw.SetLocalTime(2026, 6, 16, 1 + i, 0, 0);
    ASSERT_TRUE(ads->CanShowAds("Ad_Gem")) << i;
    ads->OnWatchAdsCompleted("Ad_Gem");
  }
  hw.SetLocalTime(2026, 6, 16, 9, 0, 0);
  EXPECT_FALSE(ads->CanShowAds("Ad_Gem"));  // quota reached
  // Ten minutes after the 3:00 watch, 1200 s of the cooldown are left.
  hw.SetLocalTime(2026, 6, 16, 3, 10, 0);
  EXPECT_TRUE(ads->HasCooldown("Ad_Gem"));
  ads->ResetAdsCoolDown("Ad_Gem");
  EXPECT_EQ(ads->GetAdsCooldownSecond("Ad_Gem"), 0);
  hw.Step();
  EXPECT_FALSE(ads->HasCooldown("Ad_Gem"));
  // Resetting the cooldown leaves the count at 3, so the quota still blocks.
  EXPECT_FALSE(ads->CanShowAdsWithQuota("Ad_Gem"));
}

TEST_F(AdsRecords, TheWatchCountRestartsOnALaterDateOnly) {
  ads->LoadAdsData();
  // "Ad_Gem": quota 3. The quota is used up at `watched`; `now` is 27 December 2026, 20:00.
  struct Case {
    engine::DateTime watched;
    bool restarted;
  } cases[] = {
      {{2025, 12, 27, 20, 0, 0}, true},   // the same day of the year, last year
      {{2026, 12, 26, 23, 0, 0}, true},   // yesterday
      {{2026, 12, 27, 8, 0, 0}, false},   // earlier today
      {{2026, 12, 28, 9, 0, 0}, false},   // tomorrow: the clock was set back since
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.watched.year * 10000 + c.watched.month * 100 + c.watched.day);
    // The record carries over from one case to the next, so the count has to be cleared first.
    ads->ResetAdsCount("Ad_Gem");
    hw.SetLocalTime(c.watched.year, c.watched.month, c.watched.day, c.watched.hour);
    // OnWatchAdsCompleted counts without asking about the cooldown, so three calls at the same
    // moment use up the quota.
    for (int i = 0; i < 3; ++i) ads->OnWatchAdsCompleted("Ad_Gem");
    hw.SetLocalTime(2026, 12, 27, 20, 0, 0);
    // The whole date is compared, not the day of the year: 27 December 2025 is earlier than today
    // and restarts the count. A watch dated tomorrow does not, so setting the clock back wins no
    // new quota.
    EXPECT_EQ(ads->CanShowAdsWithQuota("Ad_Gem"), c.restarted);
    EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, c.restarted ? 0 : 3);
  }
}

TEST_F(AdsRecords, UnknownPlacementsUseTheDefaultPolicyAndAreRemembered) {
  ads->LoadAdsData();
  size_t n = ads->adsDataCollection.adsCollection.size();
  EXPECT_EQ(ads->GetAdsSettingByName("Ad_Nowhere").adsQuota, 1);
  EXPECT_TRUE(ads->CanShowAds("Ad_Nowhere"));
  ads->OnWatchAdsCompleted("Ad_Nowhere");
  // Asking about an unknown placement and then watching it adds one record in all.
  EXPECT_EQ(ads->adsDataCollection.adsCollection.size(), n + 1);
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Nowhere").adsName, "Ad_Nowhere");
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Nowhere").adsCount, 1);
  EXPECT_FALSE(ads->CanShowAds("Ad_Nowhere"));  // quota 1 used up
  // The watch is in the file too.
  ads->adsDataCollection = AdsDataCollection{};
  ads->LoadAdsData();
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Nowhere").adsCount, 1);
  EXPECT_FALSE(ads->CanShowAdsWithQuota("Ad_Nowhere"));
}

TEST_F(AdsRecords, MissingPlacementsAreMergedInByName) {
  AdsData gem;
  gem.adsName = "Ad_Gem";
  gem.adsCount = 2;
  AdsData old;
  old.adsName = "Ad_Old";
  old.adsCount = 1;
  struct Case {
    const char* name;
    std::vector<AdsData> saved;
    std::vector<AdsSetting> list;
    std::vector<std::string> names;  // after the update, in order
  } cases[] = {
      {"longer list", {gem}, {{"Ad_Bubble", 1, 1}, {"Ad_Gem", 1, 1}}, {"Ad_Gem", "Ad_Bubble"}},
      {"same length, other names", {gem, old}, {{"Ad_Gem", 1, 1}, {"Ad_New", 1, 1}}, {"Ad_Gem", "Ad_Old", "Ad_New"}},
      {"shorter list", {gem, old}, {{"Other", 1, 1}}, {"Ad_Gem", "Ad_Old", "Other"}},
      {"nothing missing", {gem, old}, {{"Ad_Old", 1, 1}}, {"Ad_Gem", "Ad_Old"}},
      {"empty save", {}, {{"Ad_Gem", 1, 1}}, {"Ad_Gem"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsDataCollection col;
    col.adsCollection = c.saved;
    // Missing names are appended in list order after the saved ones, and saved names that left the
    // list stay. In the second case both sides have two entries, yet "Ad_New" is still added, so
    // equal length is no sign that nothing is missing.
    col.UpdateAdsCollection(c.list);
    std::vector<std::string> names;
    for (const auto& r : col.adsCollection) names.push_back(r.adsName);
    EXPECT_EQ(names, c.names);
    // Saved records keep their counts; merged-in ones start at 0.
    for (const auto& r : col.adsCollection) {
      int expect = 0;
      for (const auto& s : c.saved)
        if (s.adsName == r.adsName) expect = s.adsCount;
      EXPECT_EQ(r.adsCount, expect) << r.adsName;
    }
  }
}

TEST_F(AdsRecords, AWatchOfAPlacementTheSaveLackedIsCounted) {
  // A save written under a segment whose list lacked "Ad_Relax" and was no shorter than the
  // shipped one, so loading keeps it as it is.
  AdsDataCollection saved;
  // Leaving out one placement and adding two makes the save one record longer than the shipped
  // list, so comparing lengths alone would not reveal the gap.
  for (const auto& s : PlayerClassifyController::Instance()->GetAdsSettings().adsSettings) {
    if (s.adsName == "Ad_Relax") continue;
    AdsData d;
    d.adsName = s.adsName;
    saved.adsCollection.push_back(d);
  }
  for (const char* name : {"Ad_Other", "Ad_Other2"}) {
    AdsData d;
    d.adsName = name;
    saved.adsCollection.push_back(d);
  }
  engine::Files::WriteAtomic(File(), AdsDataFile::Wrap(engine::JsonUtility::ToJson(saved)));
  ads->LoadAdsData();
  ads->OnWatchAdsCompleted("Ad_Relax");
  ads->OnWatchAdsCompleted("Ad_Relax");
  // Both watches must land on the same stored record; counting on a temporary copy would lose
  // them.
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Relax").adsCount, 2);
  EXPECT_TRUE(ads->CanShowAdsWithQuota("Ad_Relax"));  // the ladder's quota, not the default of one
  ads->LoadAdsData();
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Relax").adsCount, 2) << "the watches are in the file";
}

}  // namespace

#include <gtest/gtest.h>

#include "ads/OpenAdsController.h"
#include "engine/web/Web.h"
#include "tests/ads/AdsFixture.h"

namespace {

class Front : public AdsTest {};

// "Ad_Gem" in the shipped segment table: quota 3, cooldown 1800 s.
TEST_F(Front, QuotaThreeAndCooldown1800) {
  struct Step {
    int offset;  // seconds after the first watch at 10:00
    bool can;
    bool watch;
  } steps[] = {
      {0, true, true},        {1800, false, false},  // the cooldown is strict
      {1801, true, true},     {3602, true, true},
      {5403, false, false},   // a fourth the same day: quota
      {13 * 3600, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.offset);
    hw.SetLocalTime(2026, 6, 16, 10 + s.offset / 3600, s.offset / 60 % 60, s.offset % 60);
    EXPECT_EQ(ads->CanShowAds("Ad_Gem"), s.can);
    if (s.watch) ads->OnWatchAdsCompleted("Ad_Gem");
  }
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 3);
}

TEST_F(Front, TheCountRestartsOnALaterDateAndTheCooldownStillHolds) {
  struct Case {
    const char* name;
    engine::DateTime watch, test;
    bool can;
    int count;  // after the test
  } cases[] = {
      {"23:59 then 00:01", {2026, 6, 15, 23, 59, 0}, {2026, 6, 16, 0, 1, 0}, false, 0},
      {"23:59 then 00:30:01", {2026, 6, 15, 23, 59, 0}, {2026, 6, 16, 0, 30, 1}, true, 0},
      {"31 Dec then 1 Jan", {2026, 12, 31, 22, 0, 0}, {2027, 1, 1, 0, 40, 0}, true, 0},
      {"same date, later", {2026, 6, 15, 8, 0, 0}, {2026, 6, 15, 20, 0, 0}, false, 3},
      {"same day of the year, a year on", {2025, 6, 15, 8, 0, 0}, {2026, 6, 15, 20, 0, 0}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ads->ResetAdsCount("Ad_Gem");
    const auto& w = c.watch;
    hw.SetLocalTime(w.year, w.month, w.day, w.hour, w.minute, w.second);
    for (int i = 0; i < 3; ++i) ads->OnWatchAdsCompleted("Ad_Gem");  // quota used up
    const auto& t = c.test;
    hw.SetLocalTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    EXPECT_EQ(ads->CanShowAds("Ad_Gem"), c.can);
    EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, c.count);
  }
}

TEST_F(Front, CooldownQueriesAndTheirResets) {
  // Quota used up at 00:30; at 19:00 the same date more than 18 h have passed.
  hw.SetLocalTime(2026, 6, 16, 0, 30, 0);
  for (int i = 0; i < 3; ++i) ads->OnWatchAdsCompleted("Ad_Gem");
  hw.SetLocalTime(2026, 6, 16, 0, 40, 0);
  EXPECT_TRUE(ads->HasCooldown("Ad_Gem"));
  EXPECT_EQ(ads->GetAdsCooldownSecond("Ad_Gem"), 1200);
  hw.SetLocalTime(2026, 6, 16, 19, 0, 0);
  EXPECT_FALSE(ads->CanShowAdsWithQuota("Ad_Gem"));  // the same date: no reset here
  EXPECT_FALSE(ads->HasCooldown("Ad_Gem"));           // past 18 h: the count restarts
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 0);
  EXPECT_EQ(ads->GetAdsCooldownSecond("Ad_Gem"), 0);
  // Ending the cooldown just after midnight moves the stamp into the day before.
  hw.SetLocalTime(2026, 6, 17, 0, 10, 0);
  for (int i = 0; i < 3; ++i) ads->OnWatchAdsCompleted("Ad_Gem");
  ads->ResetAdsCoolDown("Ad_Gem");
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 3);
  hw.Step();  // the gap must pass the cooldown strictly
  EXPECT_TRUE(ads->CanShowAds("Ad_Gem"));
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 0);
}

// A collection whose JSON text is exactly `size` bytes, with one record counted twice.
std::string JsonOfSize(size_t size) {
  const std::string head = R"({"adsCollection":[{"adsName":")";
  const std::string tail = R"(","adsCount":2,"adsTimeStamp":0.0}]})";
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

std::string Header() {
  return std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00", 22);
}

TEST_F(Front, TheWatchFileIsReadOrRebuiltButNeverCrashes) {
  const std::string j127 = JsonOfSize(127), j128 = JsonOfSize(128);
  ASSERT_EQ(AdsDataFile::Wrap(j127).substr(22, 1), "\x7F");
  ASSERT_EQ(AdsDataFile::Wrap(j128).substr(22, 2), "\x80\x01");
  struct Case {
    const char* name;
    std::string bytes;
    bool read;  // else rebuilt
  } cases[] = {
      {"127 bytes", AdsDataFile::Wrap(j127), true},
      {"128 bytes", AdsDataFile::Wrap(j128), true},
      {"bytes after the end record", AdsDataFile::Wrap(j128) + "\x0B\x00garbage", true},
      {"truncated", AdsDataFile::Wrap(j128).substr(0, 60), false},
      {"no end record", AdsDataFile::Wrap(j127).substr(0, 22 + 1 + 127), false},
      {"length past the end", Header() + "\xC8\x01" + j127 + "\x0B", false},
      {"length that never ends", Header() + std::string(8, '\xFF'), false},
      {"header only", Header(), false},
      {"empty", "", false},
      {"not a stream", j127, false},
      {"no adsCollection", AdsDataFile::Wrap(R"({"other":1})"), false},
      {"not JSON", AdsDataFile::Wrap("{\"adsCollection\":[{"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Files::WriteAtomic(AdsFile(), c.bytes);
    logs.clear();
    ads->adsDataCollection = AdsDataCollection{};
    ads->LoadAdsData();
    if (c.read) {
      ASSERT_FALSE(ads->adsDataCollection.adsCollection.empty());
      EXPECT_EQ(ads->adsDataCollection.adsCollection.front().adsCount, 2);
      EXPECT_EQ(CountLogs("ads_data.dat:"), 0);
    } else {
      EXPECT_EQ(CountLogs("ads_data.dat:"), 1);
      for (const auto& r : ads->adsDataCollection.adsCollection) EXPECT_EQ(r.adsCount, 0) << r.adsName;
      // Rebuilt from the segment's list and written back readable.
      EXPECT_EQ(ads->GetAdsDataByName("Ad_Gem").adsCount, 0);
      auto again = engine::Files::Read(AdsFile());
      ASSERT_TRUE(again);
      AdsDataCollection back;
      std::string err;
      EXPECT_TRUE(AdsDataFile::Read(*again, back, err)) << err;
    }
    // Every placement of the segment has a record after the load.
    EXPECT_TRUE(ads->CanShowAds("Ad_Bubble"));
  }
}

TEST_F(Front, WithoutAReadyAdTheToastTellsWhyAndNoCallbackRuns) {
  struct Case {
    bool online;
    const char* text;
  } cases[] = {{true, "toast: Ads loading"}, {false, "toast: No internet"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Web::Of(world()).SetReachable(c.online);
    logs.clear();
    int calls = 0;
    ads->ShowVideoReward([&] { ++calls; }, [&] { ++calls; });
    hw.Advance(1);
    EXPECT_EQ(CountLogs(c.text), 1);
    EXPECT_EQ(calls, 0);
  }
}

TEST_F(Front, ShowingAnAdClearsTheAppOpenPermission) {
  auto* open = ads->gameObject()->AddComponent<OpenAdsController>();
  ads->openAdsController = open;
  open->CanShowOpenAds = true;
  ads->ShowVideoReward(nullptr, nullptr);  // none ready: the flag stays
  EXPECT_TRUE(open->CanShowOpenAds);
  StartWithAdReady();
  ads->ShowVideoReward(nullptr, nullptr);
  EXPECT_FALSE(open->CanShowOpenAds);
  open->CanShowOpenAds = true;
  ads->SetCanShowOpenAds();
  EXPECT_FALSE(open->CanShowOpenAds);
  // The watch records' load marks the app-open component.
  open->isInit = false;
  ads->LoadAdsData();
  EXPECT_TRUE(open->isInit);
}

TEST_F(Front, ProvidersAreAskedInChildOrder) {
  // A second provider behind the first: the first ready one shows.
  auto* second = world().CreateObject("Second", ads->gameObject())->AddComponent<MAXAdsController>();
  ads->FindProviders();
  ASSERT_EQ(ads->Providers().size(), 2u);
  EXPECT_EQ(ads->Providers()[0], static_cast<IAdsInterface*>(max));
  EXPECT_EQ(ads->Providers()[1], static_cast<IAdsInterface*>(second));
}

}  // namespace

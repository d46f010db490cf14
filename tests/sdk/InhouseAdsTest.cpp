/*
 * Runs the in-house ad controller from campaign reply to closed view: which creatives it accepts,
 * how it names and caches them, and what it reports when they are shown. A test first serves files
 * and campaigns, then starts the controller, which requests its slots at once, so replies and
 * event handlers must be in place before that. Loading empties a slot and a later reply fills it,
 * hence the pumping between a load and a check. The slot in memory and the file in the cache
 * folder are checked separately, as either could be wrong alone.
 */
#include <algorithm>
#include <filesystem>

#include "engine/ui/RawImage.h"
#include "sdk/Utils.h"
#include "tests/sdk/InhouseAdsFixture.h"

namespace {

// The explicit length 24 keeps the zero bytes, which would otherwise end the string. The literal
// is split after \x18 because the f of ftyp is a hex digit and would be read into the escape. The
// first four bytes give the size of this header box, also 24; the rest is filler.
std::string Mp4Bytes() { return std::string("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) + std::string(64, '\x01'); }

int FilesIn(const std::string& folder) {
  std::error_code ec;
  int n = 0;
  // Errors go to ec instead of being thrown, so a folder that does not exist counts as 0 files.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

}  // namespace

TEST(InhouseAdsNames, CacheNamesAreFileNamesOrAHashOfTheUrl) {
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {{"icon_1.png", true},   {"promo-2.jpg", true},  {"../data.dat", false}, {"..", false},
               {"a..b.png", false},    {"sub/icon.png", false}, {"/tmp/x.png", false},  {"", false},
               {"icon 1.png", false},  {"ic\\on.png", false},   {".", true}};
  for (const auto& c : cases) {
    AdsItem item;
    item.name = c.name;
    item.url = "https://cdn.example/" + c.name;
    std::string got = AdInhouseController::CacheName(item);
    if (c.kept) {
      EXPECT_EQ(got, c.name);
    } else {
      // The hash is taken from the URL, not the refused name, so nothing of that name reaches the
      // disk and the same URL finds its file again.
      EXPECT_EQ(got, vesk::Utils::GenerateSHA256NonceFromRawNonce(item.url)) << c.name;
    }
  }
  // A path is only ever built for a plain name, and stays in the folder.
  EXPECT_EQ(AdInhouseController::PathInFolder("/tmp/ads", "../data.dat"), "");
  // An empty string is the refusal, so a caller has to test for it before using the path.
  EXPECT_EQ(AdInhouseController::PathInFolder("/tmp/ads", "a/b"), "");
  EXPECT_EQ(AdInhouseController::PathInFolder("/tmp/ads", "icon.png"), "/tmp/ads/icon.png");
}

TEST(InhouseAdsNames, OnlyHttpsAndStoreLinksAreOpened) {
  struct Case {
    std::string link;
    bool allowed;
  } cases[] = {{"https://store.example/app", true},
               {"market://details?id=norvane.other", true},
               {"http://store.example/app", false},
               {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},
               {"intent://x#Intent;end", false},
               {"https://", false},
               {"https://a.example/x y", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(AdInhouseController::IsAllowedLink(c.link), c.allowed) << c.link;
}

TEST_F(InhouseAdsTest, AServerNameLikeParentSaveIsCachedUnderAHashAndTheSaveIsUntouched) {
  const std::string save = engine::Files::Join(hw.PersistentDir(), "data.dat");
  ASSERT_TRUE(engine::Files::WriteAtomic(save, "SAVE-BYTES"));
  InhouseAdsReplies::ServeFile(backend, "/files/icon.png", png);
  InhouseAdsReplies::Serve(backend, {{1, CampaignJson("c1", {{1, Url("/files/icon.png"), "../data.dat",
                                                             "https://store.example/other"}})}});
  StartController();
  ASSERT_TRUE(PumpSlot(VeskAdsType::Icon));
  auto slot = *ads->GetAdsData(VeskAdsType::Icon);
  const std::string hashed = vesk::Utils::GenerateSHA256NonceFromRawNonce(Url("/files/icon.png"));
  EXPECT_EQ(slot.fileName, hashed);
  EXPECT_EQ(slot.filePath, engine::Files::Join(ads->CacheFolder(), hashed));
  // Both files are read back: the picture must have landed under the hash, and the save must still
  // hold its own bytes.
  EXPECT_EQ(engine::Files::Read(slot.filePath), png);
  EXPECT_EQ(engine::Files::Read(save), "SAVE-BYTES");

  // The stored slot names the hashed file; a path planted in the store is not followed.
  auto stored = engine::OrderedJson::parse(engine::Prefs::GetString(AdInhouseController::kStoreKey));
  EXPECT_EQ(stored["icon"]["fileName"], hashed);
  EXPECT_TRUE(stored["banner"].is_null());
  stored["icon"]["filePath"] = save;
  auto reread = VeskAdsStore::FromJson(stored.dump(), ads->CacheFolder());
  // The stored filePath is ignored on reading and built again from the cache folder and fileName.
  // That makes fileName the value to check, and a bad one drops the whole slot, as the next step
  // shows.
  EXPECT_EQ(reread.icon->filePath, slot.filePath);
  stored["icon"]["fileName"] = "../data.dat";
  EXPECT_FALSE(VeskAdsStore::FromJson(stored.dump(), ads->CacheFolder()).icon.has_value());
}

TEST_F(InhouseAdsTest, CreativeUrlsThatAreNotHttpsAreNeverFetched) {
  const std::vector<std::string> refused = {"http://cdn.example.invalid/a.png", "ftp://127.0.0.1/a.png",
                                            "file:///etc/passwd", "javascript:alert(1)", ""};
  std::vector<AdsItem> items;
  for (size_t i = 0; i < refused.size(); ++i)
    items.push_back({static_cast<int32_t>(i + 1), refused[i], "refused" + std::to_string(i) + ".png",
                     "https://store.example"});
  InhouseAdsReplies::Serve(backend, {{1, CampaignJson("c1", items)}});
  StartController();
  SettleStartUp();
  // One log entry per item, five in all: a refused creative does not stop the controller from
  // looking at the ones after it.
  EXPECT_EQ(logs.Count("creative refused"), static_cast<int>(refused.size()));
  for (int t = 1; t <= 5; ++t) EXPECT_FALSE(ads->GetAdsData(static_cast<VeskAdsType>(t))) << t;
  EXPECT_EQ(FilesIn(ads->CacheFolder()), 0);
}

TEST_F(InhouseAdsTest, OversizedOrWrongDownloadsAreDropped) {
  const size_t cap = 4096;
  // Four times the cap is appended to a valid picture, so only its size can be the reason to drop
  // it.
  std::string big = png + std::string(cap * 4, '\x07');
  // Keeps the 8-byte PNG signature and spoils the rest. A check of the first bytes alone would
  // accept it; only decoding shows that it is no picture.
  std::string brokenPng = png.substr(0, 8) + std::string(200, '\x42');
  struct Case {
    const char* what;
    int type;
    std::string body;
    bool kept;
  } cases[] = {{"a picture under the cap", 1, png, true},
               {"a body past the cap", 1, big, false},
               {"an error page", 1, "<html>gone</html>", false},
               {"a picture that does not decode", 4, brokenPng, false},
               {"a video file in a picture slot", 4, Mp4Bytes(), false},
               {"a video file in a video slot", 6, Mp4Bytes(), true},
               {"a picture in a video slot", 6, png, true}};
  // With no campaigns served, the start-up requests leave the slots empty and cannot disturb the
  // cases.
  InhouseAdsReplies::Serve(backend, {});
  StartController(cap);
  SettleStartUp();
  int n = 0;
  for (const auto& c : cases) {
    // The number gives each case its own URL and cache name, so a file kept by an earlier case
    // cannot satisfy a later one.
    const std::string path = "/files/case" + std::to_string(n) + ".bin";
    InhouseAdsReplies::ServeFile(backend, path, c.body, "application/octet-stream");
    InhouseAdsReplies::Serve(backend, {{c.type, CampaignJson("k" + std::to_string(n),
                                                              {{c.type, Url(path), "case" + std::to_string(n), ""}})}});
    ads->LoadAds(static_cast<VeskAdsType>(c.type));
    ASSERT_TRUE(PumpRequests(path, 1)) << c.what;
    // A dropped download gives no signal to pump for, so the case waits a fixed time after the
    // request.
    RunSeconds(0.3);
    // The first case fills slot 1 and the second expects it empty, so a failed load must not leave
    // the previous ad in place.
    EXPECT_EQ(ads->GetAdsData(static_cast<VeskAdsType>(c.type)).has_value(), c.kept) << c.what;
    EXPECT_EQ(engine::Files::Exists(engine::Files::Join(ads->CacheFolder(), "case" + std::to_string(n))), c.kept)
        << c.what;
    ++n;
  }
}

TEST_F(InhouseAdsTest, APictureAdShowsAndItsImpressionAndClickAreReportedOnce) {
  InhouseAdsReplies::ServeFile(backend, "/files/full.png", png);
  InhouseAdsReplies::Serve(backend, {{4, CampaignJson("camp-7", {{4, Url("/files/full.png"), "full.png",
                                                                  "https://store.example/promo"}})}});
  std::vector<std::string> events;
  AdInhouseController::OnAdOpenedEvent.Add([&](const VeskAdsData&) { events.push_back("opened"); });
  AdInhouseController::OnAdClickEvent.Add([&](const VeskAdsData&) { events.push_back("click"); });
  AdInhouseController::OnAdCloseEvent.Add([&](const VeskAdsData&) { events.push_back("close"); });
  StartController();
  ASSERT_TRUE(PumpSlot(VeskAdsType::AdFullPortrait));
  ASSERT_TRUE(ads->IsInterstitialAdsReady());
  // Drops the start-up traffic, so that the load request seen below can only come from the show.
  backend.ClearRequests();

  bool closed = false, failed = false;
  ads->ShowInterstitial([&] { closed = true; }, [&] { failed = true; });
  EXPECT_FALSE(failed);
  hw.Step();
  auto* view = world().FindObjectOfType<VeskInterstitialAds>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->rawImage->texture);
  // The served picture is 8 pixels wide, so this shows that the file was decoded and not just that
  // some texture was set.
  EXPECT_EQ(view->rawImage->texture->width, 8);
  // Shown once: the slot waits for the next campaign, which the show asked for.
  ASSERT_TRUE(PumpRequests("/api/ads/interact", 1));
  EXPECT_TRUE(PumpRequests("/api/ads/load", 1));

  view->OnClickAd();
  ASSERT_TRUE(PumpRequests("/api/ads/interact", 2));
  RunSeconds(0.5);
  auto sent = Interactions();
  ASSERT_EQ(sent.size(), 2u);
  // Act 1 is the impression and act 2 the click. Both carry the campaign id and slot type, and the
  // text comparison fixes the field order too.
  EXPECT_EQ(sent[0].dump(), R"({"campId":"camp-7","act":1,"type":4})");
  EXPECT_EQ(sent[1].dump(), R"({"campId":"camp-7","act":2,"type":4})");
  EXPECT_EQ(openedLinks, std::vector<std::string>{"https://store.example/promo"});

  // The close button appears after five one-second ticks, also with the game paused.
  world().SetTimeScale(0);
  // The text reads 5, 4, 3, 2, 1 before each advance and the button stays hidden through all five.
  // Time scale is 0 here, so the countdown has to run on unscaled time.
  for (int tick = 5; tick >= 1; --tick) {
    EXPECT_FALSE(view->closeButton->ActiveSelf());
    EXPECT_EQ(view->countdownText->text, std::to_string(tick));
    hw.Advance(1.0);
  }
  // One more frame lets the view act on the last tick before the button is checked.
  hw.Step();
  EXPECT_TRUE(view->closeButton->ActiveSelf());
  view->Close();
  hw.Step();
  EXPECT_TRUE(closed);
  EXPECT_EQ(world().FindObjectOfType<VeskInterstitialAds>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "click", "close"}));
  // Counted again after the close, to catch a report sent late or a second time.
  EXPECT_EQ(CountInteractions(1), 1);
  EXPECT_EQ(CountInteractions(2), 1);
}

TEST_F(InhouseAdsTest, AVideoPaysOnlyAfterItsCountdownAndNothingToShowRunsTheFailCallback) {
  InhouseAdsReplies::ServeFile(backend, "/files/clip.mp4", Mp4Bytes(), "video/mp4");
  const std::string campaign = CampaignJson("v1", {{6, Url("/files/clip.mp4"), "clip.mp4", "market://details?id=x"}});
  InhouseAdsReplies::Serve(backend, {{6, campaign}});
  std::vector<std::string> failures;
  AdInhouseController::OnAdLoadFailEvent.Add([&](const std::exception& e) { failures.push_back(e.what()); });
  StartController();
  ASSERT_TRUE(PumpSlot(VeskAdsType::VideoAdPortrait));

  struct Case {
    // Closing at 10 seconds is too early for the reward and 15.5 is late enough. The half second
    // covers waits that each run on to the next frame.
    double closeAt;
    int rewards;
  } cases[] = {{10, 0}, {15.5, 1}};  // each one-second wait ends on a frame boundary
  for (const auto& c : cases) {
    // The show of the previous round used up the slot, so the next one has to wait for its refill.
    ASSERT_TRUE(PumpSlot(VeskAdsType::VideoAdPortrait));
    std::vector<std::string> calls;
    ads->ShowVideoAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("closed"); },
                      [&] { calls.push_back("failed"); });
    hw.Step();
    auto* view = world().FindObjectOfType<VeskVideoAds>();
    ASSERT_NE(view, nullptr);
    // No decoder: a video file shows the poster art.
    EXPECT_FALSE(view->rawImage->texture);
    EXPECT_EQ(view->poster->sprite, "vesk_video_poster");
    hw.Advance(c.closeAt);
    hw.Step();
    view->Close();
    hw.Step();
    std::vector<std::string> expected;
    for (int i = 0; i < c.rewards; ++i) expected.push_back("reward");
    // The close callback runs in both cases, and the reward has to come before it.
    expected.push_back("closed");
    EXPECT_EQ(calls, expected) << c.closeAt;
  }

  // Nothing cached and nothing served: the caller hears of it.
  InhouseAdsReplies::Serve(backend, {});
  // Lets requests already under way finish, so that none of them refills the slot after the load
  // below has emptied it.
  RunSeconds(0.5);
  ads->LoadRewardedVideo();
  RunSeconds(0.5);
  bool failed = false, other = false;
  ads->ShowVideoAds([&] { other = true; }, [&] { other = true; }, [&] { failed = true; });
  // No frame is stepped after the call, so the failure callback has to run before ShowVideoAds
  // returns.
  EXPECT_TRUE(failed);
  EXPECT_FALSE(other);
  EXPECT_EQ(world().FindObjectOfType<VeskVideoAds>(), nullptr);
  // One message for the whole test: the icon and picture slots had no campaign at start-up either,
  // and raised no event.
  EXPECT_EQ(failures, std::vector<std::string>{"Load Ad VideoAdPortrait failed"});
}

TEST_F(InhouseAdsTest, CachedCreativesFillWithoutDownloadsAndAFullCacheIsWipedAtLogin) {
  InhouseAdsReplies::ServeFile(backend, "/files/icon.png", png);
  InhouseAdsReplies::Serve(backend, {{1, CampaignJson("c1", {{1, Url("/files/icon.png"), "icon.png", ""}})}});
  StartController();
  ASSERT_TRUE(PumpSlot(VeskAdsType::Icon));
  EXPECT_EQ(backend.CountTo("/files/icon.png"), 1);
  ads->LoadIconAd();
  // The slot is emptied as soon as the load is asked for, so between here and the reply there is
  // no icon to show, even with its file on disk.
  EXPECT_FALSE(ads->GetAdsData(VeskAdsType::Icon));
  ASSERT_TRUE(PumpSlot(VeskAdsType::Icon));
  EXPECT_EQ(backend.CountTo("/files/icon.png"), 1) << "the cached file is reused";

  // 60 files with the default limit: the next login's start-up wipes them all and reloads.
  for (int i = 0; i < 59; ++i)
    engine::Files::WriteAtomic(engine::Files::Join(ads->CacheFolder(), "old" + std::to_string(i)), "x");
  // The 59 fillers and icon.png make 60.
  ASSERT_EQ(FilesIn(ads->CacheFolder()), 60);
  backend.ClearRequests();
  // Raising the event directly makes the controller run its start-up again without a real login.
  VeskClient::OnLoginSuccess.Invoke();
  ASSERT_TRUE(PumpRequests("/api/ads/load", 3));
  ASSERT_TRUE(PumpSlot(VeskAdsType::Icon));
  EXPECT_EQ(backend.CountTo("/files/icon.png"), 1) << "downloaded again after the wipe";
  // Only the icon is left: the wipe took all 60 files and the reload brought one back.
  EXPECT_EQ(FilesIn(ads->CacheFolder()), 1);
  std::vector<std::string> kinds;
  for (auto& r : backend.RequestsTo("/api/ads/load")) kinds.push_back(r.Param("type"));
  std::sort(kinds.begin(), kinds.end());  // the three requests travel side by side
  EXPECT_EQ(kinds, (std::vector<std::string>{"1", "4", "6"}));
}

TEST_F(InhouseAdsTest, TheConfigurationCanTurnOffFirstRequestsAndFailuresGiveTheDefaults) {
  struct Case {
    CannedReply reply;
    int loads;
  } cases[] = {{{200, "{\"fileLimitCount\":5,\"enableFirstRequestAds\":false}"}, 0},
               {{500, "{\"Message\":\"down\"}"}, 3},
               {{200, "not json"}, 3}};
  InhouseAdsReplies::Serve(backend, {});
  StartController();
  // The loads of the real start-up must be over first, or they would be counted in the first case.
  SettleStartUp();
  for (const auto& c : cases) {
    backend.Reply("GET", "/api/ads/config", c.reply);
    backend.ClearRequests();
    ads->GetConfig();
    ASSERT_TRUE(PumpRequests("/api/ads/config", 1));
    RunSeconds(0.5);
    // A failed or unreadable configuration still gives three loads, so first requests are on by
    // default. The half second before this is what makes the expected 0 mean something.
    EXPECT_EQ(backend.CountTo("/api/ads/load"), c.loads) << c.reply.body;
  }
}

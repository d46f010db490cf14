/*
 * Follows a player's social picture from the picture reply through download, checking, scaling and
 * saving to the avatar shown in the game. Most cases use the offline social bridge, whose replies
 * and bytes a test can script; one uses a local web server to cover real requests. Results are
 * read in two places, the saved file and the picture held by APIController, and both have to
 * agree. A test that repeats the flow must clear both first, because either can survive from the
 * round before.
 */
#include <chrono>
#include <thread>

#include "engine/ui/RawImage.h"
#include "engine/web/Web.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsTemplates.h"
#include "services/APIController.h"
#include "services/FacebookController.h"
#include "tests/services/CloudFixture.h"
#include "tests/support/LoopbackBackend.h"

namespace {

// Signed-in social player, the backend bridge (offline), the live-ops hub and the social bridge.
class ProfilePicture : public CloudTest {
 protected:
  APIController* api = nullptr;
  LiveopsController* lc = nullptr;

  // The live-ops templates enter the catalogue before the base set-up runs, so they are in place
  // for anything created during it.
  void SetUp() override {
    LiveopsTemplates::Register(world().GetCatalogue());
    CloudTest::SetUp();
  }
  void AddBeforeStart() override {
    CloudTest::AddBeforeStart();
    world().CreateObject("Facebook")->AddComponent<FacebookController>();
    api = world().CreateObject("APIController")->AddComponent<APIController>();
    lc = world().CreateObject("LiveopsController")->AddComponent<LiveopsController>();
  }
  platform::SocialSignIn& Social() { return platform::SocialSignIn::Get(); }
  void SignInSocially() { Social().LogInWithReadPermissions({"public_profile"}, nullptr); }
  static std::string File() { return FacebookController::ProfilePicturePath(); }
  // Decodes what is really on disk instead of trusting the picture in memory. A missing file gives
  // null, so callers assert before reading its size.
  static std::shared_ptr<engine::Texture2D> FilePicture() {
    auto bytes = engine::Files::Read(File());
    return bytes ? engine::Texture2D::Decode(*bytes) : nullptr;
  }
  // Steps frames until `done` or 30 real seconds have passed (web completions).
  bool Pump(const std::function<bool()>& done) {
    // The limit uses the steady clock, which a change of the system time cannot move. On time-out
    // the result is false, and a request that hangs fails the test instead of blocking it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      hw.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

// InitAvatar sets the flag at once, while the picture arrives during the following 0.3 seconds.
// Exactly one fetch is allowed, and the file and the avatar must hold the same 100 by 100 pixels.
TEST_F(ProfilePicture, TheSocialPictureIsDownloadedSavedAndShownAsTheAvatar) {
  SignInSocially();
  // Cleared after the sign-in, so that the request looked for below belongs to InitAvatar.
  Social().graphRequests.clear();
  ASSERT_FALSE(engine::Files::Exists(File()));
  lc->InitAvatar();
  EXPECT_TRUE(dc->UseFBAvatar());
  hw.Advance(0.3);
  auto& graph = Social().graphRequests;
  EXPECT_NE(std::find(graph.begin(), graph.end(), "/me/picture?redirect=false&width=100&height=100"), graph.end());
  ASSERT_EQ(Social().pictureFetches.size(), 1u);
  auto picture = FilePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 100);
  EXPECT_EQ(picture->height, 100);
  ASSERT_TRUE(api->IsLoadedFBAvatar());
  EXPECT_EQ(api->GetPlayerAvatar(), APIController::kFBAvatarSprite);
  EXPECT_EQ(engine::PictureSprites::Find(world(), APIController::kFBAvatarSprite), api->fbAvatar);
  EXPECT_EQ(api->fbAvatar->pixels, picture->pixels);
  EXPECT_EQ(dc->FacebookID(), Social().defaultAccount.subject);

  // Next start: the saved file is loaded, nothing is downloaded again.
  api->FBAvatar(nullptr);
  // The avatar in memory was just dropped but the file remains, which is the situation at a new
  // start. With the list emptied, any entry found below would be a second download.
  Social().pictureFetches.clear();
  lc->InitAvatar();
  hw.Advance(0.3);
  EXPECT_TRUE(Social().pictureFetches.empty());
  EXPECT_TRUE(api->IsLoadedFBAvatar());
}

TEST_F(ProfilePicture, WithoutASocialSessionNothingIsAskedAndTheFlagFollows) {
  // The flag starts on, as if left by an earlier session. Without a session InitAvatar has to
  // switch it off, and the avatar must not be the social sprite.
  dc->UseFBAvatar(true);
  Social().graphRequests.clear();
  lc->InitAvatar();
  hw.Advance(0.3);
  EXPECT_FALSE(dc->UseFBAvatar());
  EXPECT_TRUE(Social().graphRequests.empty());
  EXPECT_FALSE(api->IsLoadedFBAvatar());
  EXPECT_NE(api->GetPlayerAvatar(), APIController::kFBAvatarSprite);
}

// The picture address is outside input: only web addresses and the stand-in's own are fetched,
// and nothing but a decodable picture within the size limit reaches the file.
TEST_F(ProfilePicture, OnlyAllowedAddressesAndRealPicturesReachTheFile) {
  SignInSocially();
  // The cut-off picture keeps its first 40 bytes, which include the 8-byte PNG signature and the
  // 25-byte header chunk, so looking at the start alone would accept it. The oversized one also
  // begins with a real picture, and its padding alone equals the limit, so the total is over it.
  struct Case {
    const char* name;
    std::optional<std::string> url;    // the picture reply's address (nullopt: the stand-in's own)
    std::optional<std::string> bytes;  // what the stand-in serves (nullopt: its picture)
    bool written;
  } cases[] = {
      {"file address", "file:///etc/passwd", std::nullopt, false},
      {"other scheme", "ftp://example.invalid/p.png", std::nullopt, false},
      {"script", "javascript:alert(1)", std::nullopt, false},
      {"inline data", "data:image/png;base64,iVBORw0KGgo=", std::nullopt, false},
      {"no host", "https://", std::nullopt, false},
      {"no address", "", std::nullopt, false},
      {"stand-in, unknown path", "plumvale-social://picture/../../etc/passwd", std::nullopt, false},
      {"not a picture", std::nullopt, std::string("<html>not a picture</html>"), false},
      {"broken picture", std::nullopt, InhouseAdsReplies::PngBytes(8, 8).substr(0, 40), false},
      {"too large", std::nullopt, InhouseAdsReplies::PngBytes(8, 8) + std::string(FacebookController::kMaxPictureBytes, 'x'), false},
      {"a small picture is scaled", std::nullopt, InhouseAdsReplies::PngBytes(40, 40), true},
      {"the stand-in's own picture", std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // File and avatar are both removed, since a leftover from an earlier case would look like a
    // successful download.
    engine::Files::Remove(File());
    api->FBAvatar(nullptr);
    Social().pictureUrl = c.url;
    Social().pictureBytes = c.bytes;
    FacebookController::GetFacebookProfile();
    EXPECT_EQ(engine::Web::Of(world()).InFlight(), 0);
    hw.Advance(0.3);
    EXPECT_EQ(engine::Files::Exists(File()), c.written);
    EXPECT_EQ(api->IsLoadedFBAvatar(), c.written);
    if (!c.written) continue;
    auto picture = FilePicture();
    ASSERT_NE(picture, nullptr);
    // The 40 by 40 source must also end up as 100 by 100, so the size in the file does not depend
    // on what was served.
    EXPECT_EQ(picture->width, 100);
    EXPECT_EQ(picture->height, 100);
  }
  // The stand-in's own address follows the account, and a failed download keeps the earlier file.
  auto before = engine::Files::Read(File());
  // The last case succeeded, so a good file is on disk, and it left pictureUrl unset, so the
  // address is built from the account's subject.
  Social().pictureBytes = std::string("garbage");
  FacebookController::GetFacebookProfile();
  hw.Advance(0.3);
  EXPECT_EQ(engine::Files::Read(File()), before);
  EXPECT_EQ(Social().pictureFetches.back(), "plumvale-social://picture/" + Social().defaultAccount.subject + ".png");
}

// Here the replies come over HTTP: a missing page, HTML, a body over the limit and a valid
// picture. Only the last may leave a file.
TEST_F(ProfilePicture, AWebPictureIsDownloadedWithinTheSizeLimit) {
  LoopbackBackend backend;
  InhouseAdsReplies::ServeFile(backend, "/pic.png", InhouseAdsReplies::PngBytes(40, 40));
  InhouseAdsReplies::ServeFile(backend, "/page", "<html></html>", "text/html");
  InhouseAdsReplies::ServeFile(backend, "/big.png",
                               InhouseAdsReplies::PngBytes(8, 8) + std::string(FacebookController::kMaxPictureBytes, 'x'));
  struct Case {
    const char* path;
    bool written;
  } cases[] = {{"/missing.png", false}, {"/page", false}, {"/big.png", false}, {"/pic.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    engine::Files::Remove(File());
    const int before = backend.CountTo(c.path);
    FacebookController::DownloadProfilePicture(backend.Origin() + c.path);
    // InFlight reaching zero means that the transfer has ended; the further 0.2 seconds leave time
    // for the reply to be handled and saved.
    ASSERT_TRUE(Pump([&] { return engine::Web::Of(world()).InFlight() == 0; }));
    hw.Advance(0.2);
    // One more request per case shows that the address was really asked, so a missing file is due
    // to the reply and not to a download that never started.
    EXPECT_EQ(backend.CountTo(c.path), before + 1);
    EXPECT_EQ(engine::Files::Exists(File()), c.written);
  }
  auto picture = FilePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 100);
  // The served colour survives the scaling.
  EXPECT_EQ(picture->pixels[0], 200);
  EXPECT_EQ(picture->pixels[1], 60);
  EXPECT_EQ(picture->pixels[2], 90);
}

// InitAvatar loads a saved file instead of downloading, so an undecodable one must not stay on
// disk.
TEST_F(ProfilePicture, AFileThatIsNoPictureIsRemovedAndNotShown) {
  ASSERT_TRUE(engine::Files::WriteAtomic(File(), "not a png"));
  lc->LoadProfilePicture();
  EXPECT_FALSE(engine::Files::Exists(File()));
  EXPECT_FALSE(api->IsLoadedFBAvatar());
  // No file at all: nothing happens.
  lc->LoadProfilePicture();
  EXPECT_FALSE(api->IsLoadedFBAvatar());
}

}  // namespace

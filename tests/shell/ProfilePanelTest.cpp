/*
 * Opens the profile panel and the connection panel on a test canvas, presses their buttons, and
 * checks what is saved, what is sent to the backend and when the panel goes. The fixture keeps a
 * recorder on the bus for profile updates during each test, while backend calls are read from the
 * log. Closing the profile panel is the step that takes over the typed name, reports it and posts
 * the update. Tests therefore clear the log just before the action they measure.
 */
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shell/InternetPanelController.h"
#include "shell/PlayerProfilePanelController.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ShellPanelFixture.h"

namespace {

class ProfilePanel : public ShellPanelTest {
 protected:
  BusRecorder bus;
  void SetUp() override {
    ShellPanelTest::SetUp();
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnUpdatePlayerProfile, &bus);
  }
  // The manager holds the address of the fixture's own recorder, so it is taken off the bus before
  // the base class tears down.
  void TearDown() override {
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnUpdatePlayerProfile, &bus);
    ShellPanelTest::TearDown();
  }
  PlayerProfilePanelController* OpenProfile() {
    auto* go = Open(PlayerProfilePanelController::kTemplate);
    return go ? go->GetComponent<PlayerProfilePanelController>() : nullptr;
  }
  // Gives the on or off state of the avatar markers in list order, so index 3 belongs to avatar
  // "3".
  std::vector<bool> Markers(PlayerProfilePanelController* p) {
    std::vector<bool> out;
    for (auto& m : p->goSelecteds) out.push_back(m->ActiveSelf());
    return out;
  }
  // Saves are written by a worker, so they are flushed before the file is read. An unreadable file
  // gives an empty text.
  std::string SaveFileText() {
    dc->FlushSaves();  // the worker's write on disk
    auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
    return raw ? *raw : "";
  }
};

TEST_F(ProfilePanel, PickingAnAvatarThenClosingSavesReportsAndRedraws) {
  dc->PlayerName("Mira");
  auto* p = OpenProfile();
  ASSERT_NE(p, nullptr);
  // The panel is destroyed during the test. The reference then turns false, where the raw pointer
  // would dangle.
  engine::Ref<engine::GameObject> go(p->gameObject());
  Click(go.Get(), "Popup/BtnAvatar3");
  EXPECT_EQ(dc->PlayerAvatar(), "3");
  EXPECT_FALSE(dc->UseFBAvatar());
  EXPECT_EQ(Markers(p), (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_EQ(p->avatar->sprite, APIController::Instance()->GetAvatar("3"));
  // Read after the avatar pick, so a later difference comes from the new name and the close.
  const std::string before = SaveFileText();
  p->ipfName->SetText("Juno");
  logs.clear();
  Click(go.Get(), "Popup/BtnClose");
  EXPECT_EQ(dc->PlayerName(), "Juno");
  EXPECT_NE(SaveFileText(), before);
  EXPECT_EQ(bus.Count(PimMessageType::OnUpdatePlayerProfile), 1);
  EXPECT_EQ(CountLogs("backend: profile update: name"), 1);  // the name only: no avatar, no social id
  // The log count matches parts of a line, so the check above would also accept an update that
  // carries the avatar. This one rules that out.
  EXPECT_EQ(CountLogs("backend: profile update: name avatar"), 0);
  EXPECT_EQ(CountLogs("social-id"), 0);
  // The panel is still there 0.15 s after the close and gone at 0.25 s.
  hw.Advance(0.15);
  EXPECT_TRUE(go);
  hw.Advance(0.1);
  EXPECT_FALSE(go);
}

TEST_F(ProfilePanel, AnEmptyNameFieldKeepsTheSavedNameAndNoNameSendsNothing) {
  struct Case {
    const char* saved;
    int backendCalls;
  };
  // With "Mira" saved, an untouched field still sends the saved name once. With no name at all the
  // backend gets nothing, yet the update message goes out on the bus in both cases.
  for (const Case& c : {Case{"Mira", 1}, Case{"", 0}}) {
    dc->PlayerName(c.saved);
    auto* p = OpenProfile();
    ASSERT_NE(p, nullptr);
    auto* hint = dynamic_cast<engine::Text*>(p->ipfName->placeholder.Get());
    if (*c.saved) { EXPECT_EQ(hint->text, c.saved); }
    EXPECT_TRUE(p->ipfName->text().empty());
    logs.clear();
    bus.got.clear();
    p->OnClickClose();
    EXPECT_EQ(dc->PlayerName(), c.saved);
    EXPECT_EQ(CountLogs("backend: profile update"), c.backendCalls) << c.saved;
    EXPECT_EQ(bus.Count(PimMessageType::OnUpdatePlayerProfile), 1);
    // Longer than the closing delay, so the next round opens its panel with the old one gone.
    hw.Advance(0.3);
  }
}

// The social marker is shown for the player's own linked social account only.
TEST_F(ProfilePanel, TheSocialMarkerNeedsTheSocialAccount) {
  struct Case {
    int google;
    bool signInAsked;
  };
  // Without the login a tap on the social avatar asks for sign-in. With it nothing is asked, but
  // the marker stays off, as no social account is linked here.
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.google);
    engine::Prefs::SetInt("LoginGoogle", c.google);
    // The saved flag asks for the social avatar, yet the panel has to fall back to marker 2. The
    // flag itself must survive both the opening and the tap.
    dc->UseFBAvatar(true);
    dc->PlayerAvatar("2");
    auto* p = OpenProfile();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->goFBSelected->ActiveSelf());
    EXPECT_EQ(Markers(p), (std::vector<bool>{false, false, true, false, false, false}));
    logs.clear();
    Click(p->gameObject(), "Popup/BtnSocialAvatar");
    EXPECT_EQ(CountLogs("sign-in panel"), c.signInAsked ? 1 : 0);
    EXPECT_FALSE(p->goFBSelected->ActiveSelf());
    EXPECT_EQ(Markers(p), (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_TRUE(dc->UseFBAvatar());
    // Destroyed without a close, so none of the closing steps run between the cases.
    world().Destroy(p->gameObject());
    hw.Step(1);
  }
}

TEST_F(ProfilePanel, TheConnectionPanelsButtonClosesItHalfASecondLater) {
  auto* go = Open(InternetPanelController::kTemplate);
  ASSERT_NE(go, nullptr);
  engine::Ref<engine::GameObject> ref(go);
  Click(go, "Popup/BtnWifi");
  hw.Advance(0.4);
  EXPECT_TRUE(ref);
  hw.Advance(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace

/*
 * Opens the settings popup in a headless world and checks what its buttons do to the saved
 * preferences, the audio controller and the links handed to the URL opener. Tests drive the panel
 * either by real clicks through the event system or by calling its handlers directly. Tests that
 * loop over preference cases write the preferences first and then open a fresh panel, because the
 * expected faces and buttons are read right after opening. They destroy that panel before the next
 * case begins.
 */
#include <gtest/gtest.h>

#include "engine/Localization.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "shell/FeedbackController.h"
#include "shell/LanguagesPanel.h"
#include "shell/RateUsController.h"
#include "shell/SettingPanelController.h"
#include "tests/shell/ShellPanelFixture.h"

namespace {

class SettingPanel : public ShellPanelTest {
 protected:
  // Gives null both when nothing was instantiated and when the object lacks the controller, so one
  // check covers both.
  SettingPanelController* OpenSettings() {
    auto* go = Open("SettingPanel");
    return go ? go->GetComponent<SettingPanelController>() : nullptr;
  }
  void TearDown() override {
    // The model is set through a static call and outlasts the world, so it is replaced here, even
    // after an assertion has ended the test early.
    engine::Device::SetModel("");
    ShellPanelTest::TearDown();
  }
};

TEST_F(SettingPanel, SwitchesFlipMusicAndSoundAndShowTheMatchingFace) {
  struct Case {
    const char* button;
    const char* pref;
    // A member function pointer lets one loop body query either flag, through (audio->*c.get)().
    bool (AudioController::*get)() const;
  };
  for (const Case& c : {Case{"Popup/MusicSwitch", "music_audio", &AudioController::Music},
                        Case{"Popup/SoundSwitch", "sfx_audio", &AudioController::SFX}}) {
    SCOPED_TRACE(c.button);
    engine::Prefs::SetInt(c.pref, 0);
    auto* panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    auto* sw = panel->gameObject()->Find(c.button);
    ASSERT_NE(sw, nullptr);
    EXPECT_FALSE(sw->Find("On")->ActiveSelf());
    EXPECT_TRUE(sw->Find("Off")->ActiveSelf());
    Click(panel->gameObject(), c.button);
    EXPECT_TRUE((audio->*c.get)());
    // The default of -1 is neither switch value, so a preference that was never written fails
    // here.
    EXPECT_EQ(engine::Prefs::GetInt(c.pref, -1), 1);
    EXPECT_TRUE(sw->Find("On")->ActiveSelf());
    EXPECT_FALSE(sw->Find("Off")->ActiveSelf());
    // Flips the switch back to off. The music case leaves that state behind, and the mute check
    // after the loop relies on it.
    Click(panel->gameObject(), c.button);
    EXPECT_FALSE((audio->*c.get)());
    EXPECT_FALSE(sw->Find("On")->ActiveSelf());
    world().Destroy(panel->gameObject());
    hw.Step(1);
  }
  // Music switched off also silences the playing music.
  EXPECT_TRUE(audio->isMusicMute);
}

TEST_F(SettingPanel, SignInDecidesTheSaveProgressButtonAndTheSavedMarker) {
  struct Case {
    int google, apple;
    bool saveShown, savedShown;
  };
  // The two logins differ: Google swaps the save button for the saved marker, while Apple hides
  // both.
  for (const Case& c : {Case{0, 0, true, false}, Case{1, 0, false, true}, Case{0, 1, false, false}}) {
    engine::Prefs::SetInt("LoginGoogle", c.google);
    engine::Prefs::SetInt("LoginApple", c.apple);
    auto* panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->saveProgressBtn->ActiveSelf(), c.saveShown) << c.google << c.apple;
    EXPECT_EQ(panel->progressSavedBtn->ActiveSelf(), c.savedShown) << c.google << c.apple;
    EXPECT_FALSE(panel->BtnDeleteAccount->ActiveSelf());
    EXPECT_TRUE(panel->btnGiftCode->ActiveSelf());
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // text after "_T" open.
    EXPECT_EQ(panel->version->text.rfind("Ver " + engine::Device::AppVersion() + "_T", 0), 0u);
    world().Destroy(panel->gameObject());
    hw.Step(1);
  }
}

// Facts with "&", "?" or "#" stay inside their field of the mail link, in both mails.
TEST_F(SettingPanel, MailLinksDecodeBackToEveryField) {
  engine::Device::SetModel("A&B #1");
  Data().userID = "u?1&x=#2";
  const std::string body = engine::Localization::Text("setting_contactus_detail");
  ASSERT_NE(body.find_first_of("!:"), std::string::npos);
  struct Case {
    const char* sep;
    std::function<void()> open;
  };
  auto* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  for (const Case& c : {Case{"___", [&] { Click(settings->gameObject(), "Popup/BtnContactUs"); }},
                        Case{"###", [&] {
                               auto* fb = Open(FeedbackController::kTemplate);
                               // A failed assertion leaves only this lambda; the check for exactly
                               // one opened link then stops the test.
                               ASSERT_NE(fb, nullptr);
                               Click(fb, "Popup/BtnSend");
                             }}}) {
    SCOPED_TRACE(c.sep);
    platform::UrlOpener::Get().Clear();
    c.open();
    ASSERT_EQ(Opened().size(), 1u);
    const std::string link = Opened()[0];
    EXPECT_EQ(link.find('#'), std::string::npos) << link;
    std::string address;
    auto q = Query(link, &address);
    EXPECT_EQ(address, "mailto:" + engine::Settings::GetString("support_mail"));
    // A raw "&" in the model would cut the subject at "A" and add a third field, so the count
    // catches it.
    ASSERT_EQ(q.size(), 2u) << link;
    const std::string s = c.sep;
    EXPECT_EQ(q["subject"], "Plumvale Feedback_id_u?1&x=#2" + s + engine::Device::UniqueIdentifier() + s + "A&B #1" + s +
                                engine::Device::AppVersion() + s + "Type:1");
    EXPECT_EQ(q["body"], body);
  }
}

TEST_F(SettingPanel, StoreAndPrivacyLinksGoToTheOpener) {
  auto* panel = OpenSettings();
  ASSERT_NE(panel, nullptr);
  panel->OnClickNewVersion();
  panel->OnClickPrivacyPolicy();
  ASSERT_EQ(Opened().size(), 2u);
  EXPECT_EQ(Opened()[0], "market://details?id=" + engine::Settings::GetString("package_id"));
  EXPECT_EQ(Opened()[1], engine::Settings::GetString("privacy_policy_url"));
}

TEST_F(SettingPanel, CloseDestroysThePanelHalfASecondLaterWithoutTouchingTheStack) {
  auto* rate = Open(RateUsController::kTemplate);
  ASSERT_NE(rate, nullptr);
  ASSERT_EQ(BasePanel::StackSize(), 1u);
  auto* panel = OpenSettings();
  // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
  engine::Ref<engine::GameObject> go(panel->gameObject());
  panel->OnClickClose();  // the rating popup above covers its button
  // Still there at 0.4 s and gone at 0.6 s, which brackets the half second.
  hw.Advance(0.4);
  EXPECT_TRUE(go);
  hw.Advance(0.2);
  EXPECT_FALSE(go);
  EXPECT_TRUE(BasePanel::IsShowing(PanelType::RateUsController));
}

}  // namespace

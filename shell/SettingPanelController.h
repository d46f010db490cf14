#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/audio/Audio.h"
#include "shell/BasePanel.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

// The hub's settings popup: music and sound switches, version, contact mail, store page,
// privacy policy, the language list, the profile and the account panels, and the tester tools.
class SettingPanelController : public BasePanel {
 public:
  std::string languagePanelTemplate = "LanguagesPanel", logOutPanelTemplate = "LogOutPanel",
              giftCodePanelTemplate = "GiftCodePanel", deleteAcountTemplates = "DeleteAccountPanel";
  engine::Ref<engine::GameObject> settingPanel, saveProgressBtn, progressSavedBtn, newVersionNotification;
  // The tester tools (shown to testers only). Show buttons are on for "false", hide buttons for "true".
  engine::Ref<engine::GameObject> cheatPanel, showCheatBtn, hideCheatBtn;
  // How far the popup moves up for testers, so the tester block below it stays on the screen.
  static constexpr float kTesterLift = 80;
  engine::Ref<engine::GameObject> goCheatShowCollect, goCheatHideCollect, goCheatShowAchievement, goCheatHideAchievement;
  engine::Ref<engine::InputField> addCoinGemInputField;
  engine::Ref<engine::GameObject> btnGiftCode;
  engine::Ref<engine::GameObject> musicSliderOn, musicSliderOff, sfxSliderOn, sfxSliderOff;
  std::string rateUsTemplate = "RateUsPanel";
  engine::AudioClipPtr popUpClip;
  engine::Ref<engine::Text> version;
  std::string loginPanelTemplate = "LoginPanel";
  engine::Ref<engine::GameObject> BtnDeleteAccount, btnProfile, btnLogOut;
  std::string pfProfilePanel = "ProfilePanel";

  void Start() override;
  // Hiding the settings leaves the panel stack alone.
  void OnHide() override {}

  void SetSoundBtn();
  void OnMusicSlideValueChanged();
  void OnSfxSlideValueChanged();
  void OnClickContactUs();
  void OnClickRateUs();
  void OnClickNewVersion();
  void OnClickPrivacyPolicy();
  void OnBtnPrivacyPolicyClick() { OnClickPrivacyPolicy(); }
  void OnClickLanguageBtn();
  void OnClickClose();
  void OnClickSaveProgress();
  void OnClickLogOut();
  void OnClickGiftCode();
  void OnBtnDeleteAccountClick();
  void OnClickProfile();
  void SetupCheatBtn();
  // Tester switches and cheats: each acts only while the backend marks this player a tester.
  void OnClickShowCheat();
  void OnClickHideCheat();
  void OnClickShowCollect();
  void OnClickHideCollect();
  void OnClickShowAchievement();
  void OnClickHideAchievement();
  void OnClickAddCoinBtn();
  void OnClickAddGemBtn();
  void OnClickResetLevel9();
  void OnBtnResetLevel91Click();
  void OnClickEndEvent1001();
  void OnClickCompleteTask();

 private:
  // Closes, then clones `address` at the scene root (logs when it is not built yet).
  void CloseAndOpen(const std::string& address);
  bool closing_ = false;
};

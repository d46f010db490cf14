/*
 * Drives the settings popup: Start fills in the version and decides which buttons show, from the
 * tester mark, the login state and the audio settings. The click handlers then flip audio, open
 * links or swap this popup for another panel. Audio state lives in AudioController and SetSoundBtn
 * redraws the switches from it after each flip. Panels that replace the popup go through
 * CloseAndOpen, which relies on OnClickClose being harmless when repeated.
 */
#include "shell/SettingPanelController.h"

#include "ads/PlayerClassifyController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/TryInstance.h"
#include "platform/UrlOpener.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "shell/ContactMail.h"
#include "shell/RateUsController.h"

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void SettingPanelController::Start() {
  // Without a classifier the segment stays 0. App version 1.4 with segment 3 reads "Ver 1.4_T3".
  int segment = 0;
  if (auto* pc = TryInstance<PlayerClassifyController>()) segment = pc->GetPlayerClassifyLevel();
  if (auto* v = version.Get()) v->text = "Ver " + engine::Device::AppVersion() + "_T" + std::to_string(segment);
  if (auto* audio = AudioController::Instance()) audio->PlaySfx(popUpClip);
  SetSoundBtn();
  Show(newVersionNotification.Get(), false);
  auto* api = TryInstance<APIController>();
  Show(cheatPanel.Get(), api && api->isTester);
  // The tester block sits below the popup: lift the popup so both fit on the screen.
  if (api && api->isTester && cheatPanel)
    if (auto* popup = settingPanel.Get()) popup->localPosition.y += kTesterLift;
  SetupCheatBtn();
  // Logged out shows the save button alone; a Google login shows the saved mark and log-out;
  // another login shows log-out alone.
  Show(saveProgressBtn.Get(), !AccountTransactionController::IsLoggedIn());
  Show(progressSavedBtn.Get(), AccountTransactionController::IsLoggedInGoogle());
  Show(btnLogOut.Get(), AccountTransactionController::IsLoggedIn());
  Show(BtnDeleteAccount.Get(), false);
  Show(btnGiftCode.Get(), true);
}

void SettingPanelController::SetSoundBtn() {
  auto* audio = AudioController::Instance();
  // Without the audio controller the stored prefs decide, and a pref that was not set counts as
  // on.
  bool music = audio ? audio->Music() : engine::Prefs::GetInt("music_audio", 1) == 1;
  bool sfx = audio ? audio->SFX() : engine::Prefs::GetInt("sfx_audio", 1) == 1;
  Show(musicSliderOn.Get(), music);
  Show(musicSliderOff.Get(), !music);
  Show(sfxSliderOn.Get(), sfx);
  Show(sfxSliderOff.Get(), !sfx);
}

void SettingPanelController::OnMusicSlideValueChanged() {
  // Flips the controller's own value, so the switch face can't drift from the real state.
  if (auto* audio = AudioController::Instance()) audio->Music(!audio->Music());
  SetSoundBtn();
}

void SettingPanelController::OnSfxSlideValueChanged() {
  if (auto* audio = AudioController::Instance()) audio->SFX(!audio->SFX());
  SetSoundBtn();
}

void SettingPanelController::OnClickContactUs() { platform::UrlOpener::OpenURL(ContactMail::Link("___")); }

void SettingPanelController::OnClickRateUs() {
  RateUsController::Spawn(GetWorld(), rateUsTemplate, gameObject()->Parent(), true);
}

void SettingPanelController::OnClickNewVersion() { platform::UrlOpener::OpenURL(ContactMail::StoreLink()); }

void SettingPanelController::OnClickPrivacyPolicy() {
  platform::UrlOpener::OpenURL(ContactMail::PrivacyPolicyLink());
}

void SettingPanelController::OnClickLanguageBtn() {
  // A template that is not registered is only logged, and the settings stay open either way.
  if (GetWorld().GetCatalogue().HasTemplate(languagePanelTemplate))
    GetWorld().Instantiate(languagePanelTemplate);
  else
    engine::Log::Info("SettingPanelController: the language panel is not built yet");
}

void SettingPanelController::OnClickClose() {
  // The object lives on for 0.5 s after the first click, so a second one could replay the
  // animation and ask for destruction again.
  if (closing_) return;
  closing_ = true;
  // The animation is optional; the delayed destruction happens with or without it.
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
}

void SettingPanelController::CloseAndOpen(const std::string& address) {
  // Closing only starts here: the new panel is created at once, while the old one is still playing
  // its exit.
  OnClickClose();
  if (GetWorld().GetCatalogue().HasTemplate(address))
    GetWorld().Instantiate(address);
  else
    engine::Log::Info("SettingPanelController: the panel " + address + " is not built yet");
}

void SettingPanelController::OnClickSaveProgress() { CloseAndOpen(loginPanelTemplate); }
void SettingPanelController::OnClickLogOut() { CloseAndOpen(logOutPanelTemplate); }
void SettingPanelController::OnClickGiftCode() { CloseAndOpen(giftCodePanelTemplate); }
void SettingPanelController::OnBtnDeleteAccountClick() { CloseAndOpen(deleteAcountTemplates); }
void SettingPanelController::OnClickProfile() { CloseAndOpen(pfProfilePanel); }

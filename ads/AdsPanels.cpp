/*
 * Builds four popups in code and registers each builder under its template name, to be run when
 * that template is instantiated. Each builder makes the window first, then puts the controller on
 * the root, then adds labels and buttons to the window. That order matters, because the buttons
 * bind their clicks to the controller and need the window as their parent.
 */
#include "ads/AdsPanels.h"

#include <functional>
#include <string>

#include "ads/BeforeAdsPanelController.h"
#include "ads/GDPRPopup.h"
#include "ads/RemoveAds.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/ShellScenes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kGreen{0.45f, 0.75f, 0.4f, 1}, kGrey{0.7f, 0.68f, 0.66f, 1},
    kRed{0.85f, 0.35f, 0.3f, 1};

using engine::widgets::Btn;
using engine::widgets::Call;
using engine::widgets::Label;

// Returns the game object and not the widget, so the result can serve as a parent or be stored in
// a panel field.
GameObject* Box(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos, Color color) {
  return engine::widgets::Box(name, parent, size, pos, color)->gameObject();
}

GameObject* Popup(GameObject& root, Vec2 size, int sortingOrder) { return ShellScenes::PopupWindow(root, size, sortingOrder); }

void BuildBeforeAds(GameObject& root) {
  auto* w = Popup(root, {460, 420}, 900);
  auto* panel = root.AddComponent<BeforeAdsPanelController>();
  Label(w, "before_ads_title", {420, 60}, {0, 160}, 38);
  Label(w, "before_ads_text", {420, 120}, {0, 50}, 26);
  Btn("BtnWatchAds", w, "before_ads_watch", {320, 64}, {0, -70}, Call(panel, &BeforeAdsPanelController::OnClickWatchAds),
      kGreen);
  // The button reads "continue" but is wired to OnClickClose, which runs the panel's onWatchInter
  // action. Closing is thus the way to the interstitial, not a way round it.
  Btn("BtnClose", w, "before_ads_continue", {320, 56}, {0, -150}, Call(panel, &BeforeAdsPanelController::OnClickClose),
      kGrey);
}

void BuildRemoveAdsPanel(GameObject& root) {
  auto* w = Popup(root, {460, 440}, 900);
  auto* panel = root.AddComponent<RemoveAdsPanel>();
  Label(w, "remove_ads_title", {420, 60}, {0, 170}, 38);
  Label(w, "remove_ads_text", {420, 120}, {0, 60}, 26);
  // The panel keeps this button and the grey one below so it can reach both later. They share size
  // and position and cover each other, so change them together.
  panel->watchAdsBtn =
      Btn("BtnWatchAds", w, "remove_ads_watch", {320, 64}, {0, -70}, Call(panel, &RemoveAdsPanel::OnClickWatchAds), kGreen);
  // A plain box with no click action, labelled with the same text key as the live button.
  panel->watchAdsDisableBtn = Box("BtnWatchAdsDisable", w, {320, 64}, {0, -70}, kGrey);
  Label(panel->watchAdsDisableBtn.Get(), "remove_ads_watch", {300, 56}, {0, 0}, 26);
  Btn("BtnClose", w, "remove_ads_close", {320, 56}, {0, -160}, Call(panel, &RemoveAdsPanel::OnClickClose), kRed);
}

// This reminder offers no ad of its own: both buttons just call the popup's handlers, and no
// button is stored in a field.
void BuildRemoveAdsPopup(GameObject& root) {
  auto* w = Popup(root, {460, 380}, 900);
  auto* popup = root.AddComponent<RemoveAdsPopup>();
  Label(w, "remove_ads_title", {420, 60}, {0, 140}, 38);
  Label(w, "remove_ads_reminder", {420, 110}, {0, 40}, 26);
  Btn("BtnContinue", w, "remove_ads_continue", {320, 64}, {0, -70}, Call(popup, &RemoveAdsPopup::OnClickContinue),
      kGreen);
  Btn("BtnClose", w, "remove_ads_close", {320, 56}, {0, -145}, Call(popup, &RemoveAdsPopup::OnClickClose), kGrey);
}

void BuildGDPRPopup(GameObject& root) {
  // Sorted at 950 where the other three use 900, so consent comes out above them if they are open
  // together.
  auto* w = Popup(root, {480, 520}, 950);
  auto* popup = root.AddComponent<GDPRPopup>();
  Label(w, "gdpr_title", {440, 60}, {0, 210}, 36);
  Label(w, "gdpr_text", {440, 200}, {0, 70}, 24);
  // Opens the policy and gives no answer, so the popup stays up; the two buttons below are the
  // ones that answer and close it.
  Btn("BtnPrivacy", w, "gdpr_privacy", {320, 50}, {0, -70}, Call(popup, &GDPRPopup::OnClickPrivacy), kGrey);
  Btn("BtnAgree", w, "gdpr_agree", {320, 64}, {0, -140}, Call(popup, &GDPRPopup::OnClickAgree), kGreen);
  Btn("BtnDeny", w, "gdpr_deny", {320, 56}, {0, -215}, Call(popup, &GDPRPopup::OnClickDeny), kGrey);
}

}  // namespace

void AdsPanels::Register(engine::Catalogue& catalogue) {
  // AdsController's beforeAdsPanelController holds this same text as its default. If the two
  // differ, Spawn finds no template and makes a bare object with no window or buttons.
  catalogue.RegisterTemplate(kBeforeAdsPanel, BuildBeforeAds);
  catalogue.RegisterTemplate(kRemoveAdsPanel, BuildRemoveAdsPanel);
  catalogue.RegisterTemplate(kRemoveAdsPopup, BuildRemoveAdsPopup);
  catalogue.RegisterTemplate(kGDPRPopup, BuildGDPRPopup);
}

/*
 * Builds four popup panels in code and registers their builders with the catalogue as templates.
 * Each builder puts a controller on the root it receives and the visuals in a box under that root,
 * then adds a "States" node with a state machine whose children are the state views. Buttons call
 * back into that controller, which receives pointers to the state machine and to the labels and
 * controls wired up here. The controller has to be added before the buttons, because their
 * callbacks bind to its instance.
 */
#include "services/ServicesPanels.h"

#include <functional>
#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "services/GiftCodePanel.h"
#include "services/LoginPanelController.h"
#include "shell/ShellScenes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::widgets::Box;
using engine::widgets::Btn;
using engine::widgets::Call;
using engine::widgets::kInk;
using engine::widgets::Label;
using engine::widgets::Node;

const Color kOrange = engine::widgets::kButton;
const Color kRed{0.85f, 0.35f, 0.3f, 1};
const Color kWhite{1, 1, 1, 1};

// Returns the inner box, not the root: callers hang the visuals under the box, while the
// controller goes on the root itself.
GameObject* Popup(GameObject& root, Vec2 size, int sortingOrder) {
  ShellScenes::PopupRoot(root, sortingOrder);
  return Box("Popup", &root, size, {0, 0}, {1, 0.95f, 0.86f, 1})->gameObject();
}

// A state view of a panel's state machine, with its own disappear animation.
GameObject* StateView(GameObject* machine, const std::string& name, Vec2 size) {
  auto* view = Node(name, machine, size, {0, 0});
  auto* anim = view->AddComponent<engine::Animator>();
  // Every view gets the same two state names, so code that plays them by name can treat all views
  // alike.
  anim->AddState("Appear", 0.25f);
  anim->AddState("Disappear", 0.3f);
  return view;
}

// The callback is taken by value, so a builder can pass the same `close` to several views and each
// button keeps its own copy.
void CloseCross(GameObject* parent, Vec2 pos, std::function<void()> onClick) {
  auto* close = Btn("BtnClose", parent, "", {60, 60}, pos, std::move(onClick), kRed);
  // The cross is written straight into the text instead of being passed as a key like
  // "login_title".
  Label(close, "", {50, 50}, {0, 0}, 30, kWhite)->text = "X";
}

// Lays out six views, one for each stage of signing in. Only the login and fail views have a close
// cross; the processing view has no button at all, and the other three are left through their own
// buttons.
void BuildLoginPanel(GameObject& root) {
  const Vec2 size{460, 560};
  auto* popup = Popup(root, size, 700);
  auto* panel = root.AddComponent<LoginPanelController>();
  auto* machine = Node("States", popup, size, {0, 0});
  auto* sm = machine->AddComponent<engine::StateMachine>();
  panel->stateMachine = sm;
  auto close = Call(panel, &LoginPanelController::OnClickClose);

  auto* login = StateView(machine, "LoginState", size);
  // The title keeps clear of the close cross in the corner.
  Label(login, "login_title", {320, 70}, {0, 220}, 32);
  Label(login, "login_text", {400, 110}, {0, 120}, 26);
  Btn("BtnSocial", login, "login_social", {340, 70}, {0, 10}, Call(panel, &LoginPanelController::OnClickFacebookLogin),
      {0.3f, 0.45f, 0.8f, 1});
  // The Apple and Google buttons occupy the same spot, so they would overlap if both were active.
  // Each carries its own component beside the button; keep the pair in step when moving one.
  auto* apple = Btn("BtnApple", login, "login_apple", {340, 70}, {0, -80}, Call(panel, &LoginPanelController::OnClickLoginApple),
                    {0.15f, 0.15f, 0.15f, 1});
  apple->AddComponent<ActiveBtnLoginApple>();
  auto* google = Btn("BtnGoogle", login, "login_google", {340, 70}, {0, -80},
                     Call(panel, &LoginPanelController::OnClickLoginGoogle), {0.9f, 0.9f, 0.9f, 1});
  google->AddComponent<ActiveBtnLoginGoogle>();
  CloseCross(login, {195, 245}, close);

  auto* processing = StateView(machine, "ProcessingState", size);
  Label(processing, "login_processing", {400, 80}, {0, 0}, 32);

  auto* fresh = StateView(machine, "NewAccountState", size);
  Label(fresh, "login_new_account", {400, 160}, {0, 100}, 30);
  Btn("BtnClaim", fresh, "login_claim", {300, 74}, {0, -150}, Call(panel, &LoginPanelController::OnClickClaim));

  auto* back = StateView(machine, "WelcomeBackState", size);
  Label(back, "login_welcome_back", {400, 160}, {0, 100}, 30);
  Btn("BtnContinue", back, "login_continue", {300, 74}, {0, -150}, Call(panel, &LoginPanelController::OnClickContinue));

  auto* conflict = StateView(machine, "ConflictState", size);
  Label(conflict, "login_conflict", {400, 200}, {0, 120}, 26);
  Btn("BtnKeepLocal", conflict, "login_keep_local", {340, 70}, {0, -70}, Call(panel, &LoginPanelController::OnClickKeepLocal));
  Btn("BtnKeepCloud", conflict, "login_keep_cloud", {340, 70}, {0, -160}, Call(panel, &LoginPanelController::OnClickKeepCloud));

  auto* fail = StateView(machine, "FailState", size);
  Label(fail, "login_fail", {400, 70}, {0, 180}, 34);
  // Created empty and handed to the controller, since the reason for a failure is known only at
  // run time.
  panel->failMessage = Label(fail, "", {400, 180}, {0, 40}, 24);
  CloseCross(fail, {195, 245}, close);
}

// A confirmation popup whose button runs one of the sign-in panel's handlers.
void BuildConfirm(GameObject& root, const char* title, const char* text, const char* confirm,
                  void (LoginPanelController::*onConfirm)(), bool withDelete) {
  // The second button needs 80 more units of height. Everything below is placed from the top edge,
  // so the title, text and confirm button keep their distance from it in both sizes.
  const Vec2 size{440, withDelete ? 460.f : 380.f};
  auto* popup = Popup(root, size, 700);
  // This popup has its own controller instance with just ConfirmState and FailState beneath it, so
  // a handler run from here cannot count on the sign-in views.
  auto* panel = root.AddComponent<LoginPanelController>();
  auto* machine = Node("States", popup, size, {0, 0});
  panel->stateMachine = machine->AddComponent<engine::StateMachine>();
  auto* view = StateView(machine, "ConfirmState", size);
  // Positions are measured from the box's centre, so half the height is the top edge: 230 for the
  // tall box, which puts the confirm button at -30 and the delete button at -120; 190 for the
  // short one, with confirm at -70.
  float top = size.y / 2;
  Label(view, title, {400, 70}, {0, top - 60}, 38);
  Label(view, text, {380, 110}, {0, top - 160}, 26);
  Btn("BtnConfirm", view, confirm, {300, 70}, {0, top - 260}, Call(panel, onConfirm), kRed);
  if (withDelete)
    Btn("BtnDeleteAccount", view, "setting_delete_account", {300, 60}, {0, top - 350},
        Call(panel, &LoginPanelController::OnClickDeleteAccountPanel), {0.85f, 0.8f, 0.72f, 1});
  CloseCross(view, {185, top - 25}, Call(panel, &LoginPanelController::OnClickClose));
  auto* fail = StateView(machine, "FailState", size);
  panel->failMessage = Label(fail, "", {380, 160}, {0, 20}, 24);
  CloseCross(fail, {185, top - 25}, Call(panel, &LoginPanelController::OnClickClose));
}

// The only caller that asks for the extra button, which makes log-out the way into account
// deletion among these popups.
void BuildLogOutPanel(GameObject& root) {
  BuildConfirm(root, "logout_title", "logout_text", "logout_confirm", &LoginPanelController::OnClickLogOut, true);
}

// Uses the short layout: a delete button that opens this panel would be pointless inside it.
void BuildDeleteAccountPanel(GameObject& root) {
  BuildConfirm(root, "delete_account_title", "delete_account_text", "delete_account_confirm",
               &LoginPanelController::OnBtnDeleteAccountClick, false);
}

// Lays out the input, waiting and fail views. Unlike the sign-in panel's processing view, the
// waiting view has a close cross, so OnClickClose can arrive while it is showing.
void BuildGiftCodePanel(GameObject& root) {
  const Vec2 size{460, 440};
  auto* popup = Popup(root, size, 700);
  auto* panel = root.AddComponent<GiftCodePanel>();
  auto* machine = Node("States", popup, size, {0, 0});
  panel->stateMachine = machine->AddComponent<engine::StateMachine>();
  auto close = Call(panel, &GiftCodePanel::OnClickClose);

  auto* input = StateView(machine, "InputState", size);
  Label(input, "giftcode_title", {400, 70}, {0, 160}, 40);
  auto* field = Box("InputCode", input, {380, 64}, {0, 40}, kWhite)->gameObject();
  auto* in = field->AddComponent<engine::InputField>();
  in->characterLimit = 32;
  // The hint and the typed text are separate labels lying at the same place in the field. The
  // input field needs to be told which is which through `placeholder` and `textComponent`.
  auto* hint = Label(field, "giftcode_hint", {360, 56}, {0, 0}, 28, {0.6f, 0.55f, 0.5f, 1});
  hint->gameObject()->name = "Placeholder";
  in->placeholder = hint;
  auto* typed = Label(field, "", {360, 56}, {0, 0}, 28);
  typed->gameObject()->name = "Text";
  in->textComponent = typed;
  panel->inputField = in;
  auto* redeem = Btn("BtnRedeem", input, "giftcode_redeem", {300, 70}, {0, -90}, Call(panel, &GiftCodePanel::OnClickRedeem));
  panel->redeemBtn = redeem->GetComponent<engine::Button>();
  // The field starts empty, so there is nothing to redeem yet. The pointer stored above gives the
  // controller access to the button for switching it on.
  panel->redeemBtn->interactable = false;
  CloseCross(input, {195, 185}, close);

  auto* waiting = StateView(machine, "WaitingState", size);
  Label(waiting, "giftcode_waiting", {400, 80}, {0, 0}, 30);
  CloseCross(waiting, {195, 185}, close);

  auto* fail = StateView(machine, "FailState", size);
  Label(fail, "giftcode_fail", {400, 70}, {0, 150}, 36);
  panel->failMessage = Label(fail, "", {400, 140}, {0, 20}, 26);
  // The gift-code controller also receives the fail view's object itself, which the sign-in panels
  // do not pass to theirs.
  panel->failState = fail;
  CloseCross(fail, {195, 185}, close);
}

}  // namespace

// The builders are local to this source file, so this is how they are reached from outside. A
// panel's template has to be registered before it can be created from the catalogue.
void ServicesPanels::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(LoginPanelController::kTemplate, BuildLoginPanel);
  catalogue.RegisterTemplate(LoginPanelController::kLogOutTemplate, BuildLogOutPanel);
  catalogue.RegisterTemplate(LoginPanelController::kDeleteAccountTemplate, BuildDeleteAccountPanel);
  catalogue.RegisterTemplate(GiftCodePanel::kTemplate, BuildGiftCodePanel);
}

/*
 * Switches the sign-in panel between its named views and turns its buttons into account actions.
 * The sign-in buttons only start the work in other controllers; results come back through the
 * static functions, which look up an open panel and change its view. A conflict is settled by
 * handing the player's choice to the cloud service. Claim, continue and log-out all end by loading
 * the "Reset" scene.
 */
#include "services/LoginPanelController.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "services/AccountTransactionController.h"
#include "services/AppleSignInController.h"
#include "services/FacebookController.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"

namespace {

// Uses no panel state, so it can still run after the panel is gone.
void LoadReset() {
  if (auto* scenes = TryInstance<SceneController>()) scenes->LoadScene("Reset", true, false);
}

}  // namespace

void LoginPanelController::Start() {
  if (!stateMachine) stateMachine = gameObject()->GetComponentInChildren<engine::StateMachine>(true);
}

void LoginPanelController::ChangeState(const std::string& name) {
  // Looked up here as well as in Start because a view can be requested before Start has run:
  // OpenOnConflict changes the state right after creating the panel.
  if (!stateMachine) stateMachine = gameObject()->GetComponentInChildren<engine::StateMachine>(true);
  if (auto* sm = stateMachine.Get()) {
    if (!sm->ChangeState(name)) engine::Log::Warning("sign-in panel: no state " + name);
  }
}

const std::string& LoginPanelController::CurrentState() const {
  // The function returns a reference, so the empty result needs storage that outlives the call.
  static const std::string none;
  auto* sm = stateMachine.Get();
  return sm ? sm->CurrentStateName() : none;
}

void LoginPanelController::OnClickFacebookLogin() {
  // Set before the login call, so that a result reported during the call is not covered by the
  // processing view.
  ChangeState("ProcessingState");
  FacebookController::LoginWithFaceBook();
}

void LoginPanelController::OnClickLoginApple() {
  ChangeState("ProcessingState");
  if (auto* apple = GetWorld().FindObjectOfType<AppleSignInController>())
    apple->PerformLoginWithAppleIdAndFirebase();
  else
    ShowFailReason("Sign in with Apple is not available on this device");
}

void LoginPanelController::OnClickLoginGoogle() { FirebaseServiceController::LoginGoogle(); }

void LoginPanelController::OnBtnDeleteAccountClick() { FirebaseServiceController::DeleteAccount(); }

void LoginPanelController::OnClickDeleteAccountPanel() {
  // Closing only schedules the destruction, so the object and its world can still be used on the
  // next line.
  OnClickClose();
  if (GetWorld().GetCatalogue().HasTemplate(kDeleteAccountTemplate)) GetWorld().Instantiate(kDeleteAccountTemplate);
}

void LoginPanelController::ShowFailReason(const std::string& message) {
  ChangeState("FailState");
  if (auto* t = failMessage.Get()) t->text = message;
}

void LoginPanelController::ShowNewAccountState() { ChangeState("NewAccountState"); }

void LoginPanelController::ShowWelcomeBackState() {
  ChangeState("WelcomeBackState");
  if (auto* ads = TryInstance<AdsController>()) ads->CheckLoadAds();
}

void LoginPanelController::ShowConflictState() { ChangeState("ConflictState"); }

void LoginPanelController::PlayDisappear() {
  // The animation belongs to the current view, not the panel; a view without an animator just
  // skips it.
  auto* sm = stateMachine.Get();
  auto* state = sm ? sm->CurrentState() : nullptr;
  if (auto* a = state ? state->GetComponent<engine::Animator>() : nullptr) a->Play("Disappear");
}

void LoginPanelController::OnClickClaim() {
  // Claim and continue share this flag, and nothing here sets it back, so a double tap or a tap on
  // both buttons acts once.
  if (!canInteract) return;
  canInteract = false;
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData) {
    // Paid once per player: the mark travels with the save (and its cloud copy).
    if (!dc->IsDoneTracking(kRewardMark)) {
      dc->SetGem(dc->Gem() + kLinkReward);
      FirebaseServiceController::LogEarn("gem", kLinkReward, "gem_earn_login");
      if (auto* top = TryInstance<TopBarController>()) top->SpawnEarnRubyEffect(gameObject()->WorldPosition(), kLinkReward);
      // The mark is set before the save below, so the 30 gems and the mark are stored together. A
      // player who already has the mark gets no gems but still goes through the save and the
      // reset.
      dc->AddDoneTracking(kRewardMark);
    }
    dc->SaveData(false);
  }
  PlayDisappear();
  // The delay leaves the disappear animation time to play before the scene is replaced.
  Invoke(LoadReset, 0.75f, true);
}

void LoginPanelController::OnClickContinue() {
  if (!canInteract) return;
  canInteract = false;
  PlayDisappear();
  Invoke(LoadReset, 0.5f, true);
}

void LoginPanelController::OnClickLogOut() {
  AccountTransactionController::LogOut();
  // The loader ignores this second request while the first load runs.
  GetWorld().DelayCall(0.05, LoadReset, true);
}

void LoginPanelController::OnClickKeepLocal() {
  // The result is not needed: only the choice of the cloud copy can be refused.
  FirebaseServiceController::ResolveConflict(true);
  ShowWelcomeBackState();
}

void LoginPanelController::OnClickKeepCloud() {
  // A refusal has changed nothing, so the panel shows the reason instead of greeting the player.
  if (FirebaseServiceController::ResolveConflict(false))
    ShowWelcomeBackState();
  else
    ShowFailReason(FirebaseServiceController::kCloudLacksPurchases);
}

void LoginPanelController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  auto* sm = stateMachine.Get();
  auto* state = sm ? sm->CurrentState() : nullptr;
  // The same lookup as PlayDisappear, repeated because the lifetime depends on it: 0.5 s when an
  // animation plays, 0.1 s otherwise.
  if (auto* a = state ? state->GetComponent<engine::Animator>() : nullptr) {
    a->Play("Disappear");
    GetWorld().Destroy(gameObject(), 0.5f);
  } else {
    GetWorld().Destroy(gameObject(), 0.1f);
  }
}

LoginPanelController* LoginPanelController::Find() {
  // Results can arrive when no world exists, so this is tested before the search.
  if (!engine::World::HasCurrent()) return nullptr;
  // A closing panel stays in the world for up to 0.5 s. It is passed over so that a result is not
  // shown on a view that is about to vanish.
  for (auto* p : engine::World::Current().FindObjectsOfType<LoginPanelController>(false))
    if (!p->IsDestroying() && !p->closing_) return p;
  return nullptr;
}

void LoginPanelController::ShowFailReasonIfOpen(const std::string& message) {
  if (auto* p = Find()) p->ShowFailReason(message);
}

void LoginPanelController::ShowSyncResult(bool isFirstTimeLoggedIn) {
  auto* p = Find();
  if (!p) return;
  if (isFirstTimeLoggedIn)
    p->ShowNewAccountState();
  else
    p->ShowWelcomeBackState();
}

void LoginPanelController::ShowConflictIfOpen() {
  if (auto* p = Find()) p->ShowConflictState();
}

void LoginPanelController::OpenOnConflict() {
  if (!engine::World::HasCurrent()) return;
  auto& world = engine::World::Current();
  auto* p = Find();
  // An open panel is reused, so a conflict does not stack a second one on top. The component is
  // searched for in the children because it need not sit on the template's root.
  if (!p && world.GetCatalogue().HasTemplate(kTemplate)) {
    if (auto* go = world.Instantiate(kTemplate)) p = go->GetComponentInChildren<LoginPanelController>(true);
  }
  if (p) p->ShowConflictState();
}

void ActiveBtnLoginApple::Start() { gameObject()->SetActive(false); }

/*
 * Small components for tutorial objects that act on enable or click: they report funnel steps,
 * hide dialogs, skip to another step or destroy an object later. They share no state with one
 * another.
 */
#include "shell/tutorial/TutorialParts.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/StateMachine.h"
#include "foundation/MessageManager.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/tutorial/TutorialStates.h"

void TrackingFunnel::OnEnable() { OnClick(); }

void TrackingFunnel::OnClick() {
  // An empty key returns before the flag is set, so a key filled in later can still be reported by
  // a click.
  if (isTracking || key.empty()) return;
  isTracking = true;
  APIController::TrackingFunnel(priority, key);
}

void HideTutorialDialog::OnEnable() {
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::TutorialDialog, dialogId));
  if (!funnelKey.empty()) APIController::TrackingFunnel(funnelPriority, funnelKey);
}

void BtnSkipController::OnBtnSkipClick() {
  engine::StateMachine* machine = StateMachine.Get();
  if (!machine) return;
  const int count = static_cast<int>(machine->States().size());
  if (goToStateIndex >= 0 && goToStateIndex < count) {
    // The skipped step leaves no pause behind; the step entered applies its own rule.
    GetWorld().SetTimeScale(1);
    if (auto* root = TutorialRoot::Of(machine->gameObject())) root->ReleaseAnyPause();
  }
  machine->ChangeState(goToStateIndex);
  FirebaseServiceController::LogSkipStory(TextSkip);
}

void DelayDestroy::OnEnable() { StartRoutine(Run()); }

engine::Routine DelayDestroy::Run() {
  // Real time, so a paused game does not hold it back. Dividing by 1000.0 keeps fractions: 1500
  // waits 1.5 seconds.
  co_await engine::WaitForSecondsRealtime(DelayMilisec / 1000.0);
  if (auto* go = Go.Get()) GetWorld().Destroy(go);
}

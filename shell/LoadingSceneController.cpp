/*
 * Plays the loading curtain and leads on from the scene "Reset". FadeIn and FadeOut return a
 * length in seconds, while FadeInOut runs the full cycle and reports its end on the message bus.
 * AutoLoadScene waits for that message once, then reloads the decoration data and asks
 * SceneController for its configured scene.
 */
#include "shell/LoadingSceneController.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DecorationDataController.h"
#include "shell/SceneController.h"

float LoadingSceneController::FadeIn() {
  if (auto* anim = loadingAnimation.Get()) anim->SetAnimation(0, "close", false);
  // Returned even when no animation is linked, so the timing stays the same.
  return 0.4f;
}

float LoadingSceneController::FadeOut() {
  if (auto* anim = loadingAnimation.Get()) {
    auto entry = anim->SetAnimation(0, "open", false);
    if (entry) entry->timeScale = 2;
  }
  return 0.4f;
}

void LoadingSceneController::FadeInOut() {
  // The object has to be on first, because routines do not run while it is off.
  gameObject()->SetActive(true);
  StartRoutine(FadeInOutRoutine());
}

engine::Routine LoadingSceneController::FadeInOutRoutine() {
  if (auto* anim = loadingAnimation.Get()) {
    anim->SetAnimation(0, "close", false);
    anim->AddAnimation(0, "open", false, 2);
  }
  co_await engine::WaitForSecondsRealtime(2.8);
  // Sent before the object is switched off, which would stop this routine.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
  gameObject()->SetActive(false);
}

void AutoLoadScene::Start() {
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
  subscribed_ = true;
}

void AutoLoadScene::OnDestroy() {
  // The flag is already false when Handle has unsubscribed, so the removal is not repeated.
  if (subscribed_) MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  subscribed_ = false;
}

void AutoLoadScene::Handle(const Message& message) {
  if (message.type != PimMessageType::OnLoadingCompleted) return;
  // Only the first completion is the one that ends the move into "Reset".
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  subscribed_ = false;
  StartRoutine(MoveOn());
}

engine::Routine AutoLoadScene::MoveOn() {
  co_await engine::WaitForSecondsRealtime(0.1);
  // The reload comes before the scene change so that the next scene finds the fresh data; without
  // a controller it is skipped.
  if (auto* deco = TryInstance<DecorationDataController>()) deco->LoadData();
  co_await engine::WaitForSecondsRealtime(0.01);
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene(sceneName, isCurrentAddressable, isNextAddressable);
}

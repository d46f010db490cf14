/*
 * Plays the opening animation on start, and on the first No press plays the closing one and
 * destroys the popup 0.4 seconds later.
 */
#include "devtools/ClearAllDataController.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"

void ClearAllDataController::Start() {
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Appear");
}

void ClearAllDataController::OnClickNo() {
  if (closing_) return;
  closing_ = true;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.4);
}

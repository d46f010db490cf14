/*
 * Forwards calls to the animator in skeletonAnimator; while that reference is empty they do
 * nothing, except that SetFlip still records isFlip.
 */
#include "progression/SkeletonAnimatorController.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"

void SkeletonAnimatorController::SetSortingOrder(int sortingOrder) {
  // The order goes to the SpriteRenderer on the animator's own object; without one nothing
  // changes.
  if (auto* a = skeletonAnimator.Get())
    if (auto* r = a->gameObject()->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = sortingOrder;
}

void SkeletonAnimatorController::SetFlip(bool flip) {
  isFlip = flip;
  // Mirroring overwrites the whole scale: an object scaled to 2 ends at -1 or 1 in x.
  if (auto* a = skeletonAnimator.Get()) a->gameObject()->localScale = {flip ? -1.f : 1.f, 1, 1};
}

void SkeletonAnimatorController::PlayAnimation(const std::string& anim) {
  if (auto* a = skeletonAnimator.Get()) a->Play(anim);
}

void SkeletonAnimatorController::SetTrigger(const std::string& triggerName) {
  if (auto* a = skeletonAnimator.Get()) a->SetTrigger(triggerName);
}

void SkeletonAnimatorController::ResetTrigger() {
  if (auto* a = skeletonAnimator.Get())
    for (const auto& name : a->TriggerNames()) a->ResetTrigger(name);
}

void SkeletonAnimatorController::SetFloat(const std::string& name, float value) {
  if (auto* a = skeletonAnimator.Get()) a->SetFloat(name, value);
}

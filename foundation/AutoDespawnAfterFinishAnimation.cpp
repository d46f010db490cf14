/*
 * Caches an animator in Awake, then on enable runs a coroutine that plays the state, waits and
 * returns the object to SmartPool.
 */
#include "foundation/AutoDespawnAfterFinishAnimation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "foundation/SmartPool.h"

void AutoDespawnAfterFinishAnimation::Awake() { Animator = gameObject()->GetComponentInChildren<engine::Animator>(true); }

void AutoDespawnAfterFinishAnimation::OnEnable() {
  if (PlayOnAwake) StartRoutine(Run());
}

engine::Routine AutoDespawnAfterFinishAnimation::Run() {
  if (auto* animator = Animator.Get()) {
    animator->Play(animationName);
    // Read after Play, because the length is taken from the animator's current state.
    if (delay == 0) delay = animator->GetCurrentAnimatorStateInfo().length;
  } else {
    engine::Log::Warning("AutoDespawnAfterFinishAnimation on '" + gameObject()->name + "': no animator");
  }
  // Reached without an animator too, so the object still returns to the pool.
  co_await engine::WaitForSeconds(delay);
  SmartPool::ReturnToPool(gameObject());
}

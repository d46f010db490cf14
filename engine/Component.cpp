/*
 * Keeps a component's enabled flag in step with its registration in the world, and forwards its
 * routines there. Routines belong to the component, so disabling it ends them.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

// Undoes only what was set up: a slot means registered, a type list means indexed.
Component::~Component() {
  if (slot_ >= 0 && world_) world_->Unregister(this);
  if (typeList_ && world_) world_->UnindexComponent(this);
}

World& Component::GetWorld() const { return *world_; }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !IsDestroying();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (world_) world_->TouchTree();
  if (!gameObject_ || !gameObject_->ActiveInHierarchy()) return;
  if (enabled && !live_ && !IsDestroying()) {
    // Awake runs at most once; later enables go straight to OnEnable.
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    live_ = true;
    world_->Register(this);
    OnEnable();
  } else if (!enabled && live_) {
    // Cleared before OnDisable runs, so a nested disable finds nothing left to undo.
    live_ = false;
    world_->Unregister(this);
    world_->StopRoutinesOf(this);
    OnDisable();
  }
}

int Component::StartRoutine(Routine routine) { return world_->StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(int id) { world_->StopRoutine(id); }
void Component::StopAllRoutines() { world_->StopRoutinesOf(this); }

namespace {
// The callback is taken by value, so the coroutine frame keeps it alive through the wait.
Routine InvokeAfter(std::function<void()> fn, float delay, bool unscaled) {
  if (unscaled)
    co_await WaitForSecondsRealtime(delay);
  else
    co_await WaitForSeconds(delay);
  fn();
}
}  // namespace

int Component::Invoke(std::function<void()> fn, float delay, bool unscaled) {
  return StartRoutine(InvokeAfter(std::move(fn), delay, unscaled));
}

}  // namespace engine

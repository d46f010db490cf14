/*
 * Starts a coroutine on enable that waits, then hands the object to SmartPool.
 */
#include "foundation/AutoDeActiveAfterDelay.h"

#include "foundation/SmartPool.h"

void AutoDeActiveAfterDelay::OnEnable() { StartRoutine(Run()); }

engine::Routine AutoDeActiveAfterDelay::Run() {
  co_await engine::WaitForSeconds(delay);
  SmartPool::ReturnToPool(gameObject());
}

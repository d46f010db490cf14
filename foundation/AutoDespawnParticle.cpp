/*
 * Looks up the particle system at start and polls it each frame; without one, the object is never
 * returned to SmartPool.
 */
#include "foundation/AutoDespawnParticle.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "foundation/SmartPool.h"

void AutoDespawnParticle::Start() { ps = gameObject()->GetComponent<engine::ParticleSystem>(); }

void AutoDespawnParticle::Update() {
  auto* p = ps.Get();
  if (!p || p->IsAlive()) return;
  engine::GameObject* go = gameObject();
  SmartPool::ReturnToPool(isGotParrent && go->Parent() ? go->Parent() : go);
}

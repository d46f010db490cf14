/*
 * Finds the particle system on its own object at start and polls it each frame; without one,
 * nothing is deactivated.
 */
#include "foundation/AutoDeactiveParticle.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"

void AutoDeactiveParticle::Start() { ps = gameObject()->GetComponent<engine::ParticleSystem>(); }

void AutoDeactiveParticle::Update() {
  auto* p = ps.Get();
  if (!p || p->IsAlive()) return;
  engine::GameObject* go = gameObject();
  (isGotParrent && go->Parent() ? go->Parent() : go)->SetActive(false);
}

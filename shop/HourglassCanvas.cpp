/*
 * Plays the popup's closing animation once and destroys its object half a second later, ignoring
 * repeated calls.
 */
#include "shop/HourglassCanvas.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"

void HourglassCanvas::OnHide() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}

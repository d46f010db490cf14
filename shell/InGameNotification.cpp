/*
 * Shows a banner and times its hiding. A single timer handle serves both waits, first until hiding
 * begins and then until the object is switched off.
 */
#include "shell/InGameNotification.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"

void InGameNotification::OnShow(const std::string& text) {
  gameObject()->SetActive(true);
  isClosing = false;
  if (auto* a = ani.Get()) a->Play("NotiOn");
  if (auto* t = txtNotification.Get()) t->text = text;
  // Without this, an earlier timer could hide the new text too soon or switch the object off.
  if (pending_) StopRoutine(pending_);
  pending_ = Invoke([this] { OnHide(); }, 2.5f);
}

void InGameNotification::OnHide() {
  if (isClosing) return;
  if (pending_) StopRoutine(pending_);
  isClosing = true;
  if (auto* a = ani.Get()) a->Play("NotiOff");
  pending_ = Invoke([this] { Disable(); }, 0.3f);
}

void InGameNotification::Disable() {
  // Cleared so that the next OnShow does not try to stop a finished timer.
  pending_ = 0;
  gameObject()->SetActive(false);
}

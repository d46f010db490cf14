#include "shell/InternetPanelController.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"

// The desktop has no network-settings screen to start: the button closes the popup.
void InternetPanelController::OnClickOpenWifi() { OnClose(); }

void InternetPanelController::OnClose() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
}

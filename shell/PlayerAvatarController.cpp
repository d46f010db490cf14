/*
 * Draws the player's avatar into an image at start and again on each profile-update message
 * received while subscribed. The subscription made at start ends when the component is disabled. A
 * click on the button clones the profile panel if the catalogue has its template.
 */
#include "shell/PlayerAvatarController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"

void PlayerAvatarController::Start() {
  SetAvatar();
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnUpdatePlayerProfile, this);
  subscribed_ = true;
}

void PlayerAvatarController::OnDisable() {
  // Disabling before Start has run, or a second time, finds no subscription to remove.
  if (!subscribed_) return;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnUpdatePlayerProfile, this);
  subscribed_ = false;
}

void PlayerAvatarController::Handle(const Message& message) {
  if (message.type == PimMessageType::OnUpdatePlayerProfile) SetAvatar();
}

void PlayerAvatarController::SetAvatar() {
  auto* api = TryInstance<APIController>();
  if (auto* img = imgPlayer.Get(); img && api) img->sprite = api->GetPlayerAvatar();
}

void PlayerAvatarController::OnOpenProfilePanel() {
  if (GetWorld().GetCatalogue().HasTemplate(pfProfilePanel))
    GetWorld().Instantiate(pfProfilePanel);
  else
    engine::Log::Info("PlayerAvatarController.OnOpenProfilePanel: no profile panel template yet");
}

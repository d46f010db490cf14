/*
 * Shows the saved avatar choice and name when the popup opens, then lets avatar clicks change the
 * choice in the data controller at once. A typed name waits in the input field until UpdateProfile
 * reads it. Closing runs one routine that calls UpdateProfile, plays the exit animation and then
 * destroys the object.
 */
#include "shell/PlayerProfilePanelController.h"

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// Marker i is shown when its index, written as text, equals the id: "2" shows goSelecteds[2] and
// hides the rest. An id that matches no index, such as an empty one, hides them all.
void PlayerProfilePanelController::MarkBuiltIn(const std::string& id) {
  for (size_t i = 0; i < goSelecteds.size(); ++i) Show(goSelecteds[i].Get(), std::to_string(i) == id);
}

void PlayerProfilePanelController::Start() {
  auto* api = TryInstance<APIController>();
  auto* dc = TryInstance<DataController>();
  if (auto* img = avatar.Get(); img && api) img->sprite = api->GetPlayerAvatar();
  if (auto* img = avatarBtn.Get(); img && api && api->IsLoadedFBAvatar()) img->sprite = api->FBAvatar();
  // The social marker belongs to the player's own linked social account only.
  bool social = dc && dc->UseFBAvatar() && AccountTransactionController::IsLoggedInFB();
  Show(goFBSelected.Get(), social);
  if (!social && dc) MarkBuiltIn(dc->PlayerAvatar());
  // The saved name goes into the placeholder and not into the field's text, because UpdateProfile
  // takes any non-empty text as a newly typed name.
  if (auto* field = ipfName.Get(); field && dc && !dc->PlayerName().empty())
    if (auto* hint = dynamic_cast<engine::Text*>(field->placeholder.Get())) {
      // The saved name is no localised text: a language change must not replace it.
      if (auto* lt = hint->gameObject()->GetComponent<engine::LocalizedText>()) lt->key.clear();
      hint->text = dc->PlayerName();
    }
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Appear");
}

void PlayerProfilePanelController::OnClickFacebookBtn() {
  auto* dc = TryInstance<DataController>();
  auto* api = TryInstance<APIController>();
  // Without a sign-in the click only offers the sign-in panel and the stored choice stays as it
  // was.
  if (!AccountTransactionController::IsLoggedIn()) {
    if (GetWorld().GetCatalogue().HasTemplate(loginPanelTemplate))
      GetWorld().Instantiate(loginPanelTemplate);
    else
      engine::Log::Info("PlayerProfilePanelController: the sign-in panel is not built yet");
    return;
  }
  if (!AccountTransactionController::IsLoggedInFB()) {
    // Signed in with another account: there is no social picture of the player's own to pick.
    if (auto* img = avatar.Get(); img && api) img->sprite = api->GetPlayerAvatar();
    return;
  }
  if (dc) dc->UseFBAvatar(true);
  if (auto* img = avatar.Get(); img && api) img->sprite = api->FBAvatar();
  Show(goFBSelected.Get(), true);
  for (auto& m : goSelecteds) Show(m.Get(), false);
}

void PlayerProfilePanelController::OnClickAvatarBtn(int id) {
  auto* dc = TryInstance<DataController>();
  if (dc) {
    // Both values are needed: Start checks the social flag first and reads the avatar id only when
    // the social picture is not in use.
    dc->UseFBAvatar(false);
    dc->PlayerAvatar(std::to_string(id));
  }
  Show(goFBSelected.Get(), false);
  MarkBuiltIn(std::to_string(id));
  if (auto* api = TryInstance<APIController>())
    if (auto* img = avatar.Get()) img->sprite = api->GetAvatar(std::to_string(id));
}

void PlayerProfilePanelController::UpdateProfile() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  // An empty field keeps the name already stored.
  if (auto* field = ipfName.Get(); field && !field->text().empty()) dc->PlayerName(field->text());
  dc->SaveData(false);
  if (!dc->PlayerName().empty()) {
    UpdateProfileRequest rq;  // name and social id only
    rq.name = dc->PlayerName();
    rq.facebookId = dc->FacebookID();
    APIController::UpdateProfile(rq);
  }
  // Sent after the new values are stored, since PlayerAvatarController fetches the avatar again on
  // this message.
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnUpdatePlayerProfile));
}

void PlayerProfilePanelController::OnClickClose() {
  // The flag is not reset, so more clicks during the exit animation cannot save and send the
  // profile twice.
  if (closing_) return;
  closing_ = true;
  StartRoutine(Close());
}

engine::Routine PlayerProfilePanelController::Close() {
  UpdateProfile();
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  // Destroying the object at once would cut off the exit animation.
  co_await engine::WaitForSeconds(0.2);
  GetWorld().Destroy(gameObject());
}

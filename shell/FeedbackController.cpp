/*
 * Creates the feedback popup when its template exists, plays its sound at the start and closes it
 * with an animation. Sending opens the mail link and then closes the popup through the same path
 * as the close button.
 */
#include "shell/FeedbackController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "foundation/AudioController.h"
#include "platform/UrlOpener.h"
#include "shell/ContactMail.h"

engine::GameObject* FeedbackController::Spawn(engine::World& world, const std::string& address,
                                              engine::GameObject* parent) {
  // Callers have to expect null here, as an address missing from the catalogue is only logged.
  if (!world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Info("FeedbackController: the feedback panel is not built yet");
    return nullptr;
  }
  return world.Instantiate(address, parent);
}

void FeedbackController::Start() {
  if (auto* audio = AudioController::Instance()) audio->PlaySfx(popUpClip);
}

void FeedbackController::OnClickSendEmail() {
  // "###" joins the facts; encoded, it stays inside the subject instead of starting a fragment.
  platform::UrlOpener::OpenURL(ContactMail::Link("###"));
  OnClickClose();
}

void FeedbackController::OnClickClose() {
  if (closing_) return;
  // Set at once, so another close during the half second left for "Disappear" does nothing.
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
}

/*
 * Runs the rating popup from spawn to close. A star click records the count and decides which of
 * two buttons is shown. The button handlers store a rating, open the store link or spawn the
 * feedback popup as needed, and they all leave through OnHide, which acts once and may start a
 * starter pack offer.
 */
#include "shell/RateUsController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "platform/UrlOpener.h"
#include "shell/ContactMail.h"
#include "shell/FeedbackController.h"
#include "shell/TopBarController.h"
#include "shop/StarterPackIcon.h"

engine::GameObject* RateUsController::Spawn(engine::World& world, const std::string& address,
                                            engine::GameObject* parent, bool forceSpawn) {
  // With nothing stored the preference reads 0, so a player who has not rated yet passes this
  // test.
  if (engine::Prefs::GetInt(kPref, 0) >= 5 && !forceSpawn) return nullptr;
  if (!world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Info("RateUsController: the rating panel is not built yet");
    return nullptr;
  }
  return world.Instantiate(address, parent);
}

void RateUsController::Start() {
  if (auto* s = star.Get()) s->Play("StarFlash");
  if (auto* audio = AudioController::Instance()) audio->PlaySfx(popUpClip);
  currentStar = 0;
  OnShow(::PanelType::RateUsController);
}

void RateUsController::OnClickStar(int starCount) {
  currentStar = starCount;
  // Star i is lit while i is below the count: 3 gives stars 0, 1 and 2 the "star_on" material and
  // the others "star_off".
  for (size_t i = 0; i < stars.size(); ++i)
    if (auto* img = stars[i].Get()) img->material = imageMats[static_cast<int>(i) < currentStar ? 1 : 0];
  if (auto* go = goBtn.Get()) go->SetActive(starCount == 5);
  if (auto* go = feedBackBtn.Get()) go->SetActive(starCount < 5);
  if (auto* s = star.Get()) s->Play("StarIdle");
}

void RateUsController::OnClick5Stars() {
  engine::Prefs::SetInt(kPref, 5);
  platform::UrlOpener::OpenURL(ContactMail::StoreLink());
  OnHide();
}

void RateUsController::OnClickContinue() {
  engine::Prefs::SetInt(kPref, currentStar);
  if (currentStar < 5)
    SpawnFeedback();
  else
    platform::UrlOpener::OpenURL(ContactMail::StoreLink());
  OnHide();
}

void RateUsController::OnClick4Stars() {
  // No rating is stored on this path, so the value Spawn tests stays as it was.
  SpawnFeedback();
  OnHide();
}

void RateUsController::OnClickClose() { OnHide(); }

void RateUsController::SpawnFeedback() {
  FeedbackController::Spawn(GetWorld(), feedBackPanelTemplate, gameObject()->Parent());
}

void RateUsController::OnHide() {
  if (closing_) return;
  closing_ = true;
  BasePanel::OnHide();
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5f);
  auto* dc = TryInstance<DataController>();
  if (dc && dc->Level() == 4) StartRoutine(OfferPackAtLevel4());
}

engine::Routine RateUsController::OfferPackAtLevel4() {
  // OnHide destroys this object after 0.5 seconds, so the routine resumes 0.05 seconds before
  // that, while its owner still exists.
  co_await engine::WaitForSeconds(0.45);
  auto* dc = TryInstance<DataController>();
  // Looked up again because the controller or the level may have changed during the wait.
  if (!dc || dc->Level() != 4) co_return;
  auto* pack = TryInstance<StarterPackIcon>();
  if (!pack) co_return;
  if (auto* top = TryInstance<TopBarController>())
    if (auto* icon = top->goStarterPackIcon.Get(); icon && pack->IsPackActive()) icon->SetActive(true);
  // The click happens whether or not the top bar icon was switched on.
  pack->OnClick(nullptr);
}

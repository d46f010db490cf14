/*
 * Asks for consent once and stores the answer in the preferences. Agree and deny share Answer, and
 * the static queries combine the stored value with the device's UTC offset.
 */
#include "ads/GDPRPopup.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "platform/UrlOpener.h"

namespace {

bool OffsetInConsentZone() {
  const int64_t offset = engine::Wall::LocalOffset();
  // Offsets are in seconds and both ends count: UTC+3, or 10800, is inside.
  return offset >= 0 && offset <= 3 * 3600;
}

}  // namespace

void GDPRPopup::Awake() {
  if (privacy.empty()) privacy = engine::Settings::GetString("privacy_policy_url");
}

void GDPRPopup::Start() {
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Appear");
}

void GDPRPopup::OnClickPrivacy() {
  if (!privacy.empty()) platform::UrlOpener::OpenURL(privacy);
}

void GDPRPopup::OnClickAgree() { Answer(1); }
void GDPRPopup::OnClickDeny() { Answer(0); }

void GDPRPopup::Answer(int value) {
  // Keeps the first answer if another button is pressed during the closing animation.
  if (answered_) return;
  answered_ = true;
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Disappear");
  engine::Prefs::SetInt(GDPR, value);
  GetWorld().Destroy(gameObject(), 0.5);
}

bool GDPRPopup::CanDisplayGDPRPopup() { return engine::Prefs::GetInt(GDPR, -1) == -1 && OffsetInConsentZone(); }

// Outside the zone the stored answer has no effect: a denial gives false at UTC+1 but true at
// UTC-5.
bool GDPRPopup::IsUserAllowAdsConsent() { return engine::Prefs::GetInt(GDPR, -1) == 1 || !OffsetInConsentZone(); }

/*
 * Keeps the bottom regions clear of the ad banner and announces on the message bus when the mode
 * turns on or off. Enabling first places the regions for the current banner state, then subscribes
 * to later changes. The subscribed_ flag pairs each subscription with one removal, whether
 * disabling or destruction gets there first.
 */
#include "progression/MenuDecorationState.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/MainMenuState.h"

void MenuDecorationState::OnEnable() {
  auto* ads = TryInstance<AdsController>();
  OnBannerAdsStateChange(ads && ads->IsBannerShowwed());
  auto* bus = MessageManager::Instance();
  if (!subscribed_) {
    bus->AddSubcriber(PimMessageType::OnBannerStateChange, this);
    subscribed_ = true;
  }
  bus->SendMessage(Message(PimMessageType::OnDecorationStateEnable));
}

void MenuDecorationState::OnDisable() {
  if (subscribed_) {
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBannerStateChange, this);
    subscribed_ = false;
  }
  // During world teardown the subscription is still removed, but no announcement goes out to
  // listeners that may be going away too.
  if (GetWorld().TearingDown()) return;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDecorationStateDisable));
}

void MenuDecorationState::OnDestroy() {
  if (!subscribed_) return;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBannerStateChange, this);
  subscribed_ = false;
}

void MenuDecorationState::Handle(const Message& message) {
  // A message without a bool counts as no banner.
  if (message.type == PimMessageType::OnBannerStateChange) OnBannerAdsStateChange(message.TryGet<bool>(0).value_or(false));
}

void MenuDecorationState::OnClickMenuBtn() {
  gameObject()->SetActive(false);  // off before the main state comes on
  ChangeState(MainMenuState::kName);
  DailyMissionsController::CheckNotification();
}

void MenuDecorationState::OnBannerAdsStateChange(bool bannerState) {
  // The heights are absolute, not offsets, so repeated messages do not add up.
  for (auto& r : bottomRegions)
    if (auto* go = r.Get())
      if (auto* rt = go->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({rt->anchoredPosition().x, bannerState ? 265.f : 165.f});
}

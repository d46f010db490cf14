/*
 * Takes one pack from the press of its store button to the reward popup. OnEnable connects the
 * store button's click, completion and failure events to this controller. A completed purchase
 * goes to IAPPurchaseFlow::Grant, and the result decides between showing the reward, deferring the
 * purchase and reporting a failure. PackItemController adds one chosen item to the grant through
 * Extras.
 */
#include "shop/PackController.h"

#include <cmath>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "platform/StorePurchaseButton.h"
#include "progression/MainMenuState.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shop/BuyEnergyController.h"
#include "shop/IAPPurchaseFlow.h"
#include "shop/IAPSilentProcesser.h"
#include "shop/IAPTransactionStatus.h"
#include "shop/Packs.h"
#include "shop/ShopPanelController.h"

// Runs at each enabling, so packId follows the button's current product while the listeners and
// the dice tag are added once. The button may be inactive; without one nothing is set up.
void PackController::OnEnable() {
  auto* button = gameObject()->GetComponentInChildren<platform::StorePurchaseButton>(true);
  if (!button) return;
  packId = button->productId;
  // Without this flag a second enabling would add the listeners again and one purchase would be
  // handled twice.
  if (!wired_) {
    wired_ = true;
    engine::Ref<PackController> self(this);
    button->onClick.AddListener([self] {
      if (auto* s = self.Get()) s->OnClickPurchase();
    });
    button->onPurchaseComplete.AddListener([self](const platform::StorePurchase& p) {
      if (auto* s = self.Get()) s->OnCompletePurchase(p);
    });
    button->onPurchaseFailed.AddListener([self](const std::string& id, int reason) {
      if (auto* s = self.Get()) s->OnPurchaseFailed(id, reason);
    });
  }
  auto* lc = TryInstance<LiveopsController>();
  if (lc && lc->IsInEvent1001 && !tagDice) {
    // The price is rounded up before multiplying: 4.99 becomes 5 and gives 125 dice. The amount is
    // kept for the grant even if the tag cannot be placed.
    diceAmount = static_cast<int>(std::ceil(IAPPackHelper::GetPackPrice(packId))) * 25;
    PlaceDiceTag(*button, lc->PfTagDice);
  }
}

void PackController::PlaceDiceTag(platform::StorePurchaseButton& button, const std::string& address) {
  engine::GameObject* tag = nullptr;
  // A missing template and a failed instantiation both end in the log line below; tagDice then
  // stays empty, so the next enabling tries again.
  if (GetWorld().GetCatalogue().HasTemplate(address)) tag = GetWorld().Instantiate(address, button.gameObject());
  if (!tag) {
    engine::Log::Error("pack " + packId + ": no dice tag template \"" + address + "\"");
    return;
  }
  tagDice = tag;
  if (auto* dice = tag->GetComponent<TagDiceController>()) {
    dice->Init(diceAmount);
    if (auto* label = tag->GetComponentInChildren<engine::Text>(true)) label->text = dice->text;
  }
  // At the button's top right corner, pulled in when the cell is hardly wider than the button.
  const auto* buttonRect = button.gameObject()->GetComponent<engine::RectTransform>();
  const auto* ownRect = gameObject()->GetComponent<engine::RectTransform>();
  const engine::Vec2 size = buttonRect ? buttonRect->Size() : engine::Vec2{};
  float x = size.x / 2;
  // A cell 500 wide around a 320-wide button leaves 180, so x drops from 160 to 130; with a
  // 600-wide cell it stays at 160.
  if (ownRect && ownRect->Size().x - size.x <= 200) x -= 30;
  tag->localPosition = {x, size.y / 2, 0};
}

void PackController::OnClickPurchase() {
  // No app-open ad on the way back from the store sheet.
  if (auto* ads = TryInstance<AdsController>()) ads->SetCanShowOpenAds();
  // The second argument tells the stages apart: -1 for the click, 8 after a grant, the failure
  // reason otherwise.
  APIController::TrackInApp(packId, -1);
  if (auto* status = TryInstance<IAPTransactionStatus>()) status->OpenTransactionOverlay();
}

void PackController::OnCompletePurchase(const platform::StorePurchase& product) {
  // Looked up by the product the store reports, not by packId. An unknown product is passed on
  // with an empty pack, and Grant decides what becomes of it.
  const Pack* pack = IAPPackHelper::GetPack(product.productId);
  OnRecieveItem(pack ? *pack : Pack{}, product);
}

// Works from the store purchase alone; the pack argument is ignored. Grant receives the extras and
// dice and fills the list for the popup.
void PackController::OnRecieveItem(const Pack& /*packData*/, const platform::StorePurchase& product) {
  Pack shown;
  auto result = IAPPurchaseFlow::Grant(product, Extras(), diceAmount, &shown);
  auto* status = TryInstance<IAPTransactionStatus>();
  switch (result) {
    case IAPPurchaseFlow::Result::NotLoaded:
      // Too early for a grant: the catcher takes it once the save has loaded.
      if (auto* silent = TryInstance<IAPSilentProcesser>()) silent->OnCompletePurchase(product);
      if (status) status->ShowStatus(true, &product, product.productId, 7);
      return;
    // Reported as a success, but with no reward popup, no tracking and no closing of the panel.
    case IAPPurchaseFlow::Result::Duplicate:
      if (status) status->ShowStatus(true, &product, product.productId, 7);
      return;
    case IAPPurchaseFlow::Result::UnknownProduct:
      OnPurchaseFailed(product.productId, static_cast<int>(platform::PurchaseFailureReason::ProductUnavailable));
      return;
    case IAPPurchaseFlow::Result::BadReceipt:
      OnPurchaseFailed(product.productId, static_cast<int>(platform::PurchaseFailureReason::SignatureInvalid));
      return;
    case IAPPurchaseFlow::Result::Granted:
    // A failed save takes the same path as a full grant, so the popup, status and tracking still
    // follow.
    case IAPPurchaseFlow::Result::SaveFailed:
      break;
  }
  RewardPanelController::Spawn(shown, true, rewardPanel);
  if (status) status->ShowStatus(true, &product, product.productId, 7);
  FirebaseServiceController::LogEventIAPOnTask(product.productId);
  APIController::TrackInApp(packId, 8);
  // Dividing by 25 gives back the rounded-up price: 125 dice are logged as 5.
  if (diceAmount > 0) APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::IAP, diceAmount / 25);
  // No follow-up offer after a purchase.
  for (auto* shop : GetWorld().FindObjectsOfType<ShopPanelController>()) shop->actionAfterClose = false;
  for (auto* energy : GetWorld().FindObjectsOfType<BuyEnergyController>()) energy->actionAfterClose = false;
  if (closePanelOnComplete) OnClickClose();
}

// Serves both the store's own failures and purchases that Grant turned down. An empty messagePanel
// suppresses the message, and products without a known pack are not tracked.
void PackController::OnPurchaseFailed(const std::string& productId, int reason) {
  if (!messagePanel.empty()) MessagePanel::Spawn("Purchase failed: " + platform::FailureReasonName(reason), messagePanel);
  if (IAPPackHelper::GetPack(productId)) APIController::TrackInApp(packId, reason);
  if (auto* status = TryInstance<IAPTransactionStatus>()) status->ShowStatus(false, nullptr, productId, reason);
}

void PackController::OnClickClose() {
  // The panel lives on for half a second while it disappears, so further presses in that time must
  // not start the closing again.
  if (closing_) return;
  closing_ = true;
  engine::GameObject* panel = panelRoot ? panelRoot.Get() : gameObject();
  if (auto* a = panel->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(panel, 0.5);
  auto* dc = TryInstance<DataController>();
  // The login panel is offered once, at the first close with game data loaded. Without data the
  // step stays undone and a later close can still offer it.
  if (!dc || !dc->GetGameData() || dc->IsDoneTutorial("ShowLoginPanel")) return;
  dc->AddDoneTutorial("ShowLoginPanel");
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->ShowLoginPanel();
}

// The id is kept even when there is no icon to fill, since Extras reads it at purchase time; set
// it before the player can buy.
void PackItemController::SetUpData(const std::string& itemId) {
  ItemID = itemId;
  if (auto* icon = iconItem.Get()) icon->sprite = engine::SpriteAtlas::Load("Icon_Item").GetSprite("icon_" + itemId);
}

// OnRecieveItem hands this to Grant: one piece of the chosen item, or nothing while no item is
// set.
std::vector<KeyValue> PackItemController::Extras() const {
  if (ItemID.empty()) return {};
  return {KeyValue(ItemID, "1")};
}

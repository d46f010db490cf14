#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/Store.h"
#include "shop/Pack.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
namespace platform {
class StorePurchaseButton;
}

// Sits beside a store purchase button (on a pack panel or a shop cell) and reacts to its tap,
// completion and failure; the grant goes through the purchase flow and its ledger.
class PackController : public engine::Component {
 public:
  std::string packId = "norvane.ostlery.coinpack1";
  bool buyOneADay = false;
  std::string rewardPanel = "RewardPanel";
  std::string messagePanel;  // message popup template; empty: no message
  int diceAmount = 0;
  engine::Ref<engine::GameObject> tagDice;
  bool closePanelOnComplete = false;  // a pack panel closes after its purchase
  engine::Ref<engine::GameObject> panelRoot;  // the panel to close (none: this object)

  void OnEnable() override;
  void OnClickPurchase();
  virtual void OnCompletePurchase(const platform::StorePurchase& product);
  void OnPurchaseFailed(const std::string& productId, int reason);
  // The grant of a completed purchase, then the popup, the overlay and the reports.
  void OnRecieveItem(const Pack& packData, const platform::StorePurchase& product);
  // Closes the pack panel (the panel is this component's object); once per game it then offers
  // the sign-in panel.
  void OnClickClose();

 protected:
  virtual std::vector<KeyValue> Extras() const { return {}; }
  void PlaceDiceTag(platform::StorePurchaseButton& button, const std::string& address);
  bool wired_ = false;
  bool closing_ = false;
};

// A pack button that grants one extra item with the pack.
class PackItemController : public PackController {
 public:
  std::string ItemID;
  engine::Ref<engine::Image> iconItem;
  void SetUpData(const std::string& itemId);

 protected:
  std::vector<KeyValue> Extras() const override;
};

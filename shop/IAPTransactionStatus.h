#pragma once
#include <string>

#include "engine/Object.h"
#include "foundation/Singleton.h"
#include "platform/Store.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The overlay shown while a store purchase runs: "Processing", hidden on success, "Failed" with
// the detail on failure (then it closes itself after 4 s of game time or on a double tap); a
// purchase that does not end within kProcessingTimeout shows "Pending" and closes the same way.
class IAPTransactionStatus : public Singleton<IAPTransactionStatus> {
 public:
  engine::Ref<engine::Text> transactionStatus, buyStatus;
  engine::Ref<engine::GameObject> panel;
  bool autoClose = false;
  float timeStamp = 0;
  float clickTimeStamp = -1;

  void Awake() override;
  void Update() override;
  void OpenTransactionOverlay();
  // product may be null (no detail line).
  void ShowStatus(bool isSuccess, const platform::StorePurchase* product, const std::string& productId, int reason);
  void SetAutoClose();
  bool IsShown() const;
  // "Processing" shows: a purchase was started and has not ended yet.
  bool processing = false;
  bool IsProcessing() const;
  // A purchase ended away from its button (the catcher granted it, or it failed outside the
  // shop): closes a "Processing" overlay as its button would.
  void OnPurchaseEnded(bool isSuccess, const std::string& productId, int reason);
  // Real seconds after which "Processing" gives way to a message.
  static constexpr double kProcessingTimeout = 30;

 private:
  double openedAt_ = 0;
  void Hide();
  void BuildOverlay();
};

// A small message popup (template "MessagePanel"); closing it arms the overlay's auto-close.
class MessagePanel : public engine::Component {
 public:
  static constexpr const char* kTemplate = "MessagePanel";
  engine::Ref<engine::Text> messageText;
  static MessagePanel* Spawn(const std::string& message, const std::string& address = kTemplate);
  void OnClickClose();

 private:
  bool closing_ = false;
};

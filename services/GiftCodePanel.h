#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shop/Pack.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class StateMachine;
class Text;
}  // namespace engine

// The gift-code panel: the player types a code, the backend redeems it and the gift is paid.
class GiftCodePanel : public engine::Component {
 public:
  static constexpr const char* kTemplate = "GiftCodePanel";
  std::string rewardPanel = "RewardPanel";
  engine::Ref<engine::GameObject> failState;
  engine::Ref<engine::Button> redeemBtn;
  engine::Ref<engine::Text> failMessage;
  engine::Ref<engine::StateMachine> stateMachine;
  engine::Ref<engine::InputField> inputField;
  float timeStamp = -1000;

  void Update() override;
  void OnClickRedeem();
  void OnClickClose();
  void OnRedeemSuccess(const Pack& pack);
  void OnRedeemFailed(const std::string& message);
  // A code may be sent when it has more than 3 characters.
  static bool CanRedeem(const std::string& code);
  // Largest coin or gem amount of one entry, and most item units of one gift.
  static constexpr int kMaxGiftCurrency = 1000000;
  static constexpr int kMaxGiftItems = 100;
  // Pays a gift into the save and saves with an upload, whether or not a panel is open. Amounts
  // are bounded (logged) and added with saturation. Returns what was paid, for the reward popup.
  static Pack GrantGift(const Pack& pack);

 private:
  bool closing_ = false;
};

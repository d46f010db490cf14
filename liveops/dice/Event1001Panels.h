#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Graphic.h"
#include "foundation/Message.h"

// Sells white dice for gems, a few times per zone.
class BuyDicePanelController : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* kTemplate = "BuyDicePanel";
  static constexpr int Cost = 120;
  static constexpr int Limited = 3;
  engine::Ref<engine::Text> txtGem, txtDice, txtRemain;
  std::vector<engine::Ref<engine::GameObject>> goBtnsBuy;  // 0 buy, 1 sold out

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message&) override { UpdateTextResource(); }
  void UpdateTextResource();
  void UpdateBuyBtn();
  // Returns whether dice were bought.
  bool OnClickBuy();
  void OnClickOpenShop(const std::string& focusRegion);
  void OnClickPlay();
  void OnClickClose();

 private:
  bool subscribed_ = false;
  bool closing_ = false;
};

// The chest's opening animation on the chest reward panel.
class Chest1001RewardAnimController : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> sgChest;
  void Start() override;

 private:
  engine::Routine Play();
};

// The end-of-zone panel: the zone's points and the energy they paid.
class Event1001EndPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Event1001EndPanel";
  engine::Ref<engine::Text> txtPoint, txtEnergy;
  std::function<void()> callBack;
  static Event1001EndPanelController* Spawn(int point, std::function<void()> callBack);
  void Init(int point, std::function<void()> callBack);
  void OnClickClose();

 private:
  bool closing_ = false;
};

// The buttons of the first-visit overlay.
class Event1001Tutorial : public engine::Component {
 public:
  void OnClickRoll();
  void OnClickShopBtn();
  // The tutorial's gift of 20 white dice: once per zone, saved at once. Returns whether given.
  bool OnFreeDice();
};

// A tutorial step that waits for the roll under way to end.
class Event1001WaitRollTutorial : public engine::State {
 public:
  void OnEnable() override;

 private:
  engine::Routine Wait();
};

// Puts the hub tutorial's highlights on the hub's dice-board button.
class Event1001BtnTutorial : public engine::Component {
 public:
  static constexpr const char* kTemplate = "TutBtnEvent1001";
  std::vector<engine::Ref<engine::GameObject>> tfFocus;
  // Where the hub's dice-board button is (set by the hub while it exists).
  static inline std::function<engine::GameObject*()> HubButton;
  void Start() override;
  void OnClickEvent1001Btn();

 private:
  engine::Routine Place();
};

namespace Event1001Panels {
void Register(engine::Catalogue& catalogue);
}

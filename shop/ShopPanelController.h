#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class Text;
class ScrollRect;
}  // namespace engine

// The shop: gems (tab 0, "GemsShop"), coins (tab 1, "CoinShop"), items (tab 2, "ItemsShop"),
// the player's counters, the time to local midnight and the unlimited-energy time. Closing it
// may offer the relax corner unless something was bought or claimed meanwhile.
class ShopPanelController : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* kTemplate = "ShopPanel";

  std::vector<engine::Ref<engine::GameObject>> shopElements;  // tab contents by index
  engine::Ref<engine::GameObject> tab1On, tab1Off, tab2On, tab2Off, tab3On, tab3Off;
  engine::Ref<engine::ScrollRect> verticalScrollbar;
  engine::Ref<engine::Text> rubyText, coinText, energyText;
  engine::Ref<engine::GameObject> tfRuby, tfCoin, tfEnergy;
  engine::Ref<engine::Text> txtDailyCountdown, txtDailyCountdown2;
  engine::Ref<engine::GameObject> goUnlimitedEnery;
  engine::Ref<engine::Text> txtUnlimitedEneryTime;
  engine::Ref<engine::GameObject> DailySupplies0, DailySupplies1, DailySupplies2, DailySupplies1_21, DailySupplies1_22,
      DailySupplies2_21, DailySupplies2_22, DailySupplies2_23;
  std::vector<engine::Ref<engine::GameObject>> bundlePacks;
  std::vector<engine::Ref<engine::GameObject>> pigNotification;
  std::string relaxCornerPanel = "RelaxCornerPanel";
  std::string focusRegion;
  bool actionAfterClose = true;
  int currentTab = -1;

  // Clones the shop template (logged, nothing opened, when there is none).
  static ShopPanelController* Spawn(const std::string& focusRegion, const std::string& address = kTemplate);
  // The open shop, if any.
  static ShopPanelController* Current();

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  void OnTabClick(int ID);
  void ChooseShopElement(const std::string& shopName);
  void SetActionAfterClose(bool value) { actionAfterClose = value; }
  void OnClickClose();
  void ClosePanel();
  void UpdateTextResource();
  void CheckPigNotification();
  void SetUpDailySupplies();
  void SetDailySupplies(int layout);
  void SetDailySupplies2(int state);
  void SetBundlePack(int band);

 private:
  engine::Routine Opening();
  engine::Routine Countdown();
  bool subscribed_ = false;
  bool closing_ = false;
};

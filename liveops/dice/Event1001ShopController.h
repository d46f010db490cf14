#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/Message.h"
#include "liveops/Event1001Config.h"

// One item button of a point-shop stage.
class Event1001ShopItemController : public engine::Component {
 public:
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Text> txtCost;
  engine::Ref<engine::Image> imgBuy;  // the buy button's face
  std::vector<engine::Color> sprBtnBuys = {{0.35f, 0.72f, 0.35f, 1}, {0.62f, 0.62f, 0.62f, 1}};
  engine::Ref<engine::GameObject> goBuy, goLock, goTick;
  std::vector<std::string> acClicks = {"buy", "refuse"};
  std::string ID;
  int cost = 0;
  int decorationID = 0;
  int slot = 0;
  int stage = 0;
  bool isUnlock = false;

  void Init(const std::string& id, int value, bool isUnlock, int stage, int slot);
  // Buys the item; refused (nothing spent) unless it is unlocked, unbought and of the
  // current stage. Returns whether it was bought.
  bool OnClickBuy();

 private:
  bool busy_ = false;
};

// A stage row: its title, lock and item buttons.
class Event1001ShopElementController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtStage;
  engine::Ref<engine::GameObject> goLock, goUnlock;
  std::vector<engine::Ref<Event1001ShopItemController>> shopItems;
  Event1001ShopStageConfig config;
  void Init(const Event1001ShopStageConfig& stage);
  void OnBuyItemTutorial();
};

// The point shop screen.
class Event1001ShopController : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* kTemplate = "Event1001Shop";
  static constexpr float kRowHeight = 170;
  std::string pfShopTutorial = "Event1001ShopTutorial";
  std::string pfShopTutorial1 = "Event1001ShopTutorial1";
  engine::Ref<engine::Text> txtPoint;
  engine::Ref<engine::GameObject> content;  // the list's content
  float viewHeight = 600;
  std::vector<engine::Ref<Event1001ShopElementController>> ListElement;
  engine::Ref<engine::GameObject> finalRow;
  std::optional<Event1001ShopZoneConfig> shopConfig;
  engine::Ref<engine::GameObject> tutorial;
  int targetRow = 0;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void UpdateElements();
  void UpdateTextResource();
  void OnClickClose();
  void OnBuyItemTutorial();
  bool closing = false;

  static void Register(engine::Catalogue& catalogue);

 private:
  engine::Routine PlaceList();
  bool subscribed_ = false;
};

// The shop tutorial's buy step.
class Event1001ShopTutorial : public engine::Component {
 public:
  void OnClickBuyItem();
};

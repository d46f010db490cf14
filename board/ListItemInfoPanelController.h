#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class InventoryItemController;
class ListItemInfoItemController;
class DisplayItem;

// One producer of the chain in the item-chain panel, with an optional find button.
class ListItemInfoSourceController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ListItemInfoSource";
  engine::Ref<DisplayItem> display;
  engine::Ref<engine::GameObject> btnFind;
  void Init(std::function<void()> onClick);
};

// The item-chain panel: every level of one chain, its producers, the drops of a chest or
// special producer, a consumable's description, and buy buttons for items on sale.
class ListItemInfoPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ListItemInfoPanel";
  static inline engine::Ref<ListItemInfoPanelController> instance;

  engine::Ref<engine::GameObject> TaskContent;       // chain levels
  engine::Ref<engine::GameObject> TaskContentType6;  // drops (its parent is the section)
  std::string pfInfoItem = "ListItemInfoItem";  // ListItemInfoItemController::kTemplate
  std::string pfInfoItem1 = "InventoryItem";
  std::string sourceItemTemplate = ListItemInfoSourceController::kTemplate;
  engine::Ref<engine::GameObject> Source;      // producer section
  engine::Ref<engine::GameObject> SourceTitle; // its "Made by" caption
  engine::Ref<engine::Text> txtMoreInfo;       // consumable text (its parent is the section)
  engine::Ref<engine::Text> txtTitle;
  bool ShowIDS = false;
  std::vector<engine::Ref<ListItemInfoItemController>> itemInfoItemControllers;
  std::vector<engine::Ref<InventoryItemController>> itemInventoryItemControllers;
  std::vector<engine::Ref<ListItemInfoSourceController>> sourceControllers;
  std::vector<std::string> listTipSource;

  // Clones the panel template and opens the copy for `itemID` (null without a template).
  static ListItemInfoPanelController* Spawn(const std::string& itemID);

  void Awake() override;
  void OnShow(const std::string& ID);
  void OnHide();
  void SetUpData(const std::string& IDItem);
  bool IsClosing() const { return closing_; }

 private:
  void ClearEntries();
  void SetUpSources(const std::string& sources, int itemTypeId);
  engine::GameObject* DropSection() const;
  engine::GameObject* MoreInfoSection() const;
  bool closing_ = false;
  int refreshCall_ = 0;
};

// A button that opens the item-chain panel for a fixed item id.
class OnBtnInfoClick : public engine::Component {
 public:
  std::string itemInfoTemplate = ListItemInfoPanelController::kTemplate;
  std::string itemID;
  void OnClickInfoBtn();
};

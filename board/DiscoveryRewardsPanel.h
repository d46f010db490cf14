#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The first-discovery popup: introduces a new item and pays the reward of its level through
// the reward popup component on the same object.
class DiscoveryRewardsPanel : public engine::Component {
 public:
  static constexpr const char* kTemplate = "DiscoveryRewardsPanel";
  engine::Ref<engine::Text> txtItemName;
  engine::Ref<engine::Text> txtItemDes;
  engine::Ref<engine::Image> imgIcon;
  std::string itemID;

  // Fills the popup, grants the level's rewards, records the discovery and saves. False (and
  // nothing granted or recorded) when the level has no reward row.
  bool SetUpData(const std::string& ItemID, int Level);
};

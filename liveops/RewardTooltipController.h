#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "foundation/KeyValue.h"

// The bubble that lists what a threshold, a place or a level pays. Any touch closes it.
class RewardTooltipController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Liveops/RewardTooltip";
  engine::Ref<engine::GameObject> goTooltip;
  std::string rewardElement = "Liveops/RewardTooltipCell";
  engine::Ref<engine::GameObject> tfContent;
  engine::Ref<engine::Text> txtTooltip;

  // Clones the tooltip under `parent` (null, logged, without a template).
  static RewardTooltipController* Spawn(engine::GameObject* parent);
  void Init(const std::map<std::string, int>& rewards, engine::Vec3 position);
  void Init(const std::string& text, engine::Vec3 position);
  void Init(const std::vector<KeyValue>& rewards, engine::Vec3 position);
  void OnClickClose();
  // The cells shown: icon and label.
  std::vector<std::pair<std::string, std::string>> Cells() const { return cells_; }

  void Update() override;

 private:
  void Place(engine::Vec3 position);
  void AddCell(const std::string& key, const std::string& label);
  void Grow(bool fromZero);
  std::vector<std::pair<std::string, std::string>> cells_;
  long long openFrame_ = -1;
};

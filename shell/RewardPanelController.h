#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"
#include "shop/Pack.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One cell of the reward popup.
class RewardElement : public engine::Component {
 public:
  static constexpr const char* kTemplate = "RewardElement";
  KeyValue reward;
  engine::Ref<engine::Image> rewardIcon;
  engine::Ref<engine::Text> rewardAmount;
  engine::Ref<engine::GameObject> effect;

  // A new cell from the template under `parent` with `reward` set (null for no template).
  static RewardElement* Spawn(const KeyValue& reward, engine::GameObject* parent,
                              const std::string& address = kTemplate);
  void Start() override;
  void DissableEffect();
  std::string GetSprite() const;
};

// The reward popup: presentation only. The caller has granted the rewards before it opens;
// closing flies each reward to its counter, tells the interface data changed and destroys
// the popup. The one reward it grants itself is unlimited energy the caller left to it.
class RewardPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "RewardPanel";
  std::string rewardElementTemplate = RewardElement::kTemplate;
  std::vector<engine::Ref<engine::GameObject>> rewardParents;  // three rows
  std::string itemPropTemplate = "ItemProp";
  std::vector<engine::Ref<RewardElement>> activeRewardElements;
  Pack pack;
  bool hasClaimReward = false;
  // The caller has granted the pack's unlimited-energy items (activated them, or put them in
  // the reward queue); false leaves their activation to the close.
  bool hasAddUnlimited = false;
  bool Is1Row = false;
  bool isClose = false;

  // Clones the popup template with the pack (null, logged, when there is no template).
  static RewardPanelController* Spawn(const Pack& packData, bool hasAddUnlimited,
                                      const std::string& templateAddress = kTemplate);
  void Init(const Pack& packData, bool hasAddUnlimited);
  // Grants the list (the discovery panel's road) and lays it out at once; does not save.
  void SetUpData(const std::vector<KeyValue>& Items);
  void OnClickClose();
  void Start() override;

 private:
  void Layout(const std::vector<KeyValue>& items);
  engine::Routine CloseSequence();
  engine::Vec3 ItemTarget(int typeId) const;
  bool laidOut_ = false;
};

#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "foundation/ItemEnums.h"

// What a board item shows of what it is doing: the markers of ITEM_EFFECT, the recharge
// clock, the item animator's states, the select and spawn animations and animated icons.
// Markers and the clock are pooled objects made only while shown.
class EffectItemController : public engine::Component {
 public:
  static constexpr int kEffectCount = 18;
  // Template addresses of the markers (indexed by ITEM_EFFECT) and of the clock.
  static std::string EffectTemplateAddress(ITEM_EFFECT e);
  static constexpr const char* kClockTemplate = "ItemClock";
  static constexpr const char* kAnimatedIconFolder = "Virel Item";

  std::array<engine::Ref<engine::GameObject>, kEffectCount> ItemsEffect;
  engine::Ref<engine::GameObject> Clock;
  std::string pfClock = kClockTemplate;
  // The clock's fill image (its second child).
  engine::Ref<engine::GameObject> ClockMask;
  // The item's animator state: "Default", "ItemBubble", "ItemMergeOn", "ItemTouchIdle".
  std::string animator = "Default";
  bool animatorEnabled = true;
  engine::Ref<engine::GameObject> AnimatedIcon;
  int AnimatedIconStatus = 0;
  bool ignoreChangeClock = false;

  void SetActiveItemEff(ITEM_EFFECT itemEffect, bool active);
  void SetDelayActiveItemEff(ITEM_EFFECT itemEffect, bool active, float Time);
  bool IsActive(ITEM_EFFECT itemEffect) const;
  engine::GameObject* GetEffect(ITEM_EFFECT itemEffect) const;

  void SetActiveMax(bool active) { SetActiveItemEff(ITEM_EFFECT::goMax, active); }
  void SetActiveCanOpenChest(bool active) { SetActiveItemEff(ITEM_EFFECT::goCanOpen, active); }
  void SetActiveTaskComplete(bool active) { SetActiveItemEff(ITEM_EFFECT::goTask, active); }
  void SetActiveDailyTaskComplete(bool active) { SetActiveItemEff(ITEM_EFFECT::goDailyTask, active); }
  void SetActiveTaskCanDone(bool active);
  void SetActiveSelecting(bool active);

  bool TaskRequired() const { return IsActive(ITEM_EFFECT::goTask); }
  bool DailyGameTaskRequired() const { return IsActive(ITEM_EFFECT::goDailyTask); }

  void HideAllEffect();
  void SetImgEffect(const std::string& sprite);
  void SetEnableCanOpenChest(bool active, int UnlockStart);

  void ShowClock(float percent, bool showEffect, std::function<void()> callback = nullptr);
  void HideClock();
  // The clock's fill amount (1 when no clock is shown).
  float ClockFill() const;

  void PlayAnimationDefault() { Play("Default"); }
  void PlayAnimationItemBubble() { Play("ItemBubble"); }
  void PlayAnimationItemMergeOn() { Play("ItemMergeOn"); }
  void PlayAnimationItemTouchIdle() { Play("ItemTouchIdle"); }

  void DOSelectAnimation(bool irgnoreDOKill);
  void DOSpawnAnimation();

  void SpawnAnimatedIcon(const std::string& ID);
  void RemoveAnimatedIcon();
  void AnimatedIconPlayAnimation(int /*Status*/) {}

  // Where the markers, the clock and the animations live: the item's object.
  engine::GameObject* Root() const { return gameObject(); }

 private:
  void Play(const std::string& state);
  void SetClockFill(float fill);
  int clockSequence_ = 0;
};

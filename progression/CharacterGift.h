#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The lucky gift on the hub's character: shows while a rewarded ad may be watched and pays a
// random reward for it.
class CharacterGift : public engine::Component {
 public:
  static constexpr int kOdds[4] = {15, 55, 95, 100};

  std::string rewardPanelTemplate = "RewardPanel";
  engine::Ref<engine::GameObject> giftPopUp;
  std::string adsName = "Ad_Luckygift_Map";
  engine::Ref<engine::GameObject> goTagDice;
  engine::Vec3 originGiftScale{1, 1, 1};
  // Whether the ad may be shown now; empty asks the ad front (placement, loaded video).
  std::function<bool()> adsAvailable;

  void Start() override;
  virtual void OnClickFreeGift();
  void OnRewardGift();
  void OnAdsClose() {}

  // Grants one roll of the lucky-gift table (dice too during the dice event) and saves; the
  // rewards as shown. Rolls at or above 100 pay the time-skip item.
  std::vector<KeyValue> GrantReward(int roll);

 protected:
  engine::Routine DelayRewardGift();
  bool CanShowGift() const;
  void ShowGiftVideo();
  void ReadStartLooks();

 private:
  engine::Routine CheckLoop();
};

// The board's lucky-gift bubble: shown for 20 s with a countdown clock, then hidden for the
// placement's cooldown; the cycle is kept across restarts in two preferences.
class IngameLuckyGift : public CharacterGift {
 public:
  static constexpr double kShowSeconds = 20;
  static constexpr const char* kLastActive = "TimeStampIGLGLastActive";
  static constexpr const char* kLastDeactive = "TimeStampIGLGLastDeactive";

  engine::Ref<engine::GameObject> goGift;
  engine::Ref<engine::Text> txtCoolDown;
  engine::Ref<engine::Image> MaskClock;
  double TimeStampIGLGLastActive = 0;
  double TimeStampIGLGLastDeactive = 0;
  std::string giftSound = "sfx_lucky_gift";

  // The bubble of the board scene, on its canvas at a point of the reference layout.
  static IngameLuckyGift* BuildBubble(engine::GameObject* canvas, engine::Vec2 at);

  void Start() override;
  void OnClickFreeGift() override;
  // 0 waiting to show, 1 showing, 2 hidden for the cooldown.
  int CycleState() const { return state_; }

 private:
  engine::Routine Cycle();
  void Pass();
  void ShowGift();
  int state_ = 0;
  int cooldown_ = 0;
  bool logged_ = false;
};

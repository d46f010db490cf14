#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "shop/Packs.h"

namespace engine {
class GameObject;
class Image;
class Text;
class RectTransform;
class ScrollRect;
}  // namespace engine

// One step of the relax-corner ladder.
class RelaxRewardElement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> tickIcon;
  engine::Ref<engine::Text> rewardAmount, indexText;
  engine::Ref<engine::Image> rewardIcon, indexBackground;
  std::vector<std::string> indexSprites{"relax_step_open", "relax_step_taken"};
  int index = 0;  // its place in the ladder, from 0
  void Init(const Pack& packdata, int currentRewardIndex);
  bool Taken() const;
};

// The relax corner: each counted "Ad_Relax" watch of the day pays the next step of the ladder
// "relax_corner". The day's position is that placement's watch count; the panel keeps none.
class RelaxCornerController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "RelaxCornerPanel";
  std::string adsName = "Ad_Relax";
  std::string rewardPanel = "RewardPanel";
  engine::Ref<engine::GameObject> watchAdsBtn, waitBtn, comebackLateMessage;
  std::vector<engine::Ref<RelaxRewardElement>> activeElements;
  engine::Ref<engine::Text> countDownText, rewardCountDownText;
  engine::Ref<engine::RectTransform> progressBar;
  engine::Ref<engine::RectTransform> rewardContent;
  Packs rewardsData;
  float originWidth = 0;
  engine::Ref<engine::GameObject> miniPack;

  static RelaxCornerController* Spawn(const std::string& address = kTemplate);
  void Start() override;
  // The steps the panel plays: those of the layout that the ladder fills.
  int StepCount() const;
  int CurrentRewardIndex() const;
  void Init();
  void InitAdsBtn();
  void ClickWatchAd();
  void OnEarnReward();
  void OnClickClose();
  // The bar's width for the day's position (negative before the first watch).
  float BarWidth() const;

 private:
  engine::Routine RewardRoutine();
  engine::Routine DayCountdown();
  engine::Routine AdCountdown();
  void InitSteps();
  bool closing_ = false;
};

// The relax-corner button of the scenes (from player level 5, with a badge while a watch can pay).
class RelaxCornerIcon : public engine::Component {
 public:
  static constexpr const char* adsName = "Ad_Relax";
  static constexpr int kSteps = 20;
  engine::Ref<engine::GameObject> notification;
  std::string relaxCornerPanel = RelaxCornerController::kTemplate;

  void Start() override;
  bool CanShowAds() const;
  void OnClick();
  void OnLinkClick();
  static bool CanShowRelaxCornerAds();
  static int CurrentRewardIndex();

 private:
  engine::Routine Badge();
};

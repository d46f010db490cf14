#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "foundation/ITimer.h"
#include "foundation/KeyValue.h"

// The collect event's panel: the threshold track, the countdown, and on opening the claim of
// every threshold the saved points reach.
class EventCollectPanelController : public engine::Component {
 public:
  static constexpr float kTrackWidth = 781.42f;
  static constexpr float kPointsWidth = 586.77f;
  engine::Ref<engine::Text> txtTime, txtPoint, txtPlay;
  engine::Ref<engine::Image> imgCurrentReward;
  engine::Ref<engine::GameObject> pointsBar, trackBar, btnPlay, btnClaim, effect, tfRewards, blocker, info;
  std::string rewardIconTemplate = "Liveops/RewardIcon";
  engine::Ref<engine::SkeletonAnimation> character;
  std::string characterState = "idle";
  // The rewards of the last claim, granted in one go.
  std::vector<KeyValue> lastClaim;
  bool claiming = false;

  void Start() override;
  void UpdateData();
  // Grants a reward list (the event reward grant), refreshes the screens and saves.
  void OnClickClaim(const std::vector<KeyValue>& rewards);
  void OnClickPlay();
  void OnHide();
  void OnClickInfo(bool active);

 private:
  engine::Routine ClaimSequence(int level, int point, int claimed);
  engine::Routine CountdownRoutine();
  void ShowThreshold(int level, int point);
  void ShowFinished();
  bool hiding_ = false;
};

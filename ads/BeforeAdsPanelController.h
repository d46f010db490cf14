#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Shown in place of an interstitial: close it to see the interstitial, or watch one rewarded
// ad to skip it and reset the run's interstitial counter.
class BeforeAdsPanelController : public engine::Component {
 public:
  std::string adsName = "remove_interstitial";
  std::function<void()> onWatchInter;   // shows the interstitial
  std::function<void()> onWatchReward;  // goes on without it

  // Clones the panel template under `parent` and hands it both actions.
  static BeforeAdsPanelController* Spawn(const std::string& templateAddress, std::function<void()> onWatchInter,
                                         std::function<void()> onWatchReward, engine::GameObject* parent);
  void Init(std::function<void()> watchInter, std::function<void()> watchReward);
  void OnEnable() override;
  void OnClickWatchAds();
  void OnClickClose();

 private:
  void OnEarnReward();
  engine::Routine RewardRoutine();
  void Close();
  bool closing_ = false;
};

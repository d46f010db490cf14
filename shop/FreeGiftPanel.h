/*
 * Declares two UI components for free gifts: a panel that keeps the gift list and refs to its
 * rows, and the row itself with its watch and claim buttons. A row takes its reward, description,
 * progress and quota through Init and has separate handlers for watching, earning and claiming,
 * with the reward step declared as a routine. The panel is also an ITimer, so it can receive
 * ticks, while added time is ignored.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/FreeGiftConfig.h"
#include "foundation/ITimer.h"
#include "foundation/KeyValue.h"

namespace engine {
class GameObject;
class Image;
class Text;
class RectTransform;
}  // namespace engine

// One gift row: `progress` "Ad_FreeGift" watches per claim, `quota` claims a day.
class FreeGiftElementController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "FreeGiftElement";
  std::string adsName = "Ad_FreeGift";
  int ID = 0;
  engine::Ref<engine::GameObject> watchAdsBtn, claimBtn;
  engine::Ref<engine::Text> txtDescription, txtProgress, txtAmount, txtQuota;
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::RectTransform> progressMask;
  engine::Ref<engine::GameObject> progressBar;
  std::string rewardPanel = "RewardPanel";
  int progress = 1, quota = 1, tmpProgress = 0, tmpQuota = 0;
  KeyValue reward;

  // The parameters `reward`, `progress` and `quota` hide the fields of the same names, so the body
  // reaches those fields only through `this->`.
  void Init(int id, const KeyValue& reward, const std::string& description, int progress, int quota);
  void UpdateDisplay();
  void OnClickWatch();
  void OnEarnReward();
  void OnClickClaim();
  bool Done() const { return tmpQuota > quota; }

 private:
  engine::Routine RewardRoutine();
};

// The free-gift panel: the day's set of gifts, chosen once a day from spending or level.
class FreeGiftPanelController : public engine::Component, public ITimer {
 public:
  static constexpr const char* kTemplate = "FreeGiftPanel";
  engine::Ref<engine::GameObject> content;
  // Defaults to the row's own template name, so renaming it there carries over to the panel.
  std::string pfFreeGiftElement = FreeGiftElementController::kTemplate;
  engine::Ref<engine::Text> txtCountDown;
  std::vector<FreeGift> freeGifts;
  std::vector<engine::Ref<FreeGiftElementController>> rows;

  static void Build(engine::GameObject& root);
  static void BuildElement(engine::GameObject& root);
  static FreeGiftPanelController* Spawn(const std::string& address = kTemplate);

  void Start() override;
  void OnDestroy() override;
  void Init();
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override { return false; }
  void OnClickClose();

 private:
  bool subscribed_ = false;
  bool closing_ = false;
};

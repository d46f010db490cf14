#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/StateMachine.h"
#include "engine/tween/Tween.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"

struct PlayerLevelData;
namespace engine {
class GameObject;
class Text;
}  // namespace engine
class VirtualCameraPinchScale;
class DailyMissionBtn;

// The restaurant hub's main state on the "MainCanvas" state machine: the arrival (level-up
// check, then at most one pending popup) and the hub's buttons.
class MainMenuState : public engine::State, public IMessageHandle {
 public:
  static constexpr const char* kName = "MainMenuState";

  // Scene references.
  engine::Ref<engine::GameObject> decorationBtn;
  std::string pfTaskPanel = "TaskPanel", pfSettingPanel = "SettingPanel", pfTutorial10000000 = "Tutorial10000000",
              pfFreeGiftPanel = "FreeGiftPanel", PfStory_2 = "Story_2", pfStory_OpenRes2 = "Story_OpenRes2",
              pfRateUs = "RateUsPanel", pfLoginPanel = "LoginPanel", pfItemProp = "ItemDoneTask";
  engine::Ref<engine::GameObject> taskNotification;
  engine::Ref<engine::Text> totalTask;
  engine::Ref<engine::GameObject> adsIcon;
  engine::Ref<VirtualCameraPinchScale> virtualCamera;
  engine::Ref<engine::GameObject> itemInQueuePosition;
  engine::Ref<engine::GameObject> goBtnFreeGift, goNotifFreeGift;
  std::vector<engine::Ref<engine::GameObject>> bottomRegions;
  engine::Ref<::DailyMissionBtn> DailyMissionBtn;
  engine::Ref<engine::GameObject> goTutPlay;
  // Where level-reward bursts start (the restaurant character; none: the play button).
  engine::Ref<engine::GameObject> characterPosition;
  // The overlay that blocks the hub's input while a level-up runs.
  engine::Ref<engine::GameObject> inputBlocker;

  // The live-ops event buttons, their countdowns, place badges and red dots.
  engine::Ref<engine::GameObject> goBtnEventCollect, goBtnEventLB, goBtnEventRush, goBtnEventAchievement,
      goBtnEvent1001, goBtnEvent1001Lock;
  engine::Ref<engine::Text> txtEventCollectTime, txtEventLBTime, txtEventRushTime, txtEventAchievementTime,
      txtEvent1001;
  engine::Ref<engine::Text> txtLBTop, txtRushTop;
  engine::Ref<engine::GameObject> goEventCollectNotif, goEventRushNotif, goEventAchievementNotif;
  std::string pfTutBtnEvent1001 = "TutBtnEvent1001", pfTutDecorationEvent1001 = "TutDecorationEvent1001",
              pfTutDecorationEvent1001_2 = "TutDecorationEvent1001_2";
  // One camera spot per dice-event zone.
  std::vector<engine::Vec3> listPosEvent1001;

  bool isShowTutPlay = false;
  double timeStampPlay = 9999;
  bool isInCollectEvent = false, isInLBEvent = false, isInRushEvent = false, isInAchievementEvent = false,
       isInEvent1001 = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void Handle(const Message& message) override;

  // The level-up check; `done` receives whether this arrival counts as a level-up arrival.
  void CheckFinishAllTask(std::function<void(bool)> done);
  // Grants a list of level rewards (item ids) with fly effects; no save.
  void ClaimReward(const std::vector<KeyValue>& rewards);
  void OnClickStartBtn();
  void OnClickTaskBtn();
  void OnClickSettingBtn();
  void OnClickFreeGiftBtn();
  void OnClickDecorationBtn();
  void CheckFreeGift();
  void CheckTaskNotification();
  void ZoomCamera(float newSize, float time);
  void OnBannerAdsStateChange(bool bannerState);
  void CheckShowStory_OpenRes2();
  void ShowRateUs();
  void ShowLoginPanel();
  // Popups of the hub come one at a time: `open` runs once no other popup (rating, pack offer,
  // sign-in, reward, feedback, skin panel) is on screen or closing.
  void ShowWhenNoPopup(std::function<void()> open);
  static bool IsPopupShowing();
  void CheckTutDecorationEvent1001Tutorial();
  bool CheckEvent1001Tutorial(bool force);
  void CheckEvent();
  void CheckEventNotif();
  void OnEndEventRush();
  void OnClickEventLBBtn();
  void OnClickEventCollectBtn();
  void OnClickEventRushBtn();
  void OnClickEventAchievementBtn();
  void OnClickEvent1001Btn();
  void OnClickEvent1001BtnLock();
  engine::GameObject* GetTfEvent1001Btn() const { return goBtnEvent1001.Get(); }
  // One pass of the countdowns (the loop runs it every second while the state is on).
  void UpdateEventTimes();

  // True while a level-up runs (the hub's input is blocked).
  bool IsLevellingUp() const { return levellingUp_; }

  // Checks a level row before its level-up: reward keys are item ids with an amount-table entry
  // (or other item ids), counts are numbers, the furniture id parses and the skin exists. The
  // reason is written when it fails.
  static bool ValidateLevelRow(const PlayerLevelData& row, std::string& reason);

 private:
  // The waits after the level-up; they run on the run-long dispatcher.
  static engine::Routine CheckFinishAllTaskTail(engine::Ref<MainMenuState> self, bool isFinishAll, int furnitureId,
                                                bool hasSkin, std::string funitureText, std::function<void(bool)> done);
  // The arrival chain: at most one pending popup (nothing more on a level-up arrival).
  static void RunArrivalChain(bool levelUp);
  void SetInputBlocked(bool blocked);
  engine::Routine CheckAdsAvailable();
  engine::Routine OpenWhenNoPopup(std::function<void()> open);
  engine::Routine DisplayTime();
  engine::Routine IShowTutEvent1001();
  bool levellingUp_ = false;
  bool subscribed_ = false;
  engine::Tween zoomTween_;
};

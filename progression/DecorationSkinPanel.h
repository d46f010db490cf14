#pragma once
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/StateMachine.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
struct DecorationState;
class SkinElement;
class ScrollSnapController;

// The skin panel of one furniture ("DecorationSkinState" on the "MainCanvas" state machine):
// one cell per skin, a preview on tap, apply (saves) or close (restores the applied look).
class DecorationSkinPanel : public engine::State, public IMessageHandle {
 public:
  static constexpr const char* kName = "DecorationSkinState";

  int furnitureId = 0;
  int skin = 0;
  DecorationState* decorationState = nullptr;
  engine::Ref<engine::GameObject> content;
  std::string skinElementTemplate = "SkinElement";
  engine::Ref<engine::GameObject> applyBtn;
  bool shouldBackDecoration = false;
  std::vector<engine::Ref<engine::GameObject>> bottomRegions;
  bool callBackWhenClose = false;
  // Shown where Apply is while the previewed skin is locked: its price, or how much is missing.
  engine::Ref<engine::Text> txtLocked;
  // The sheet that asks before coins are spent on a skin, with its question.
  engine::Ref<engine::GameObject> confirmBuy;
  engine::Ref<engine::Text> txtConfirm;
  engine::Ref<ScrollSnapController> skinSnap;  // brings the applied skin's cell into view

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  // Called right after the machine switched to this state.
  void Init(int furnitureId, bool shouldBackDecoration);
  void ReInit();
  void OnClickApplyBtn();
  void ApplySkin();
  void CheckTutorial();
  void OnClickCloseBtn();
  void OnBannerAdsStateChange(bool bannerState);

  // The panel of the hub's state machine (none when the hub has none).
  static DecorationSkinPanel* Find();

  // A cell's price tag: asks whether to spend `price` coins on its skin.
  void AskToBuy(SkinElement* cell, int price);
  void OnClickConfirmBuy();
  void OnClickCancelBuy();

 private:
  void LeavePanel();
  void ShowLockedNote();
  engine::Ref<SkinElement> asking_;
  void Subscribe(bool on);
  engine::Routine SnapToApplied();
  bool subscribed_ = false;
};

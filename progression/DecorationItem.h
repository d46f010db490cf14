#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Message.h"

namespace engine {
class Animator;
class GameObject;
class Text;
struct Finger;
}  // namespace engine

// One furniture of the restaurant hub: shows its applied skin (a look cloned by address
// "ResDeco/<restaurant>_<id>_<skin>"), the task bubble on the current level's furniture and the
// renovate bubble in decoration mode; a long press opens its skin panel.
class DecorationItem : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* IS_FOCUS = "isFocus";
  static constexpr const char* kLookFolder = "ResDeco";

  int id = 0;
  int taskIconState = 0;  // 0 no bubble, 1 tasks open, 2 tasks done
  int skin = 0;           // the look shown (0: not built)
  float holdTrigger = 0.5f, holdDuration = 1.5f;
  engine::Ref<engine::GameObject> activeSkin;
  engine::Ref<engine::Animator> taskBubble;
  engine::Ref<engine::GameObject> decorationBubble;
  engine::Ref<engine::Text> decorationBubbleText;  // owned skins over all skins
  std::string fingerHoldTemplate = "FingerHold";
  engine::Ref<engine::GameObject> activeFingerHold;
  double timeStamp = -1, btnTimeStamp = -1;
  bool isSelected = false;
  bool shouldShowTaskBubble = true;
  bool isFocus = false;
  int currentFinger = -1;

  // The look's address for a furniture and skin.
  static std::string LookAddress(int furnitureId, int skin);

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void Handle(const Message& message) override;

  void OnClickRenovateBtn(engine::Finger* finger);
  void OnClickTaskBtn(engine::Finger* finger);
  void OnSelect(engine::Finger* finger);
  void OnDeselected(engine::Finger* finger);
  engine::Routine ChangeSkin(int newSkin, bool shouldPlayAppear);
  engine::Routine Init(int furnitureId);
  engine::Routine HandleFurnitureFocus(Message message);
  engine::Routine ShowAnimation10000000Tutorial();
  void Hide10000000Tutorial();
  void HandleActiveSelectSkin(const Message& message);

 private:
  void RefreshRenovateBubble();
  void SetFocusOnLook(bool focus);
  void SetBubbleSortingOffset(int delta);
  int skinRequest_ = 0;  // only the newest look request is applied
  bool subscribed_ = false;
};

// Hides its own object once a given furniture is built.
class DecorationItemActive : public engine::Component {
 public:
  int disableWhenUnlockID = 0;
  void Start() override;
};

// Shows how many of the current level's tasks are done.
class DecorationBtn : public engine::Component {
 public:
  engine::Ref<engine::Text> tmp;
  void OnEnable() override;
};

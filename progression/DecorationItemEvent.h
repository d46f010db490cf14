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

// A furniture of the dice event's point shop standing in the hub: its saved skin (a look cloned
// by address "ResDecoEvent/1001_<id>_<skin>"), a price bubble while the event shop offers it
// (a tap opens the event), a renovate bubble in decoration mode and a long press to its skin
// panel. It never moves the restaurant character.
class DecorationItemEvent : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* IS_FOCUS = "isFocus";
  static constexpr const char* kLookFolder = "ResDecoEvent";

  int id = 0;
  int taskIconState = 0;
  int skin = 0;
  float holdTrigger = 0.5f, holdDuration = 1.5f;
  engine::Ref<engine::GameObject> activeSkin;
  engine::Ref<engine::GameObject> taskBubble;
  engine::Ref<engine::Text> taskBubbleText;
  engine::Ref<engine::GameObject> decorationBubble;
  engine::Ref<engine::Text> decorationBubbleText;
  std::string fingerHoldTemplate = "FingerHold";
  engine::Ref<engine::GameObject> activeFingerHold;
  double timeStamp = -1, btnTimeStamp = -1;
  bool isSelected = false;
  bool isFocus = false;
  int currentFinger = -1;

  // The look's address for an event furniture and skin.
  static std::string LookAddress(int furnitureId, int skin);
  // The price bubble's text for a shop price and the shop's cost multiplier.
  static std::string PriceText(const std::string& value, float multiplier);

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void Handle(const Message& message) override;

  void OnClickRenovateBtn(engine::Finger* finger);
  void OnClickTaskBtn(engine::Finger* finger);
  void OnSelect(engine::Finger* finger);
  void OnDeselected(engine::Finger* finger);
  void FocusAI(engine::GameObject*) {}
  void Init();

 private:
  engine::Routine FocusRoutine(Message message);
  engine::Routine ChangeSkin(int newSkin, bool shouldPlayAppear);
  void RefreshRenovateBubble();
  void SetFocusOnLook(bool focus);
  engine::GameObject* BubbleOrSelf() const;
  int skinRequest_ = 0;  // only the newest look request is applied
  bool subscribed_ = false;
};

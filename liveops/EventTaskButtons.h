#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "foundation/ITimer.h"
#include "foundation/Message.h"

// The live-ops buttons of the order strip. No event runs yet, so each hides itself.
class EventCollectTaskController : public engine::Component {
 public:
  void UpdateData(bool isUpdateAnim);
  void OnAddPoint() {}
};

class EventAchievementTaskController : public engine::Component {
 public:
  void UpdateData();
};

class EventLeaderboardTaskController : public engine::Component {
 public:
  void UpdateData();
};

class EventRushTaskController : public engine::Component {
 public:
  void UpdateData();
};

// The dice board's button on the merge screen: white dice, the zone's countdown, a tap opens
// the board.
class Event1001TaskController : public engine::Component, public IMessageHandle, public ITimer,
                                public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Text> txtDice, txtTime;
  double endTime = 0;
  int deltaTime = 0;
  void UpdateData();
  void OnClick();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Handle(const Message& message) override;
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override { return IsDestroying() || !gameObject(); }
  void OnPointerClick(engine::PointerEventData&) override { OnClick(); }

 private:
  void ShowDice();
  bool subscribed_ = false;
};

// The dice badge of an order card.
class TagDiceController : public engine::Component {
 public:
  std::string text;
  void Init(int amount) { text = "+" + std::to_string(amount); }
};

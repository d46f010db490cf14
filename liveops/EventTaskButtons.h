#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "foundation/ITimer.h"
#include "foundation/Message.h"

// Shared parts of the live-ops cards of the merge screen's order strip: a countdown, a
// progress text and bar, a reward icon, a claim mark and a place text. A card built without
// them makes its own on first use.
class EventTaskCard : public engine::Component, public ITimer {
 public:
  static constexpr float kBarWidth = 367;
  engine::Ref<engine::Text> txtTime, txtPoint, txtTop;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> bar, goClaim, goProgress;
  engine::Ref<engine::SkeletonAnimation> character;
  std::string characterState = "idle";
  // Set when a claim mark asked the strip to scroll the card into view.
  bool focused = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnAddTime(int) override {}
  bool IsNull() override;
  // Bar fill in 0..1 and the progress text.
  void SetProgress(int point, int need);
  float BarWidth() const;

 protected:
  void EnsureParts();
  // The event's theme backdrops (and figure), made before the other parts so they sit behind.
  virtual void AddThemeParts(engine::GameObject&) {}
  void ShowCard(bool show);
  void Pulse();
  bool subscribed_ = false;
};

class EventCollectTaskController : public EventTaskCard {
 public:
  void UpdateData(bool isUpdateAnim = true);
  void OnAddPoint();
  void OnTick() override;
  void OnClick();

 protected:
  void AddThemeParts(engine::GameObject& card) override;

 private:
  bool animating_ = false;
  engine::Routine ArrivalAnim();
};

class EventAchievementTaskController : public EventTaskCard {
 public:
  void UpdateData();
  void OnTick() override;
  void OnClick();
};

class EventLeaderboardTaskController : public EventTaskCard {
 public:
  void UpdateData();
  void OnTick() override;
  void OnClick();
};

class EventRushTaskController : public EventTaskCard {
 public:
  void UpdateData();
  void OnTick() override;
  void OnClick();

 protected:
  void AddThemeParts(engine::GameObject& card) override;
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
  engine::Ref<engine::Text> txtAmount;
  void Init(int amount) {
    text = "+" + std::to_string(amount);
    if (auto* t = txtAmount.Get()) t->text = text;
  }
};

namespace EventTaskCards {
// Every board item drops its collect tokens, or its ranking tokens.
void TellBoardEventEnded();
void TellBoardRankingEnded();
}  // namespace EventTaskCards

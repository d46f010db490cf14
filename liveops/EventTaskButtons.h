#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/ITimer.h"

// Shared parts of the live-ops cards of the merge screen's order strip: a countdown, a
// progress text and bar, a reward icon, a claim mark and a place text. A card built without
// them makes its own on first use.
class EventTaskCard : public engine::Component, public ITimer {
 public:
  static constexpr float kBarWidth = 367;
  engine::Ref<engine::Text> txtTime, txtPoint, txtTop;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> bar, goClaim, goProgress;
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
};

class Event1001TaskController : public engine::Component {
 public:
  void UpdateData();
};

// The dice badge of an order card.
class TagDiceController : public engine::Component {
 public:
  std::string text;
  void Init(int amount) { text = "+" + std::to_string(amount); }
};

namespace EventTaskCards {
// Every board item drops its collect tokens, or its ranking tokens.
void TellBoardEventEnded();
void TellBoardRankingEnded();
}  // namespace EventTaskCards

#pragma once
#include <string>

#include "engine/Component.h"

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

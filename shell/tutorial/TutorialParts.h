#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class StateMachine;
}  // namespace engine

// One funnel step per instance, when enabled or clicked.
class TrackingFunnel : public engine::Component {
 public:
  int priority = 0;
  std::string key;
  bool isTracking = false;
  void OnEnable() override;
  void OnClick();
};

// Hides the dialog views each time it is enabled (-1 every view; -2 also unsubscribes them),
// with an optional funnel step.
class HideTutorialDialog : public engine::Component {
 public:
  int dialogId = -1;
  int funnelPriority = 0;
  std::string funnelKey;
  void OnEnable() override;
};

// The skip button: jumps to a step and logs the skip.
class BtnSkipController : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> StateMachine;
  std::string TextSkip;
  int goToStateIndex = 0;
  void OnBtnSkipClick();
};

// Destroys `Go` (the tutorial root, as a rule) after a real-time delay, when enabled.
class DelayDestroy : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Go;
  int DelayMilisec = 0;
  void OnEnable() override;

 private:
  engine::Routine Run();
};

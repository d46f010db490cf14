#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

// Keys S, C and E start, read and end the timer of a task quest log.
class VeskDurationSample : public engine::Component {
 public:
  std::string currentLevel = "1";
  int taskIndex = 0;
  std::vector<std::string> taskNames{"quest_1", "quest_2", "quest_3"};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  // One key of the frame ('S', 'C' or 'E'); true when it was one of them.
  bool OnKey(int key);

 private:
  engine::Routine WaitForLogin();
};

// Logs the device facts.
class Test : public engine::Component {
 public:
  void Start() override;
};

// The event-batch test: wipes every stored preference when it starts.
class TestEventBatch : public engine::Component {
 public:
  void Start() override;
  void Login();
  void SendEvent();
};

// Logs the SDK's configuration and login, and reloads its settings.
class TestSetting : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void SetAdjust() {}

 private:
  int configHandler_ = -1, loginHandler_ = -1;
};

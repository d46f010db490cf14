#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

// A keyboard-driven sample: analytics logs, progress-event scores, timeline events, reward
// claims and a duration watch.
class VeskSample : public engine::Component {
 public:
  int score = 700;
  engine::Ref<engine::Text> txtStatus, txtError, txtJsonStatus;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void LevelSample();
  void SendEvent();
  void OnClickCheckJson();
  // One key of the frame (engine key codes); true when it was handled.
  bool OnKey(int key);

 private:
  engine::Routine ClaimAgainLater(std::string eventId, bool timeline);
  int login_ = -1, error_ = -1, maintain_ = -1;
};

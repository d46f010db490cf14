#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

// A prize wheel: a turn draws a sector from cumulative chances and spins the wheel five times
// round onto it over 4 s, then raises Complete with the sector.
class FortuneWheelManager : public engine::Component {
 public:
  std::vector<int> RewardChance;  // cumulative percentages, one per sector
  bool _isStarted = false;
  engine::Ref<engine::GameObject> Circle;
  std::vector<float> _sectorsAngles;
  float _finalAngle = 0, _startAngle = 0, _currentLerpRotationTime = 0;
  int Result = 0;
  engine::UiEvent<int> Complete;

  int NumberOfReward() const { return static_cast<int>(RewardChance.size()); }
  void Start() override;
  void Update() override;
  void TurnWheel();
  // The same with a given draw 1..100 (what TurnWheel draws).
  void TurnWheel(int draw);
  // The wheel's angle now.
  float Angle() const { return angle_; }

 private:
  float angle_ = 0;
};

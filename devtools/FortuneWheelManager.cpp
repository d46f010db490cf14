/*
 * Turns a percentage draw into a sector, then eases the wheel to that sector's angle. TurnWheel
 * sets the target and the running flag; Update advances the angle and raises Complete when the
 * time is up. The end angle of one turn, reduced to a single circle, starts the next.
 */
#include "devtools/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include <random>

#include "foundation/ToolHelper.h"

void FortuneWheelManager::Start() { _isStarted = false; }

void FortuneWheelManager::TurnWheel() { TurnWheel(std::uniform_int_distribution<int>(1, 100)(ToolHelper::Random())); }

void FortuneWheelManager::TurnWheel(int r) {
  _currentLerpRotationTime = 0;
  const int n = NumberOfReward();
  _sectorsAngles.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) _sectorsAngles[static_cast<size_t>(i)] = 360.0f / static_cast<float>(n) * static_cast<float>(i + 1);
  // The first cumulative chance that reaches the draw wins: with {10, 40, 100}, a draw of 25 gives
  // sector 1, angle 240 and a target of 2040.
  for (int i = 0; i < n; ++i)
    if (RewardChance[static_cast<size_t>(i)] >= r) {
      Result = i;
      break;
    }
  if (n == 0) return;  // no sectors: nothing to turn to
  _finalAngle = _sectorsAngles[static_cast<size_t>(std::clamp(Result, 0, n - 1))] + 1800;
  _isStarted = true;
}

void FortuneWheelManager::Update() {
  if (!_isStarted) return;
  _currentLerpRotationTime += static_cast<float>(engine::Time::deltaTime());
  if (_currentLerpRotationTime > 4) {
    _isStarted = false;
    _currentLerpRotationTime = 4;
    _startAngle = std::fmod(_finalAngle, 360.0f);
    Complete.Invoke(Result);
  }
  const float x = std::clamp(_currentLerpRotationTime / 4, 0.0f, 1.0f);
  // Eases in and out with zero speed at both ends; x = 0.5 gives s = 0.5.
  const float s = x * x * x * (x * (6 * x - 15) + 10);
  angle_ = _startAngle + (_finalAngle - _startAngle) * s;
  if (auto* c = Circle.Get()) c->localRotation = angle_;
}

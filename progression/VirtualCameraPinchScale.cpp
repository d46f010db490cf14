/*
 * Turns a pinch or a wheel notch into a target size and moves the virtual camera's size towards
 * it. Awake records the start size that the limits are measured from, so it has to run before
 * Apply. Update reads the input and hands the finger count and ratio to Apply, which carries the
 * easing state from frame to frame.
 */
#include "progression/VirtualCameraPinchScale.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

void VirtualCameraPinchScale::Awake() {
  if (!virtualCamera) virtualCamera = gameObject()->GetComponent<engine::VirtualCamera>();
  if (auto* vc = virtualCamera.Get()) originCameraSize = targetCameraSize = vc->orthographicSize;
  if (gameObject()->GetComponent<engine::FingerSelectable>()) Use.requiredSelectable = gameObject();
}

void VirtualCameraPinchScale::Update() {
  auto fingers = Use.GetFingers();
  int count = static_cast<int>(fingers.size());
  float ratio = engine::Input::GetPinchRatio(fingers, count < 2 ? wheelSensitivity : 0.f);
  // A wheel notch zooms as a pinch does.
  if (count < 2 && ratio != 1) count = 2;
  Apply(count, ratio);
}

void VirtualCameraPinchScale::Apply(int fingerCount, float ratio) {
  auto* vc = virtualCamera.Get();
  if (!vc) return;
  const double now = engine::Time::time();
  if (fingerCount == 2 && ratio != 1) {
    // With start and target size 10, sensitivity 1 and ratio 1.1, the target becomes 11 and the
    // camera goes a quarter of the way, from 10 to 10.25.
    float t = targetCameraSize * std::pow(ratio, sensitivity);
    t = std::clamp(t, 0.5f * originCameraSize, 1.75f * originCameraSize);
    targetCameraSize = t;
    vc->orthographicSize += (t - vc->orthographicSize) * 0.25f;
    timeStamp = now;
    lastFingerCount = fingerCount;
    return;
  }
  // The frame after a zoom step narrows the target, to 6..14 for a start size of 10, and restarts
  // the easing clock, so k begins at 0.
  if (lastFingerCount == 2) {
    targetCameraSize = std::clamp(targetCameraSize, 0.6f * originCameraSize, 1.4f * originCameraSize);
    timeStamp = now;
  }
  const float k = static_cast<float>((now - timeStamp) * damping);
  if (k < 1) vc->orthographicSize += (targetCameraSize - vc->orthographicSize) * std::clamp(k, 0.f, 1.f);
  lastFingerCount = fingerCount;
}

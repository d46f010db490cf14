#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/input/Input.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

// Zooms the hub's virtual camera by pinching (the mouse wheel on the desktop), within 0.5 to
// 1.75 times its start size, easing back into 0.6 to 1.4 times once the pinch ends.
class VirtualCameraPinchScale : public engine::Component {
 public:
  engine::FingerFilter Use;
  engine::Ref<engine::Camera> _camera;
  float sensitivity = 1;
  float damping = 1;
  // Pinch step of one wheel notch (0: the wheel does not zoom).
  float wheelSensitivity = 0.1f;
  engine::Ref<engine::VirtualCamera> virtualCamera;
  float originCameraSize = 10;
  float targetCameraSize = 10;
  double timeStamp = 0;
  int lastFingerCount = 0;

  engine::Camera* Camera() const { return _camera.Get(); }
  void Camera(engine::Camera* c) { _camera = c; }
  float Sensitivity() const { return sensitivity; }
  void Sensitivity(float v) { sensitivity = v; }
  float Damping() const { return damping; }
  void Damping(float v) { damping = v; }
  float TargetCameraSize() const { return targetCameraSize; }
  void TargetCameraSize(float v) { targetCameraSize = v; }
  void AddFinger(engine::Finger* f) { Use.AddFinger(f); }
  void RemoveFinger(engine::Finger* f) { Use.RemoveFinger(f); }
  void RemoveAllFingers() { Use.RemoveAllFingers(); }

  void Awake() override;
  void Update() override;
  // One frame of the zoom with a given finger count and pinch ratio.
  void Apply(int fingerCount, float ratio);
};

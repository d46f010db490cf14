#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Input.h"

namespace engine {
class Camera;
class Collider2D;
class GameObject;
}  // namespace engine

// Pans the hub camera's target with a finger drag inside a bounding area; released outside
// the inner area, the target is put back on the outer shape.
class VirtualCameraMovement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> virtualCameraTarget;
  engine::FingerFilter Use;  // ignores fingers that started over the interface
  engine::Ref<engine::Camera> _camera;
  float sensitivity = 1;
  float damping = -1;
  float inertia = 0;
  engine::Vec3 remainingTranslation{};
  engine::Ref<engine::Collider2D> m_BoundingShape2D;
  engine::Ref<engine::Collider2D> m_BoundingShapeTarget2D;

  engine::Camera* Camera() const;
  void Camera(engine::Camera* c);
  float Sensitivity() const { return sensitivity; }
  void Sensitivity(float v) { sensitivity = v; }
  float Damping() const { return damping; }
  void Damping(float v) { damping = v; }
  float Inertia() const { return inertia; }
  void Inertia(float v) { inertia = v; }
  void AddFinger(engine::Finger* f) { Use.AddFinger(f); }
  void RemoveFinger(engine::Finger* f) { Use.RemoveFinger(f); }
  void RemoveAllFingers() { Use.RemoveAllFingers(); }

  void Update() override;
};

/*
 * Turns a finger drag into movement each frame. When the component's own object has a
 * RectTransform, that rect is shifted; otherwise the target itself is moved through the camera's
 * projection, and only while it is inside m_BoundingShapeTarget2D. With no finger left, a target
 * outside that inner shape is put on the closest point of m_BoundingShape2D. Without a target the
 * frame does nothing.
 */
#include "progression/VirtualCameraMovement.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

engine::Camera* VirtualCameraMovement::Camera() const {
  if (auto* c = _camera.Get()) return c;
  return engine::Camera::main();
}

void VirtualCameraMovement::Camera(engine::Camera* c) { _camera = c; }

void VirtualCameraMovement::Update() {
  engine::GameObject* target = virtualCameraTarget.Get();
  if (!target) return;
  auto fingers = Use.GetFingers();
  const engine::Vec2 delta = engine::Input::GetScreenDelta(fingers);
  const auto inside = [this](engine::Vec3 p) {
    // With no inner shape set every point counts as inside, so the drag is unlimited and nothing
    // is pulled back.
    auto* shape = m_BoundingShapeTarget2D.Get();
    return !shape || shape->OverlapPoint({p.x, p.y});
  };
  if (delta.x * delta.x + delta.y * delta.y >= 1e-10f) {
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
      auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
      // Turns screen units into canvas units: at scale factor 2, a drag of 10 moves the rect by 5
      // when sensitivity is 1.
      const float scale = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->scaleFactor() : 1.f;
      rt->SetAnchoredPosition(rt->anchoredPosition() + delta * (sensitivity / (scale > 0 ? scale : 1.f)));
    } else if (inside(target->WorldPosition())) {
      engine::Camera* cam = Camera();
      if (!cam) {
        engine::Log::Error("VirtualCameraMovement: no camera");
      } else {
        const engine::Vec3 p = target->WorldPosition();
        // Unprojecting at the target's own depth keeps it on its plane; its old z is then written
        // back unchanged.
        const float depth = p.z - cam->gameObject()->WorldPosition().z;
        engine::Vec2 screen = cam->WorldToScreenPoint(p) + delta * sensitivity;
        engine::Vec3 w = cam->ScreenToWorldPoint(screen, depth);
        target->SetWorldPosition({w.x, w.y, p.z});
      }
    }
  }
  if (fingers.empty()) {
    const engine::Vec3 p = target->WorldPosition();
    if (!inside(p))
      if (auto* outer = m_BoundingShape2D.Get()) {
        const engine::Vec2 c = outer->ClosestPoint({p.x, p.y});
        target->SetWorldPosition({c.x, c.y, p.z});
      }
  }
}

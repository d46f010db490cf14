/*
 * Moves its object across the hub, by a linear tween or in one jump. Both ways confine the goal
 * first and kill a running glide, so the latest request wins. Glides return their duration, for a
 * caller that must wait.
 */
#include "progression/CameraFurnitureFocus.h"

#include <algorithm>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

float CameraFurnitureFocus::GlideTime(float distance) const {
  // At speed 2, a distance of 1 takes 0.5 s and a distance of 10 is cut from 5 s to 1 s.
  if (speed <= 0) return 1;
  return std::min(distance / speed, 1.f);
}

engine::Vec3 CameraFurnitureFocus::Confined(engine::Vec3 p) const {
  if (!confine) return p;
  const engine::Camera* cam = engine::Camera::main();
  const float halfH = cam ? cam->orthographicSize : 5;
  const float aspect = engine::Screen::Height() > 0
                           ? static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height())
                           : 0.5625f;
  const float halfW = halfH * aspect;
  auto axis = [](float v, float lo, float hi, float half) {
    // With half 5, bounds 0 to 30 keep the centre within 5 to 25, while bounds 0 to 8 give 4. This
    // also keeps clamp's low limit from passing its high one, which is undefined.
    if (hi - lo <= 2 * half) return (lo + hi) / 2;
    return std::clamp(v, lo + half, hi - half);
  };
  p.x = axis(p.x, bounds.xMin(), bounds.xMax(), halfW);
  p.y = axis(p.y, bounds.yMin(), bounds.yMax(), halfH);
  return p;
}

float CameraFurnitureFocus::GlideTo(engine::Vec3 to) {
  to = Confined(to);
  engine::GameObject* go = gameObject();
  const float d = (to - go->WorldPosition()).Length();
  const float t = GlideTime(d);
  // A new glide replaces one still running.
  if (glide_.IsActive()) glide_.Kill();
  glide_ = engine::Tweens::Move(go, to, t).SetEase(engine::Ease::Linear).SetTarget(go);
  return t;
}

float CameraFurnitureFocus::Focus(engine::GameObject* target) {
  if (!target) return 0;
  engine::Vec3 p = target->WorldPosition();
  // Keeping the camera's own z leaves depth out of the distance and so out of the duration.
  p.z = gameObject()->WorldPosition().z;
  return GlideTo(p);
}

float CameraFurnitureFocus::FocusPosition(engine::Vec3 position) {
  std::ostringstream os;
  os << "FocusPosition (" << position.x << ", " << position.y << ", " << position.z << ")";
  engine::Log::Info(os.str());
  return GlideTo(position);
}

void CameraFurnitureFocus::FocusImmediately(engine::GameObject* target) {
  if (target) FocusImmediately(target->WorldPosition());
}

void CameraFurnitureFocus::FocusImmediately(engine::Vec3 position) {
  if (glide_.IsActive()) glide_.Kill();
  engine::GameObject* go = gameObject();
  position = Confined(position);
  go->SetWorldPosition({position.x, position.y, go->WorldPosition().z});
}

#include "progression/CameraFurnitureFocus.h"

#include <algorithm>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"

float CameraFurnitureFocus::GlideTime(float distance) const {
  if (speed <= 0) return 1;
  return std::min(distance / speed, 1.f);
}

float CameraFurnitureFocus::GlideTo(engine::Vec3 to) {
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
  go->SetWorldPosition({position.x, position.y, go->WorldPosition().z});
}

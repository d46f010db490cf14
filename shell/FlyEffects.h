#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// An item icon placed in the world.
class ItemProp : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ItemProp";
  engine::Ref<engine::SpriteRenderer> icon;
  std::string itemId;

  // Clones the template at `spawnPos` with `itemId`; null for an unknown template.
  static engine::GameObject* Spawn(engine::Vec3 spawnPos, const std::string& itemId,
                                   const std::string& address = kTemplate);
  void Start() override;
};

// The interface's flying reward icon (its object also carries a DisplayItem and a CurveMove).
class ItemDoneTaskController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ItemDoneTask";
  // The icon's sprite name for a reward id ("Coin" -> "icon_gold", ...).
  static std::string IconName(const std::string& ItemID);
  void SetUpData(const std::string& ItemID, engine::Vec3 FunitureTarget, std::function<void()> callback,
                 bool ajustSpawnPos, bool isPooling);
  void SetUpDataAjust(const std::string& ItemID, engine::Vec3 FunitureTarget, std::function<void()> callback);
};

// A Bezier drop flight to a point in the plane.
class DropItemFly : public engine::Component {
 public:
  void DOMove(engine::Vec2 pos, float speed, std::function<void()> callback);
  static engine::Vec3 CalculateQuadraticBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);

 private:
  engine::Routine Fly(engine::Vec2 pos, float speed, std::function<void()> callback);
};

// Returns its object to the object pool a while after each enable.
class AutoDespawnObject : public engine::Component {
 public:
  float timeToDespawn = 1.5f;
  void OnEnable() override;

 private:
  engine::Routine Wait();
};

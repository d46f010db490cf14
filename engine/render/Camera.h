#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

class GameObject;

// An orthographic camera looking down +z: orthographicSize is half the view height in world
// units. Screen points are pixels from the lower-left corner.
class Camera final : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.98f, 0.93f, 0.84f, 1};
  int depth = 0;
  // World sprites of one sorting order draw farthest first along this axis ((0, 1, 0): lower
  // objects in front).
  Vec3 transparencySortAxis{0, 0, 1};

  // The camera tagged "MainCamera", else the first enabled camera (null when none).
  static Camera* main();

  Vec2 WorldToScreenPoint(Vec3 world) const;
  // The world point under a screen point, `distance` in front of the camera.
  Vec3 ScreenToWorldPoint(Vec2 screen, float distance = 0) const;
  float WorldUnitsPerPixel() const;
  float Aspect() const;
};

// A 2D collider shape: pointer hits on world objects, and bounding areas.
class Collider2D : public Component {
 public:
  Vec2 offset{};
  bool raycastTarget = true;  // pointer events hit it
  virtual bool OverlapPoint(Vec2 world) const = 0;
  virtual Vec2 ClosestPoint(Vec2 world) const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool OverlapPoint(Vec2 world) const override;
  Vec2 ClosestPoint(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool OverlapPoint(Vec2 world) const override;
  Vec2 ClosestPoint(Vec2 world) const override;
};

// A closed polygon (points local to the object, scaled by it).
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;
  bool OverlapPoint(Vec2 world) const override;
  Vec2 ClosestPoint(Vec2 world) const override;

 private:
  std::vector<Vec2> WorldPoints() const;
};

// The camera rig: the main camera takes the position (x, y; its own z kept) and lens size of
// the live virtual camera of highest priority, which follows its target, confined to a shape.
class VirtualCamera final : public Component {
 public:
  Ref<GameObject> follow;
  float orthographicSize = 5;  // the lens
  int priority = 10;
  Ref<Collider2D> confiner;   // keeps the view's centre inside (none: free)

  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace engine

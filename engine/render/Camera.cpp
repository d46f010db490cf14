/*
 * Maps points between world and screen for an orthographic camera, answers point queries on 2D
 * shapes, and moves the main camera from virtual rigs. The rigs tie these together: a late update
 * finds the main camera, passes its target through a collider's ClosestPoint and writes position
 * and lens size to the camera. Cameras and rigs come from per-world lists refreshed when the tree
 * version changes, so enabled state, tag and priority are read afresh on each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// The components of type T in tree order, found again (through the index of components by
// type) only when the tree changes shape; with `dropDestroying`, those on an object asked to
// be destroyed (or under one) count as gone.
template <class T, bool dropDestroying>
struct FoundOfType : WorldService {
  explicit FoundOfType(World& w) : world(w) {}
  // Returns the cached list itself, so a call after a tree change refills the vector that earlier
  // callers still refer to.
  const std::vector<T*>& All() {
    if (!valid || version != world.TreeVersion()) {
      found = world.FindObjectsOfType<T>();
      if constexpr (dropDestroying)
        std::erase_if(found, [](T* c) {
          for (const GameObject* g = c->gameObject(); g; g = g->Parent())
            if (g->IsDestroying()) return true;
          return false;
        });
      version = world.TreeVersion();
      valid = true;
    }
    return found;
  }
  World& world;
  std::vector<T*> found;
  unsigned long long version = 0;
  bool valid = false;
};
using CameraCache = FoundOfType<Camera, true>;
}  // namespace

Camera* Camera::main() {
  auto& w = World::Current();
  Camera* first = nullptr;
  for (auto* c : w.GetService<CameraCache>().All()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

// With orthographicSize 5 and a screen 1000 pixels high this is 10 / 1000 = 0.01, so one world
// unit covers 100 pixels.
float Camera::WorldUnitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::Height()); }

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 c = gameObject()->WorldPosition();
  float k = WorldUnitsPerPixel();
  return {(w.x - c.x) / k + Screen::Width() / 2.f, (w.y - c.y) / k + Screen::Height() / 2.f};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s, float distance) const {
  Vec3 c = gameObject()->WorldPosition();
  float k = WorldUnitsPerPixel();
  return {c.x + (s.x - Screen::Width() / 2.f) * k, c.y + (s.y - Screen::Height() / 2.f) * k, c.z + distance};
}

namespace {
// The offset is scaled with the object but not rotated, so the shapes built on this centre ignore
// rotation.
Vec2 Center(const Collider2D& c) {
  Vec3 p = c.gameObject()->WorldPosition();
  Vec3 s = c.gameObject()->WorldScale();
  return {p.x + c.offset.x * s.x, p.y + c.offset.y * s.y};
}
Vec2 ClosestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // A segment of zero length yields a. Otherwise t is clamped to the ends: for a (0, 0), b (4, 0)
  // and p (6, 3), 24 / 16 = 1.5 becomes 1, giving b.
  float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
  return a + ab * t;
}
}  // namespace

bool BoxCollider2D::OverlapPoint(Vec2 w) const {
  Vec2 c = Center(*this);
  Vec3 s = gameObject()->WorldScale();
  // A mirrored object has negative scale; without abs the half extents would be negative and no
  // point could match.
  float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
  return std::abs(w.x - c.x) <= hw && std::abs(w.y - c.y) <= hh;
}
Vec2 BoxCollider2D::ClosestPoint(Vec2 w) const {
  if (OverlapPoint(w)) return w;
  Vec2 c = Center(*this);
  Vec3 s = gameObject()->WorldScale();
  float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
  return {std::clamp(w.x, c.x - hw, c.x + hw), std::clamp(w.y, c.y - hh, c.y + hh)};
}

bool CircleCollider2D::OverlapPoint(Vec2 w) const {
  Vec2 c = Center(*this);
  float r = radius * std::abs(gameObject()->WorldScale().x);
  return (w - c).Length() <= r;
}
Vec2 CircleCollider2D::ClosestPoint(Vec2 w) const {
  if (OverlapPoint(w)) return w;
  Vec2 c = Center(*this);
  float r = radius * std::abs(gameObject()->WorldScale().x);
  Vec2 d = w - c;
  float len = d.Length();
  // Pulls the point back along its ray to the rim: with r = 2 and d = (6, 8), len is 10 and the
  // result is c + (1.2, 1.6).
  return len > 0 ? c + d * (r / len) : c;
}

std::vector<Vec2> PolygonCollider2D::WorldPoints() const {
  Vec2 c = Center(*this);
  Vec3 s = gameObject()->WorldScale();
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (auto p : points) out.push_back({c.x + p.x * s.x, c.y + p.y * s.y});
  return out;
}
bool PolygonCollider2D::OverlapPoint(Vec2 w) const {
  auto pts = WorldPoints();
  bool inside = false;
  // j trails i by one, starting at the last point to close the outline. With no points the size
  // wraps around, but the loop never runs.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    // Each edge crossed to the right of the point flips the result. The strict comparison counts a
    // shared vertex once and skips level edges, which would divide by zero.
    if (((pts[i].y > w.y) != (pts[j].y > w.y)) &&
        (w.x < (pts[j].x - pts[i].x) * (w.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
      inside = !inside;
  }
  return inside;
}
Vec2 PolygonCollider2D::ClosestPoint(Vec2 w) const {
  auto pts = WorldPoints();
  if (pts.empty()) return w;
  if (OverlapPoint(w)) return w;
  Vec2 best = pts[0];
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 q = ClosestOnSegment(w, pts[i], pts[(i + 1) % pts.size()]);
    float d = (q - w).Length();
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

// Applies the rig at once, under the same priority check, rather than waiting for the next late
// update.
void VirtualCamera::OnEnable() { LateUpdate(); }

namespace {
// The rigs of the tree, found again only when the tree changes shape.
using VirtualCameraCache = FoundOfType<VirtualCamera, false>;
}  // namespace

void VirtualCamera::LateUpdate() {
  // Only the live rig of highest priority drives the camera.
  for (auto* v : GetWorld().GetService<VirtualCameraCache>().All())
    if (v != this && v->IsActiveAndEnabled() && v->priority > priority) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 target = follow ? follow->WorldPosition() : gameObject()->WorldPosition();
  Vec2 p{target.x, target.y};
  if (auto* c = confiner.Get()) p = c->ClosestPoint(p);
  // The rig moves too, so without a follow target its confined position is the starting point of
  // the next update.
  gameObject()->SetWorldPosition({p.x, p.y, gameObject()->WorldPosition().z});
  Vec3 cp = cam->gameObject()->WorldPosition();
  cam->gameObject()->SetWorldPosition({p.x, p.y, cp.z});
  cam->orthographicSize = orthographicSize;
}

}  // namespace engine

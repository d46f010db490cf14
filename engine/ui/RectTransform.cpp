/*
 * Keeps an object's localPosition and its offset from an anchor point in the parent's rectangle in
 * step. Sync compares the parent and local position with those remembered from the previous pass
 * to tell which side changed, then writes localPosition from the offset. Sizes are not stored but
 * worked out up the chain of parents at each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void RectTransform::Awake() { Sync(); }

RectTransform* RectTransform::ParentRect() const {
  GameObject* go = gameObject();
  if (!go) return nullptr;
  unsigned long long v = go->GetWorld().TreeVersion();
  // The component lookup runs again only when the tree version differs; a null result is cached
  // too.
  if (parentRectVersion_ != v) {
    GameObject* p = go->Parent();
    parentRect_ = p ? p->GetComponent<RectTransform>() : nullptr;
    parentRectVersion_ = v;
  }
  return parentRect_;
}

Vec2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect();
  return p ? p->Size() : Vec2{};
}

Rect RectTransform::rect() const { return RectFor(ParentSize()); }

Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = ParentRect();
  if (!p) return {};
  Rect pr = p->rect();
  return AnchorReferenceIn(&pr);
}

Vec2 RectTransform::AnchorReferenceIn(const Rect* parentRect) const {
  if (!parentRect) return {};
  const Rect& pr = *parentRect;
  // The pivot picks the point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
  // the parent's width.
  float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
  float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

void RectTransform::Sync() {
  RectTransform* p = ParentRect();
  if (!p) return SyncWithParentRect(nullptr);
  Rect pr = p->rect();
  SyncWithParentRect(&pr);
}

void RectTransform::SyncWithParentRect(const Rect* parentRect) {
  GameObject* go = gameObject();
  if (!go) return;
  Vec2 ref = AnchorReferenceIn(parentRect);
  Vec2 local{go->localPosition.x, go->localPosition.y};
  if (!synced_) {
    anchored_ = local;  // a fresh object's position counts from its anchors
  } else if (go->Parent() != lastParent_) {
    anchored_ = local - ref;  // re-parented: the local position holds
  } else if (!(local == lastLocal_)) {
    // The move was made against the old reference, so that one is subtracted: local 65 with old
    // reference 50 gives 15. If no branch runs, the offset stands and a reference going from 50 to
    // 80 carries the object along.
    anchored_ = local - lastRef_;  // moved by someone
  }
  lastParent_ = go->Parent();
  go->localPosition.x = anchored_.x + ref.x;
  go->localPosition.y = anchored_.y + ref.y;
  // Remembers what was written here, so the next Sync can recognise a write made elsewhere.
  lastLocal_ = {go->localPosition.x, go->localPosition.y};
  lastRef_ = ref;
  synced_ = true;
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  // Brings lastRef_ up to date before it is added below.
  Sync();
  anchored_ = p;
  GameObject* go = gameObject();
  if (!go) return;
  go->localPosition.x = p.x + lastRef_.x;
  go->localPosition.y = p.y + lastRef_.y;
  lastLocal_ = {go->localPosition.x, go->localPosition.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 ps = ParentSize();
  // RectFor solved for sizeDelta: size 150 in a parent 200 wide with anchors 0..1 gives -50.
  if (axis == 0)
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
  else
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
}

void RectTransform::SetSize(Vec2 s) {
  SetSizeWithCurrentAnchors(0, s.x);
  SetSizeWithCurrentAnchors(1, s.y);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  // Comes last because the reference point depends on the anchors.
  SetAnchoredPosition({0, 0});
}

Rect RectTransform::WorldRect() const {
  GameObject* go = gameObject();
  Rect r = rect();
  if (!go) return r;
  Vec3 wp = go->WorldPosition();
  Vec3 ws = go->WorldScale();
  float x0 = wp.x + r.x * ws.x, x1 = wp.x + r.xMax() * ws.x;
  float y0 = wp.y + r.y * ws.y, y1 = wp.y + r.yMax() * ws.y;
  // A negative scale swaps the edges: local -20..80 at scale -1 gives x -80, width 100.
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

Vec2 RectTransform::WorldToLocal(Vec3 world) const {
  GameObject* go = gameObject();
  if (!go) return {world.x, world.y};
  Vec3 wp = go->WorldPosition();
  Vec3 ws = go->WorldScale();
  return {ws.x != 0 ? (world.x - wp.x) / ws.x : 0, ws.y != 0 ? (world.y - wp.y) / ws.y : 0};
}

}  // namespace engine

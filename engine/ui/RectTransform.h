#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;

// The layout rectangle of a user-interface object, inside its parent's rectangle.
// The pivot's place is the object's localPosition: anchoredPosition is that place measured
// from the anchor reference point, so moving the object (or tweening its localPosition) and
// setting anchoredPosition are the same thing. When the parent's rectangle changes, the
// layout pass keeps the anchored position.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 p);
  // The rectangle in local coordinates (relative to the pivot).
  Rect rect() const;
  Vec2 Size() const { return rect().size(); }
  // Sets the size along one axis whatever the anchors (0 = width, 1 = height).
  void SetSizeWithCurrentAnchors(int axis, float size);
  void SetSize(Vec2 size);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();
  // The rectangle in world space (for overlay canvases: screen pixels), ignoring rotation.
  Rect WorldRect() const;
  // Local point (relative to the pivot, in this object's units) for a world point.
  Vec2 WorldToLocal(Vec3 world) const;

  RectTransform* ParentRect() const;
  Vec2 ParentSize() const;
  // Re-applies the anchored position after the parent's rectangle changed.
  void Sync();
  // The same, for callers that walk the tree from the top and know the parent's rectangle
  // (null: no parent rectangle); the rectangle for a given parent size.
  void SyncWithParentRect(const Rect* parentRect);
  Rect RectFor(Vec2 parentSize) const {
    float w = sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x;
    float h = sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
  }

  void Awake() override;

 private:
  Vec2 AnchorReference() const;
  Vec2 AnchorReferenceIn(const Rect* parentRect) const;
  Vec2 anchored_{};
  Vec2 lastRef_{};
  Vec2 lastLocal_{};
  const GameObject* lastParent_ = nullptr;
  bool synced_ = false;
  // The parent's rectangle as of a shape of the tree.
  mutable RectTransform* parentRect_ = nullptr;
  mutable unsigned long long parentRectVersion_ = 0;
};

}  // namespace engine

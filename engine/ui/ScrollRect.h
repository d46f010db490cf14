#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Moves its content inside a viewport by dragging or the wheel. Normalised positions run
// 0..1: horizontal 0 = left edge shown, vertical 1 = top edge shown.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler, public LayoutController {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 30;
  UiEvent<Vec2> onValueChanged;
  UiEvent<> onBeginDrag, onEndDrag;

  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  // How far the content is scrolled, in content units: x from the left, y from the top.
  Vec2 ScrollOffset();
  Vec2 velocity;
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity = {0, 0}; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void ApplyLayout() override { Clamp(); }
  void LateUpdate() override;

 private:
  RectTransform* View();
  void MoveContentBy(Vec2 screenDelta);
  void Clamp();
  float PixelsToWorld() const;
  bool dragging_ = false;
  Vec2 last_{-1e9f, -1e9f};
};

// A vertical list of `itemCount` rows of one height that keeps only the rows it shows (plus
// two) and reuses them as the list scrolls: `createRow` makes a row under the content,
// `bindRow` fills a row for an index whenever the row it shows changes.
class RecyclingListView : public Component, public LayoutController {
 public:
  float rowHeight = 80;
  float spacing = 0;
  std::function<GameObject*(GameObject* content)> createRow;
  std::function<void(GameObject* row, int index)> bindRow;

  void SetItemCount(int count);
  int ItemCount() const { return count_; }
  // The scroll position in rows (0: row 0 at the top edge; 2.5: half way through row 2).
  float ScrollPosition();
  void SetScrollPosition(float rows);
  // Scrolls so that row `index` comes to the top edge, over `duration` seconds (0: at once).
  void ScrollTo(float index, float duration = 0, Ease ease = Ease::OutCubic);
  UiEvent<float> onScrollPositionChanged;
  // Binds every shown row again (data changed).
  void Refresh();
  void ScrollToIndex(int index);
  // The row object showing `index`, or null when it is not shown.
  GameObject* GetRow(int index) const;
  std::vector<std::pair<int, GameObject*>> VisibleRows() const;
  int RowObjectCount() const { return static_cast<int>(rows_.size()); }
  int BindCount() const { return binds_; }  // rows bound so far

  void ApplyLayout() override;

 private:
  ScrollRect* Scroll() const;
  struct Row {
    Ref<GameObject> go;
    int index = -1;
  };
  std::vector<Row> rows_;
  int count_ = 0;
  int binds_ = 0;
  bool dirty_ = false;
  float lastPosition_ = -1;
};

}  // namespace engine

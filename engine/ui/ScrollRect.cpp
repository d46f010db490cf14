/*
 * Scrolls content and recycles list rows. ScrollRect turns drags, the wheel and leftover velocity
 * into changes of the content's localPosition, then clamps it and tells its listeners.
 * RecyclingListView works with the ScrollRect on its own object: it sizes the content for the full
 * row count, reads the scroll offset back and spreads a small pool of row objects over the indices
 * in view. Rows follow the scroll only when its ApplyLayout runs.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* ScrollRect::View() {
  if (auto* v = viewport.Get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

float ScrollRect::PixelsToWorld() const {
  Canvas* root = nullptr;
  // The walk goes on to the top, so the outermost canvas supplies the camera. Without a camera one
  // pixel is one world unit.
  for (GameObject* g = gameObject(); g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>()) root = c;
  Camera* cam = root ? root->RenderCamera() : nullptr;
  return cam ? cam->WorldUnitsPerPixel() : 1.f;
}

void ScrollRect::MoveContentBy(Vec2 d) {
  auto* c = content.Get();
  if (!c) return;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  float k = PixelsToWorld();
  GameObject* go = c->gameObject();
  Vec3 ps = go->Parent() ? go->Parent()->WorldScale() : Vec3::One();
  // Pixels become world units, then the parent's units: 10 pixels at 0.5 units a pixel under a
  // parent scale of 2 move the content by 2.5.
  go->localPosition.x += ps.x != 0 ? d.x * k / ps.x : 0;
  go->localPosition.y += ps.y != 0 ? d.y * k / ps.y : 0;
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v || movementType == MovementType::Unrestricted) return;
  c->Sync();
  Rect C = c->WorldRect(), V = v->WorldRect();
  GameObject* go = c->gameObject();
  Vec3 ps = go->Parent() ? go->Parent()->WorldScale() : Vec3::One();
  float dx = 0, dy = 0;
  // Content smaller than the view sits at its left and top edges. Larger content must cover the
  // view: with a view of 0..100 and content 300 wide, the left edge may lie in -200..0. The size
  // test also keeps the clamp bounds in order.
  if (C.width <= V.width)
    dx = V.x - C.x;
  else
    dx = std::clamp(C.x, V.xMax() - C.width, V.x) - C.x;
  if (C.height <= V.height)
    dy = V.yMax() - C.yMax();
  else
    dy = std::clamp(C.yMax(), V.yMax(), V.y + C.height) - C.yMax();
  if (dx != 0 && ps.x != 0) go->localPosition.x += dx / ps.x;
  if (dy != 0 && ps.y != 0) go->localPosition.y += dy / ps.y;
}

Vec2 ScrollRect::ScrollOffset() {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v) return {};
  c->Sync();
  Rect C = c->WorldRect(), V = v->WorldRect();
  Vec3 s = c->gameObject()->WorldScale();
  // Divides by the content's own scale, giving units inside the content; moves divide by the
  // parent's scale, because localPosition is in the parent's units.
  return {s.x != 0 ? (V.x - C.x) / s.x : 0, s.y != 0 ? (C.yMax() - V.yMax()) / s.y : 0};
}

Vec2 ScrollRect::normalizedPosition() {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v) return {0, 1};
  c->Sync();
  Rect C = c->WorldRect(), V = v->WorldRect();
  float hx = C.width - V.width, hy = C.height - V.height;
  float nx = hx > 0 ? (V.x - C.x) / hx : 0;
  // Content 300 high in a view of 100 has 200 hidden; scrolled 50 from the top it gives 1 - 50 /
  // 200 = 0.75. With nothing hidden the top counts as shown.
  float ny = hy > 0 ? 1 - (C.yMax() - V.yMax()) / hy : 1;
  return {nx, ny};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetHorizontalNormalizedPosition(p.x);
  SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v) return;
  c->Sync();
  Rect C = c->WorldRect(), V = v->WorldRect();
  float hx = C.width - V.width;
  if (hx <= 0) return;
  // With n limited to 0..1 the content stays within the edges, so no Clamp follows.
  float wantX = V.x - Clamp01(n) * hx;
  GameObject* go = c->gameObject();
  Vec3 ps = go->Parent() ? go->Parent()->WorldScale() : Vec3::One();
  if (ps.x != 0) go->localPosition.x += (wantX - C.x) / ps.x;
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v) return;
  c->Sync();
  Rect C = c->WorldRect(), V = v->WorldRect();
  float hy = C.height - V.height;
  if (hy <= 0) return;
  // Vertical runs the other way: 1 puts the tops together, 0 raises the content by the whole
  // hidden height.
  float wantTop = V.yMax() + (1 - Clamp01(n)) * hy;
  GameObject* go = c->gameObject();
  Vec3 ps = go->Parent() ? go->Parent()->WorldScale() : Vec3::One();
  if (ps.y != 0) go->localPosition.y += (wantTop - C.yMax()) / ps.y;
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  // Grabbing the content ends any glide still running.
  velocity = {0, 0};
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  MoveContentBy(e.delta);
  double dt = GetWorld().unscaledDeltaTime();
  // Pixels a second from the latest step alone: 8 pixels in 0.016 s give 500. A zero time step
  // keeps the previous value.
  if (dt > 0) velocity = e.delta * static_cast<float>(1.0 / dt);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity = {0, 0};
  onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData& e) {
  MoveContentBy({0, -e.scrollDelta * scrollSensitivity});
}

void ScrollRect::LateUpdate() {
  if (dragging_ || !inertia) return;
  // The decay alone only approaches zero, so a slow glide is cut off here; otherwise listeners
  // would keep being called.
  if (std::abs(velocity.x) < 1 && std::abs(velocity.y) < 1) {
    velocity = {0, 0};
    return;
  }
  float dt = static_cast<float>(GetWorld().unscaledDeltaTime());
  MoveContentBy(velocity * dt);
  // The rate is the share of speed left after one second, whatever the frame rate: 1000 falls to
  // 135 at 0.135.
  velocity = velocity * std::pow(decelerationRate, dt);
}

// ---------------------------------------------------------------- recycling list

ScrollRect* RecyclingListView::Scroll() const { return gameObject()->GetComponent<ScrollRect>(); }

void RecyclingListView::SetItemCount(int count) {
  count_ = std::max(0, count);
  // Makes the next layout clamp the scroll position to the new content height.
  dirty_ = true;
  ApplyLayout();
}

void RecyclingListView::Refresh() {
  // No row has index -1, so the layout binds each shown row afresh.
  for (auto& r : rows_) r.index = -1;
  ApplyLayout();
}

void RecyclingListView::ScrollToIndex(int index) { SetScrollPosition(static_cast<float>(index)); }

float RecyclingListView::ScrollPosition() {
  auto* s = Scroll();
  float step = rowHeight + spacing;
  if (!s || !s->content || step <= 0) return 0;
  return std::max(0.f, s->ScrollOffset().y) / step;
}

void RecyclingListView::SetScrollPosition(float rows) {
  auto* s = Scroll();
  if (!s || !s->content) return;
  // The hidden height below relies on a content size that matches the current count; the second
  // call places rows for the new position.
  ApplyLayout();
  float step = rowHeight + spacing;
  auto* c = s->content.Get();
  auto* v = s->viewport ? s->viewport.Get() : gameObject()->GetComponent<RectTransform>();
  float hidden = c->Size().y - (v ? v->Size().y : 0);
  if (hidden <= 0) return;
  s->SetVerticalNormalizedPosition(1 - std::clamp(rows * step / hidden, 0.f, 1.f));
  ApplyLayout();
}

void RecyclingListView::ScrollTo(float index, float duration, Ease ease) {
  // Stops an earlier scroll of this list, so two tweens do not both drive the position.
  Tweens::Kill(this);
  if (duration <= 0) {
    SetScrollPosition(index);
    return;
  }
  Tweens::To([this] { return ScrollPosition(); }, [this](float v) { SetScrollPosition(v); }, index, duration)
      .SetEase(ease)
      .SetTarget(this);
}

GameObject* RecyclingListView::GetRow(int index) const {
  for (auto& r : rows_)
    if (r.index == index && r.go && r.go->ActiveSelf()) return r.go.Get();
  return nullptr;
}

std::vector<std::pair<int, GameObject*>> RecyclingListView::VisibleRows() const {
  std::vector<std::pair<int, GameObject*>> out;
  for (auto& r : rows_)
    if (r.go && r.go->ActiveSelf() && r.index >= 0) out.emplace_back(r.index, r.go.Get());
  // Pool order follows index modulo pool size, so it is not list order.
  std::sort(out.begin(), out.end());
  return out;
}

void RecyclingListView::ApplyLayout() {
  auto* s = Scroll();
  if (!s || !s->content || !createRow) return;
  RectTransform* c = s->content.Get();
  auto* v = s->viewport ? s->viewport.Get() : gameObject()->GetComponent<RectTransform>();
  if (!v) return;
  float step = rowHeight + spacing;
  if (step <= 0) return;
  // The content holds every row, anchored to the top of the viewport.
  c->anchorMin = {0, 1};
  c->anchorMax = {1, 1};
  c->pivot = {0.5f, 1};
  c->sizeDelta.x = 0;
  // The last row has no spacing after it: 3 rows of 80 with spacing 10 take 260.
  c->sizeDelta.y = std::max(0.f, count_ * step - spacing);
  // Must follow the new height and precede reading the offset, or a shortened list could be laid
  // out from a position past its end.
  if (dirty_) {
    s->ApplyLayout();
    dirty_ = false;
  }
  float viewH = v->Size().y;
  // A view of 200 with a step of 80 needs 3 + 2 = 5 rows, which covers rows cut off at either
  // edge.
  int needed = std::min(count_, static_cast<int>(std::ceil(viewH / step)) + 2);
  while (static_cast<int>(rows_.size()) < needed) {
    GameObject* go = createRow(c->gameObject());
    if (!go) break;
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    rows_.push_back({go, -1});
  }
  // Drops rows whose object is gone before the pool is counted, since the loop below uses each
  // object unchecked.
  std::erase_if(rows_, [](const Row& r) { return !r.go; });
  int pool = static_cast<int>(rows_.size());
  if (pool == 0) return;
  float offset = std::max(0.f, s->ScrollOffset().y);
  // Near the end the whole pool stays in use: 10 rows and a pool of 5 cap the first index at 5.
  int first = std::clamp(static_cast<int>(std::floor(offset / step)), 0, std::max(0, count_ - pool));
  std::vector<bool> used(static_cast<size_t>(pool), false);
  for (int i = first; i < std::min(count_, first + pool); ++i) {
    // An index keeps its slot while the pool size holds: going from rows 3..7 to 4..8 with a pool
    // of 5 rebinds only slot 3, from 3 to 8.
    Row& r = rows_[static_cast<size_t>(i % pool)];
    used[static_cast<size_t>(i % pool)] = true;
    GameObject* go = r.go.Get();
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, rowHeight};
    rt->SetAnchoredPosition({0, -static_cast<float>(i) * step});
    if (!go->ActiveSelf()) go->SetActive(true);
    if (r.index != i) {
      r.index = i;
      ++binds_;
      if (bindRow) bindRow(go, i);
    }
  }
  for (int k = 0; k < pool; ++k)
    if (!used[static_cast<size_t>(k)]) {
      // Forgetting the index forces a bind when this row is shown again.
      rows_[static_cast<size_t>(k)].index = -1;
      if (auto* go = rows_[static_cast<size_t>(k)].go.Get(); go && go->ActiveSelf()) go->SetActive(false);
    }
  float pos = offset / step;
  // Layouts without scrolling stay silent. The start value of -1 lets the first one through, as
  // the position is never negative.
  if (pos != lastPosition_) {
    lastPosition_ = pos;
    onScrollPositionChanged.Invoke(pos);
  }
}

}  // namespace engine

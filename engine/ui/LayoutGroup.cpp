/*
 * Computes child rectangles and writes them to the children's transforms. ApplyLayout collects the
 * children, lets the subclass's Arrange place them in the padded area with y down, then aligns the
 * block as a whole and converts to anchored positions. PreferredSize runs the same Arrange only to
 * measure, so fitting and placing follow the same rules.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (auto& ch : gameObject()->Children()) {
    if (!ch->ActiveSelf() || ch->IsDestroying()) continue;
    auto* rt = ch->GetComponent<RectTransform>();
    if (!rt) continue;
    // Such a child takes no room in the group and keeps its own position.
    if (auto* le = ch->GetComponent<LayoutElement>(); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// A negative preference means unset, and each axis is decided separately; 0 is a real size.
Vec2 LayoutGroup::ChildSize(RectTransform* rt) {
  Vec2 s = rt->Size();
  if (auto* le = rt->gameObject()->GetComponent<LayoutElement>()) {
    if (le->preferredWidth >= 0) s.x = le->preferredWidth;
    if (le->preferredHeight >= 0) s.y = le->preferredHeight;
  }
  return s;
}

// The size is the furthest right and bottom edge plus padding. Two children 100 wide in a row,
// with spacing 10 and padding 5 on each side, give 5 + 210 + 5 = 220.
Vec2 LayoutGroup::PreferredSize() {
  auto kids = Children();
  auto* rt = gameObject()->GetComponent<RectTransform>();
  Vec2 own = rt ? rt->Size() : Vec2{};
  Vec2 inner{own.x - padding.left - padding.right, own.y - padding.top - padding.bottom};
  auto placed = Arrange(kids, inner);
  float w = 0, h = 0;
  for (auto& p : placed) {
    w = std::max(w, p.pos.x + p.size.x);
    h = std::max(h, p.pos.y + p.size.y);
  }
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void LayoutGroup::ApplyLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // Fitting comes first because the rectangle read below must already have the new size.
  if (fitWidth || fitHeight) {
    Vec2 pref = PreferredSize();
    if (fitWidth) rt->SetSizeWithCurrentAnchors(0, pref.x);
    if (fitHeight) rt->SetSizeWithCurrentAnchors(1, pref.y);
  }
  auto kids = Children();
  Rect own = rt->rect();
  Vec2 inner{own.width - padding.left - padding.right, own.height - padding.top - padding.bottom};
  auto placed = Arrange(kids, inner);
  // Alignment of the whole block inside the padded area.
  float bw = 0, bh = 0;
  for (auto& p : placed) {
    bw = std::max(bw, p.pos.x + p.size.x);
    bh = std::max(bh, p.pos.y + p.size.y);
  }
  // Relies on the order of TextAnchor, three columns by three rows: MiddleRight is 5, so fx = 2 *
  // 0.5 = 1 and fy = 1 * 0.5 = 0.5.
  int a = static_cast<int>(childAlignment);
  float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
  float ox = padding.left + (inner.x - bw) * fx, oy = padding.top + (inner.y - bh) * fy;
  for (auto& p : placed) {
    RectTransform* c = p.rt;
    // Anchored to the parent's top-left corner, where y points up, hence the negated y below.
    c->anchorMin = c->anchorMax = {0, 1};
    c->SetSize(p.size);
    float x = ox + p.pos.x + p.size.x * c->pivot.x;
    // The pivot is measured from the bottom, so its distance from the top edge is 1 - pivot.y of
    // the height.
    float y = oy + p.pos.y + p.size.y * (1 - c->pivot.y);
    c->SetAnchoredPosition({x, -y});
  }
}

std::vector<LayoutGroup::Placed> HorizontalOrVerticalLayoutGroup::Line(const std::vector<RectTransform*>& kids,
                                                                        Vec2 inner, bool horizontal) {
  std::vector<Placed> out;
  float along = 0;
  size_t n = kids.size();
  float totalMain = 0;
  for (auto* k : kids) totalMain += horizontal ? ChildSize(k).x : ChildSize(k).y;
  // Space left after the children and the n - 1 gaps. The check on n keeps the unsigned
  // subtraction from wrapping when there are no children. A negative result shrinks nobody.
  float room = (horizontal ? inner.x : inner.y) - totalMain - spacing * (n > 0 ? static_cast<float>(n - 1) : 0.f);
  bool expandMain = horizontal ? childForceExpandWidth : childForceExpandHeight;
  bool controlMain = horizontal ? childControlWidth : childControlHeight;
  bool expandCross = horizontal ? childForceExpandHeight : childForceExpandWidth;
  bool controlCross = horizontal ? childControlHeight : childControlWidth;
  for (auto* k : kids) {
    Vec2 s = ChildSize(k);
    float main = horizontal ? s.x : s.y;
    float cross = horizontal ? s.y : s.x;
    // Controlled children grow by an equal share: 300 of room, two children of 100 and spacing 20
    // leave 80, so each becomes 140 and the second starts at 160.
    if (expandMain && controlMain && n > 0 && room > 0) main += room / static_cast<float>(n);
    if (expandCross && controlCross) cross = horizontal ? inner.y : inner.x;
    Vec2 size = horizontal ? Vec2{main, cross} : Vec2{cross, main};
    Vec2 pos = horizontal ? Vec2{along, 0} : Vec2{0, along};
    out.push_back({k, pos, size});
    along += main + spacing;
    // Uncontrolled children keep their size and the share becomes extra distance instead: in the
    // same case the second also starts at 160 but stays 100 wide.
    if (expandMain && !controlMain && n > 0 && room > 0) along += room / static_cast<float>(n);
  }
  return out;
}

std::vector<LayoutGroup::Placed> GridLayoutGroup::Arrange(const std::vector<RectTransform*>& kids, Vec2 inner) {
  int n = static_cast<int>(kids.size());
  int cols = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Division rounded up: 7 children in 3 rows need 3 columns.
    cols = std::max(1, (n + rows - 1) / rows);
  } else {
    // Spacing is added to the width because the last column has none after it: width 320, cells of
    // 100 and spacing 10 give 330 / 110 = 3. At least one column remains, however narrow the area.
    cols = std::max(1, static_cast<int>(std::floor((inner.x + spacing.x) / (cellSize.x + spacing.x))));
  }
  std::vector<Placed> out;
  for (int i = 0; i < n; ++i) {
    // Fills row by row: with 3 columns, child 4 goes to column 1 of row 1.
    int c = i % cols, r = i / cols;
    out.push_back({kids[static_cast<size_t>(i)], {c * (cellSize.x + spacing.x), r * (cellSize.y + spacing.y)}, cellSize});
  }
  return out;
}

}  // namespace engine

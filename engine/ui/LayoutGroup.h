#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Keeps a child out of its parent's layout group.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1, preferredHeight = -1;
};

// Places the active children in a row, a column or a grid, from the top-left corner.
class LayoutGroup : public Component, public LayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Grows this object to hold its children (the content of a scroll view).
  bool fitWidth = false, fitHeight = false;
  void ApplyLayout() override;
  Vec2 PreferredSize();

 protected:
  struct Placed {
    RectTransform* rt;
    Vec2 pos;   // top-left corner from this rectangle's top-left, y down
    Vec2 size;
  };
  virtual std::vector<Placed> Arrange(const std::vector<RectTransform*>& kids, Vec2 inner) = 0;
  std::vector<RectTransform*> Children() const;
  static Vec2 ChildSize(RectTransform* rt);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;

 protected:
  std::vector<Placed> Line(const std::vector<RectTransform*>& kids, Vec2 inner, bool horizontal);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  std::vector<Placed> Arrange(const std::vector<RectTransform*>& k, Vec2 inner) override { return Line(k, inner, true); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  std::vector<Placed> Arrange(const std::vector<RectTransform*>& k, Vec2 inner) override { return Line(k, inner, false); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

 protected:
  std::vector<Placed> Arrange(const std::vector<RectTransform*>& kids, Vec2 inner) override;
};

}  // namespace engine

/*
 * Builds small UI trees under one canvas and checks where things land and how they react to input.
 * Boxes are placed through their rect transforms, a frame is stepped so that scaling and layout
 * take effect, and then world or screen rectangles are compared with hand-worked numbers. Input
 * goes through the event system as clicks and drags at screen points, so hit testing is exercised
 * together with the widgets. The figures assume a screen of 540 by 960 with y pointing up, unless
 * a test resizes it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class WidgetsTest : public HeadlessTest {
 protected:
  GameObject* canvas = nullptr;
  void SetUp() override {
    canvas = world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // New boxes sit centred on their parent; with both anchors on one point, sizeDelta is the box's
  // full size.
  GameObject* Box(const std::string& name, GameObject* parent, Vec2 size) {
    auto* g = world().CreateObject(name, parent);
    g->AddComponent<RectTransform>()->sizeDelta = size;
    return g;
  }
  EventSystem& es() { return EventSystem::current(); }
};

}  // namespace

TEST_F(WidgetsTest, CanvasScalerMatchesWidthOrHeight) {
  CanvasScaler s;
  s.referenceResolution = {1080, 1920};
  s.matchWidthOrHeight = 0;
  // Matching width gives 540 / 1080 = 0.5; matching height below gives 2400 / 1920 = 1.25.
  EXPECT_FLOAT_EQ(s.ScaleFor(540, 960), 0.5f);
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.ScaleFor(1080, 2400), 1.25f);
  s.matchWidthOrHeight = 0.5f;
  // The width ratio is 2 and the height ratio 1. They blend as powers, 2^0.5 * 1^0.5, and not as
  // the plain average of 1.5.
  EXPECT_NEAR(s.ScaleFor(2160, 1920), std::sqrt(2.f), 1e-5);
  s.matchWidthOrHeight = 7;  // beyond 1 acts as 1
  EXPECT_FLOAT_EQ(s.ScaleFor(1080, 2400), 1.25f);
}

TEST_F(WidgetsTest, AnchorsFollowTheScreenSize) {
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {540, 960};
  auto* corner = Box("corner", canvas, {40, 40});
  auto* rt = corner->GetComponent<RectTransform>();
  // Both anchors and the pivot are in the top right corner, so the offset of -10 is the gap
  // between the box's corner and the screen's: 540 - 10 = 530 and 960 - 10 = 950.
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->pivot = {1, 1};
  rt->SetAnchoredPosition({-10, -10});
  hw.Step();
  Rect r = EventSystem::ScreenRectOf(corner);
  EXPECT_FLOAT_EQ(r.xMax(), 530);
  EXPECT_FLOAT_EQ(r.yMax(), 950);
  Screen::SetSize(1080, 1920);  // same aspect, twice the pixels
  hw.Step();
  r = EventSystem::ScreenRectOf(corner);
  // At scale 2 the gap of 10 units is 20 px, so the edge is at 1080 - 20. The anchored position
  // stays in canvas units and does not change.
  EXPECT_FLOAT_EQ(r.xMax(), 1060);
  EXPECT_FLOAT_EQ(r.width, 80);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -10);
  // A stretched child fills its parent whatever its size.
  auto* fill = Box("fill", canvas, {0, 0});
  fill->GetComponent<RectTransform>()->Stretch();
  EXPECT_FLOAT_EQ(EventSystem::ScreenRectOf(fill).width, 1080);
}

TEST_F(WidgetsTest, CameraCanvasPutsUiOnTheCameraWorld) {
  auto* cam = world().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->localPosition = {10, 20, -10};
  // Half the visible height in world units: 9.6 units across 960 px makes 100 px per unit.
  cam->AddComponent<Camera>()->orthographicSize = 4.8f;
  canvas->GetComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->GetComponent<Canvas>()->planeDistance = 10;
  auto* b = Box("b", canvas, {100, 100});
  b->GetComponent<RectTransform>()->SetAnchoredPosition({100, 0});
  hw.Step();
  // 100 px = 1 world unit: the box sits one unit right of the camera's centre.
  Vec3 w = b->WorldPosition();
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.y, 20, 1e-4);
  Vec2 s = EventSystem::ScreenPointOf(b);
  // Half the screen width plus the offset: 270 + 100.
  EXPECT_NEAR(s.x, 370, 1e-3);
  EXPECT_NEAR(s.y, 480, 1e-3);
  b->AddComponent<Image>();
  EXPECT_EQ(es().Raycast({370, 480}), b);
}

TEST_F(WidgetsTest, LayoutGroupsPlaceChildren) {
  auto* row = Box("row", canvas, {300, 100});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->padding.left = 5;
  for (int i = 0; i < 3; ++i) Box("c" + std::to_string(i), row, {50, 40});
  auto* grid = Box("grid", canvas, {200, 300});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {60, 60};
  g->spacing = {10, 10};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  for (int i = 0; i < 5; ++i) Box("g" + std::to_string(i), grid, {1, 1});
  row->Find("c1")->SetActive(false);  // inactive children take no place
  hw.Step();
  Rect rowR = row->GetComponent<RectTransform>()->WorldRect();
  Rect c0 = row->Find("c0")->GetComponent<RectTransform>()->WorldRect();
  Rect c2 = row->Find("c2")->GetComponent<RectTransform>()->WorldRect();
  EXPECT_FLOAT_EQ(c0.x - rowR.x, 5);
  // With c1 switched off, c2 follows c0 after a single gap. Had c1 kept its place, the distance
  // would be 10 + 50 + 10 = 70.
  EXPECT_FLOAT_EQ(c2.x - c0.xMax(), 10);
  EXPECT_FLOAT_EQ(rowR.yMax() - c0.yMax(), 0);
  Rect gr = grid->GetComponent<RectTransform>()->WorldRect();
  Rect g4 = grid->Find("g4")->GetComponent<RectTransform>()->WorldRect();
  // Index 4 in three columns is column 1, row 1, both counted from 0, so it lies one cell and one
  // gap in: 60 + 10.
  EXPECT_FLOAT_EQ(g4.x - gr.x, 70);       // second column
  EXPECT_FLOAT_EQ(gr.yMax() - g4.yMax(), 70);  // second row
  // The grid imposes its cell size on children that were created as 1 by 1.
  EXPECT_FLOAT_EQ(g4.width, 60);
}

TEST_F(WidgetsTest, ScrollViewDragsWithinItsContent) {
  auto* view = Box("view", canvas, {200, 300});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* content = Box("content", view, {200, 1000});
  auto* crt = content->GetComponent<RectTransform>();
  // Anchored along the view's top edge: the width comes from the view, with sizeDelta.x adding
  // nothing, and the height is fixed. The top pivot makes the content grow downwards.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 1000};
  auto* sr = view->AddComponent<ScrollRect>();
  sr->content = crt;
  sr->horizontal = false;
  // Without inertia the content stops where the drag ends, so the offsets can be checked exactly.
  sr->inertia = false;
  int begins = 0, ends = 0;
  sr->onBeginDrag.AddListener([&] { ++begins; });
  sr->onEndDrag.AddListener([&] { ++ends; });
  hw.Step();
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);  // top shown
  es().Drag({270, 400}, {270, 750}, 7);                 // 350 px up
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(sr->ScrollOffset().y, 350, 1e-3);
  // The content can travel 1000 - 300 = 700 px. An offset of 350 is half of that, and the position
  // counts down from 1 at the top.
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.5f, 1e-4);
  es().Drag({270, 400}, {270, 900}, 5);  // past the end: clamped
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-4);
  sr->SetVerticalNormalizedPosition(0.75f);
  // (1 - 0.75) * 700 = 175.
  EXPECT_NEAR(sr->ScrollOffset().y, 175, 1e-3);
  // The mask clips hits: a child outside the view cannot be clicked.
  auto* far = Box("far", content, {100, 100});
  far->GetComponent<RectTransform>()->SetAnchoredPosition({0, -900});
  far->AddComponent<Image>();
  hw.Step();
  Rect fr = far->GetComponent<RectTransform>()->WorldRect();
  // Makes sure the point really lies outside the view, since the hit test below would otherwise
  // say nothing about clipping.
  EXPECT_FALSE(view->GetComponent<RectTransform>()->WorldRect().Contains(fr.center()));
  EXPECT_NE(es().Raycast(fr.center()), far);
}

TEST_F(WidgetsTest, RecyclingListKeepsTheRightRows) {
  auto* view = Box("list", canvas, {300, 400});
  view->AddComponent<Image>();
  auto* content = Box("content", view, {0, 0});
  auto* sr = view->AddComponent<ScrollRect>();
  sr->content = content->GetComponent<RectTransform>();
  sr->horizontal = false;
  sr->inertia = false;
  auto* list = view->AddComponent<RecyclingListView>();
  list->rowHeight = 100;
  int created = 0;
  // Remembers the index last bound to each row object, to prove that reused rows show the right
  // item.
  std::map<GameObject*, int> shown;
  list->createRow = [&](GameObject* parent) {
    ++created;
    auto* r = world().CreateObject("row", parent);
    r->AddComponent<RectTransform>();
    r->AddComponent<Image>();
    return r;
  };
  list->bindRow = [&](GameObject* row, int index) { shown[row] = index; };
  list->SetItemCount(100);
  hw.Step();
  // Rows come from a pool sized by the view, 400 / 100 plus 2, and not by the 100 items.
  EXPECT_EQ(created, 6);  // 4 visible + 2
  auto rows = list->VisibleRows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.front().first, 0);
  EXPECT_EQ(shown[list->GetRow(3)], 3);
  int binds = list->BindCount();
  es().Drag({270, 300}, {270, 550}, 5);  // 250 px: rows 0 and 1 scrolled out
  hw.Step();
  rows = list->VisibleRows();
  // At an offset of 250 px row 2 is still half visible, so the window of six runs from 2 to 7.
  // Rows 2 to 5 keep their objects and their binding.
  EXPECT_EQ(rows.front().first, 2);
  EXPECT_EQ(rows.back().first, 7);
  EXPECT_EQ(list->BindCount() - binds, 2);  // only the two reused rows were bound again
  EXPECT_EQ(created, 6);
  for (auto& [i, row] : rows) EXPECT_EQ(shown[row], i);
  // A row sits where its index says, relative to the content's top.
  Rect top = content->GetComponent<RectTransform>()->WorldRect();
  Rect r5 = list->GetRow(5)->GetComponent<RectTransform>()->WorldRect();
  EXPECT_FLOAT_EQ(top.yMax() - r5.yMax(), 500);
  list->ScrollToIndex(95);
  rows = list->VisibleRows();
  // Six rows counted from 95 would run to index 100, which does not exist, so the window has to
  // end at the last item.
  EXPECT_EQ(rows.back().first, 99);
  EXPECT_EQ(created, 6);
  // Scrolling by rows over time, with position reports.
  float reported = -1;
  list->onScrollPositionChanged.AddListener([&](float p) { reported = p; });
  list->ScrollTo(10, 0.5f);
  // 40 frames of 1/60 s are about 0.67 s, enough to outlast the scroll of 0.5 s.
  hw.Step(40, 1.0 / 60);
  // The position is measured in rows, not pixels.
  EXPECT_NEAR(list->ScrollPosition(), 10, 1e-3);
  EXPECT_NEAR(reported, 10, 1e-3);
  EXPECT_EQ(list->VisibleRows().front().first, 10);
  list->SetItemCount(3);  // fewer rows than the pool: the rest are hidden
  EXPECT_EQ(list->VisibleRows().size(), 3u);
  // An index without a visible row gives null, so callers have to check before using the result.
  EXPECT_EQ(list->GetRow(5), nullptr);
}

TEST_F(WidgetsTest, ToggleGroupSliderAndInputField) {
  auto* group = canvas->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  for (int i = 0; i < 3; ++i) {
    auto* t = Box("t" + std::to_string(i), canvas, {50, 50});
    // The toggles stand side by side without overlapping, well above the slider at the centre, so
    // each click reaches just one widget.
    t->GetComponent<RectTransform>()->SetAnchoredPosition({-100.f + 100 * i, 300});
    t->AddComponent<Image>();
    auto* tg = t->AddComponent<Toggle>();
    tg->group = group;
    ts.push_back(tg);
  }
  ts[0]->SetIsOn(true);
  // Switching this one on must switch the first off through the shared group.
  es().Click(ts[2]->gameObject());
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  es().Click(ts[2]->gameObject());  // the last one on stays on
  EXPECT_TRUE(ts[2]->isOn());

  auto* s = Box("slider", canvas, {200, 20});
  s->AddComponent<Image>();
  auto* slider = s->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  float heard = -1;
  slider->onValueChanged.AddListener([&](float v) { heard = v; });
  // The slider spans x from 170 to 370. A click at 74 % of its width means 7.4, which whole
  // numbers turn into 7.
  es().Click({170 + 200 * 0.74f, 480});
  EXPECT_FLOAT_EQ(slider->value(), 7);
  EXPECT_FLOAT_EQ(heard, 7);
  slider->SetValue(42);
  // A value set from code is clamped to the range just like one from a click.
  EXPECT_FLOAT_EQ(slider->value(), 10);

  auto* f = Box("field", canvas, {200, 40});
  f->GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});
  f->AddComponent<Image>();
  auto* field = f->AddComponent<InputField>();
  field->characterLimit = 5;
  field->contentType = InputField::ContentType::IntegerNumber;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  field->Type("12");
  EXPECT_EQ(field->text(), "");  // not focused yet
  es().Click(f);
  EXPECT_TRUE(field->isFocused());
  field->Type("12a34567");
  // The letter is rejected and does not count towards the limit, so five digits fit and the rest
  // is dropped.
  EXPECT_EQ(field->text(), "12345");
  field->Backspace();
  field->Submit();
  // Submit reports the text as it stands after the backspace and also gives up the focus.
  EXPECT_EQ(ended, "1234");
  EXPECT_FALSE(field->isFocused());
}

TEST_F(WidgetsTest, ReparentingKeepsTheWorldRectWithAnyAnchors) {
  auto* cell = Box("cell", canvas, {100, 100});
  cell->GetComponent<RectTransform>()->SetAnchoredPosition({-150, 200});
  auto* item = Box("item", cell, {80, 80});
  auto* rt = item->GetComponent<RectTransform>();
  // Anchored to the cell's bottom left corner, the item depends on its parent's position. Its
  // corner is at (80, 640) on the screen; keeping the offset of (10, 10) under the canvas would
  // throw it to the screen's corner, so the move has to recompute the offset.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->SetAnchoredPosition({10, 10});
  hw.Step();
  Rect before = rt->WorldRect();
  item->SetParent(canvas, true);
  hw.Step();
  Rect after = rt->WorldRect();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);
  // Moving it by its local position (as a tween does) keeps working after the move.
  item->localPosition.x += 5;
  hw.Step();
  // A direct change of the local position must survive the frame, and not be overwritten by a
  // position worked out from the old anchors.
  EXPECT_FLOAT_EQ(rt->WorldRect().x, before.x + 5);
}

// The font draws every character it is given: markup tags are taken out before drawing,
// anything else between angle brackets stays.
TEST(TextMarkup, TagsAreTakenOutAndOtherBracketsStay) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A tag goes only if its name is known and its bracket is closed, and a value such as a colour
  // goes with it. Comparison signs, unknown names and an unclosed tag stay as typed.
  const Case cases[] = {
      {"Dough Ball <color=#BC9072>(Level: 3)</color>", "Dough Ball (Level: 3)"},
      {"<b>Bold</b> and <i>slanted</i> <size=20>small</size>", "Bold and slanted small"},
      {"3 < 5 and 7 > 2", "3 < 5 and 7 > 2"},
      {"a <unknown> tag", "a <unknown> tag"},
      {"unclosed <color=#fff", "unclosed <color=#fff"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::WithoutMarkup(c.in), c.out) << c.in;
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

class Cell : public Component, public IPointerEnterHandler, public IPointerExitHandler, public IDropHandler {
 public:
  explicit Cell(Log* l) : log(l) {}
  Log* log;
  void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + gameObject()->name); }
  void OnPointerExit(PointerEventData&) override { log->push_back("exit " + gameObject()->name); }
  void OnDrop(PointerEventData& e) override {
    log->push_back("drop " + gameObject()->name + " <- " + (e.pointerDrag ? e.pointerDrag->name : "?"));
  }
};

// Lifts itself out of its cell on begin-drag (raycast off, like a board item), follows the pointer.
class Item : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Item(Log* l, GameObject* c) : log(l), container(c) {}
  Log* log;
  GameObject* container;
  enum class Lift { RaycastOff, GroupOff, Blocking } lift = Lift::RaycastOff;
  void OnBeginDrag(PointerEventData&) override {
    log->push_back("begin");
    gameObject()->SetParent(container, true);
    if (lift == Lift::RaycastOff) gameObject()->GetComponent<Image>()->raycastTarget = false;
    if (lift == Lift::GroupOff) gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  }
  void OnDrag(PointerEventData& e) override { gameObject()->SetWorldPosition({e.position.x, e.position.y, 0}); }
  void OnEndDrag(PointerEventData&) override {
    log->push_back("end");
    gameObject()->GetComponent<Image>()->raycastTarget = true;
  }
};

class EventSystemTest : public HeadlessTest {
 protected:
  Log log;
  GameObject* canvas = nullptr;
  GameObject* cells = nullptr;
  GameObject* item = nullptr;

  // A 3 x 3 grid of 100 px cells "X_Y" with its lower-left corner at (120, 300) on screen,
  // and an item in cell 0_0.
  void SetUp() override {
    canvas = world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    cells = world().CreateObject("Cells", canvas);
    auto* crt = cells->AddComponent<RectTransform>();
    crt->Stretch();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        auto* c = world().CreateObject(std::to_string(x) + "_" + std::to_string(y), cells);
        auto* rt = c->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = {100, 100};
        rt->SetAnchoredPosition({170.f + 100 * x, 350.f + 100 * y});
        c->AddComponent<Image>()->color = {0.8f, 0.8f, 0.8f, 1};
        c->AddComponent<Cell>(&log);
      }
    item = world().CreateObject("item", cells->Find("0_0"));
    item->AddComponent<RectTransform>()->sizeDelta = {90, 90};
    item->AddComponent<Image>();
    item->AddComponent<Item>(&log, cells);
    hw.Step();
    log.clear();
  }
  EventSystem& es() { return EventSystem::current(); }
  static Vec2 CellPoint(int x, int y) { return {170.f + 100 * x, 350.f + 100 * y}; }
  Log Take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(EventSystemTest, RaycastFindsTopmostAndMapsRects) {
  EXPECT_EQ(es().Raycast(CellPoint(0, 0)), item);
  EXPECT_EQ(es().Raycast(CellPoint(2, 1))->name, "2_1");
  EXPECT_EQ(es().Raycast({5, 5}), nullptr);
  EXPECT_TRUE(es().IsOverUi(CellPoint(1, 1)));
  Vec2 p = EventSystem::ScreenPointOf(cells->Find("1_2"));
  EXPECT_FLOAT_EQ(p.x, 270);
  EXPECT_FLOAT_EQ(p.y, 550);
}

TEST_F(EventSystemTest, ExitOfOldCellBeforeEnterOfNew) {
  es().PointerDown(CellPoint(0, 0));
  es().PointerMove(CellPoint(0, 0) + Vec2{20, 0});  // past the threshold: lifted
  Take();
  es().PointerMove(CellPoint(1, 0));
  es().PointerMove(CellPoint(2, 0));
  EXPECT_EQ(Take(), (Log{"exit 0_0", "enter 1_0", "exit 1_0", "enter 2_0"}));
  es().PointerUp(CellPoint(2, 0));
  EXPECT_EQ(Take(), (Log{"drop 2_0 <- item", "end"}));
}

TEST_F(EventSystemTest, DragFromAOverBAndBackToA) {
  es().PointerDown(CellPoint(0, 0));
  es().PointerMove(CellPoint(0, 0) + Vec2{15, 0});
  es().PointerMove(CellPoint(1, 0));
  es().PointerMove(CellPoint(0, 0));
  es().PointerUp(CellPoint(0, 0));
  // The press is over the item in its home cell; the cell is entered again once the item is
  // lifted (raycast off), then left and entered again; the drop
  // goes to the cell under the pointer, then the drag ends.
  EXPECT_EQ(Take(), (Log{"enter 0_0", "begin", "enter 0_0", "exit 0_0", "enter 1_0", "exit 1_0", "enter 0_0",
                         "drop 0_0 <- item", "end"}));
}

TEST_F(EventSystemTest, ReleaseOutsideAnyCellDropsNowhere) {
  es().PointerDown(CellPoint(0, 0));
  es().PointerMove(CellPoint(1, 0));
  es().PointerMove(CellPoint(1, 1));
  es().PointerMove({40, 40});
  es().PointerUp({40, 40});
  Log l = Take();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 2], "exit 1_1");
  EXPECT_EQ(l.back(), "end");
  for (auto& s : l) EXPECT_EQ(s.find("drop"), std::string::npos) << s;
}

TEST_F(EventSystemTest, BlockingItemHidesTheCellsBeneath) {
  item->GetComponent<Item>()->lift = Item::Lift::Blocking;
  es().Drag(CellPoint(0, 0), CellPoint(2, 2), 8);
  // The item under the pointer takes the hits: no other cell is entered and none gets the drop.
  EXPECT_EQ(Take(), (Log{"enter 0_0", "begin", "end"}));
}

TEST_F(EventSystemTest, CanvasGroupWithoutBlockingPassesThrough) {
  item->GetComponent<Item>()->lift = Item::Lift::GroupOff;
  es().Drag(CellPoint(0, 0), CellPoint(1, 0), 4);
  Log l = Take();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2], "drop 1_0 <- item");
  EXPECT_EQ(l.back(), "end");
}

TEST_F(EventSystemTest, SmallMoveIsAClickNotADrag) {
  auto* b = world().CreateObject("button", canvas);
  b->AddComponent<RectTransform>()->sizeDelta = {80, 40};
  b->AddComponent<Image>();
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vec2 at = EventSystem::ScreenPointOf(b);
  EXPECT_FLOAT_EQ(at.x, 270);
  EXPECT_FLOAT_EQ(at.y, 480);
  es().PointerDown(at);
  es().PointerMove(at + Vec2{5, 0});
  es().PointerUp(at + Vec2{5, 0});
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  es().PointerDown(at);
  es().PointerUp({10, 10});
  EXPECT_EQ(clicks, 1);
  // Not interactable, directly or through a canvas group.
  button->interactable = false;
  es().Click(b);
  button->interactable = true;
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  es().Click(b);
  EXPECT_EQ(clicks, 1);
  canvas->GetComponent<CanvasGroup>()->interactable = true;
  // A text child on top still clicks the button (events go up to the handler).
  auto* label = world().CreateObject("label", b);
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<Text>()->raycastTarget = true;
  es().Click(at);
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, SortingOrderDecidesWhatIsOnTop) {
  auto* top = world().CreateObject("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  auto* cover = world().CreateObject("cover", top);
  cover->AddComponent<RectTransform>()->sizeDelta = {50, 50};
  cover->AddComponent<Image>();
  // The second canvas covers the screen centre, whatever the creation order.
  canvas->GetComponent<Canvas>()->sortingOrder = 10;
  auto* mid = world().CreateObject("mid", canvas);
  mid->AddComponent<RectTransform>()->sizeDelta = {50, 50};
  mid->AddComponent<Image>();
  EXPECT_EQ(es().Raycast({270, 480}), mid);
  canvas->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(es().Raycast({270, 480}), cover);
  cover->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(es().Raycast({270, 480}), mid);
}

// A layer nested in a camera canvas sorts under every overlay canvas, whatever its order,
// unless it asks to sort among them; either way it stays where its camera canvas puts it.
TEST_F(EventSystemTest, ANestedLayerCanSortAmongTheOverlayCanvases) {
  auto* camGo = world().CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;
  auto* hub = world().CreateObject("Hub");
  auto* hubCanvas = hub->AddComponent<Canvas>();
  hubCanvas->renderMode = RenderMode::ScreenSpaceCamera;
  hubCanvas->worldCamera = cam;
  auto* layer = world().CreateObject("Layer", hub);
  layer->AddComponent<RectTransform>()->Stretch();
  auto* layerCanvas = layer->AddComponent<Canvas>();
  layerCanvas->overrideSorting = true;
  layerCanvas->sortingOrder = 210;
  auto* dim = world().CreateObject("dim", layer);
  dim->AddComponent<RectTransform>()->sizeDelta = {60, 60};
  dim->AddComponent<Image>();
  // A popup on screen (order 209) with a button lifted over the layer (order 220).
  auto* popup = world().CreateObject("Popup");
  popup->AddComponent<Canvas>()->sortingOrder = 209;
  auto* back = world().CreateObject("back", popup);
  back->AddComponent<RectTransform>()->sizeDelta = {200, 200};
  back->AddComponent<Image>();
  auto* lifted = world().CreateObject("lifted", popup);
  lifted->AddComponent<RectTransform>()->sizeDelta = {20, 20};
  lifted->AddComponent<Image>();
  auto* lift = lifted->AddComponent<Canvas>();
  lift->overrideSorting = true;
  lift->sortingOrder = 220;
  hw.Step();
  struct Case {
    bool sortWithOverlays;
    Vec2 at;
    GameObject* top;
  };
  for (const Case& c : {Case{false, {270, 480}, lifted}, Case{false, {290, 480}, back}, Case{false, {350, 480}, back},
                        Case{true, {270, 480}, lifted}, Case{true, {290, 480}, dim}, Case{true, {350, 480}, back}}) {
    SCOPED_TRACE(std::string(c.sortWithOverlays ? "with" : "under") + " the overlays at " + std::to_string(c.at.x));
    layerCanvas->sortWithOverlays = c.sortWithOverlays;
    world().TouchTree();
    hw.Step();
    EXPECT_EQ(es().Raycast(c.at), c.top);
  }
  const Rect r = EventSystem::ScreenRectOf(dim);
  EXPECT_NEAR(r.x + r.width / 2, 270, 0.5) << "the layer keeps its place on screen";
  EXPECT_NEAR(r.width, 60, 0.5);
}

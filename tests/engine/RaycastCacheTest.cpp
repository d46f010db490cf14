#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

// The pointer path keeps what it knows of the tree between events. Whatever changes between
// two raycasts of the same frame, with no frame run in between, the second one must see.

namespace {

class RaycastCacheTest : public HeadlessTest {
 public:
  using HeadlessTest::world;
  GameObject* canvas = nullptr;
  GameObject* a = nullptr;  // 100 px square centred on (200, 300)
  GameObject* b = nullptr;  // 100 px square centred on (400, 300), drawn after a

  GameObject* Square(const std::string& name, GameObject* parent, Vec2 centre) {
    auto* go = world().CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    rt->SetAnchoredPosition({centre.x - 270, centre.y - 480});
    go->AddComponent<Image>();
    return go;
  }
  void SetUp() override {
    Screen::SetSize(540, 960);
    canvas = world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    a = Square("a", canvas, {200, 300});
    b = Square("b", canvas, {400, 300});
    hw.Step(1);
    // Warm the pointer path, as a running game has it.
    ASSERT_EQ(Hit({200, 300}), a);
    ASSERT_EQ(Hit({400, 300}), b);
  }
  GameObject* Hit(Vec2 p) { return world().GetService<EventSystem>().Raycast(p); }
  void Click(Vec2 p) { world().GetService<EventSystem>().Click(p); }
};

TEST_F(RaycastCacheTest, ChangesBetweenTwoRaycastsOfOneFrameAreSeen) {
  struct Case {
    const char* what;
    std::function<void(RaycastCacheTest&)> change;
    Vec2 at;
    const char* expected;  // name of the object hit ("" for none)
  };
  const Case cases[] = {
      {"moved by its position", [](auto& t) { t.a->localPosition.y += 200; }, {200, 500}, "a"},
      {"moved away by its position", [](auto& t) { t.a->localPosition.x += 300; }, {200, 300}, ""},
      {"moved by its anchored position", [](auto& t) { t.b->template GetComponent<RectTransform>()->SetAnchoredPosition({-70, -180}); },
       {200, 300}, "b"},
      {"moved with its parent",
       [](auto& t) {
         auto* kid = t.world().CreateObject("kid", t.a);
         kid->template AddComponent<RectTransform>()->sizeDelta = {50, 50};
         kid->template AddComponent<Image>();
         t.Hit({200, 300});
         t.a->localPosition.y += 200;
       },
       {200, 500}, "kid"},
      {"grown", [](auto& t) { t.a->template GetComponent<RectTransform>()->sizeDelta = {500, 100}; }, {300, 300}, "a"},
      {"grown over the other, drawn on top", [](auto& t) { t.b->template GetComponent<RectTransform>()->sizeDelta = {500, 100}; },
       {200, 300}, "b"},
      {"scaled", [](auto& t) { t.a->localScale = {4, 1, 1}; }, {340, 300}, "a"},
      {"deactivated", [](auto& t) { t.a->SetActive(false); }, {200, 300}, ""},
      {"parent deactivated", [](auto& t) { t.canvas->SetActive(false); }, {400, 300}, ""},
      {"destroyed (deferred)", [](auto& t) { t.world().Destroy(t.a); }, {200, 300}, ""},
      {"destroyed at once", [](auto& t) { t.world().DestroyImmediate(t.b); }, {400, 300}, ""},
      {"image switched off", [](auto& t) { t.a->template GetComponent<Image>()->SetEnabled(false); }, {200, 300}, ""},
      {"image destroyed", [](auto& t) { t.world().Destroy(t.a->template GetComponent<Image>()); }, {200, 300}, ""},
      {"raycast target off", [](auto& t) { t.a->template GetComponent<Image>()->raycastTarget = false; }, {200, 300}, ""},
      {"group stops blocking", [](auto& t) { t.a->template AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       {200, 300}, ""},
      {"group of the canvas stops blocking later",
       [](auto& t) {
         auto* g = t.canvas->template AddComponent<CanvasGroup>();
         t.Hit({200, 300});
         g->blocksRaycasts = false;
       },
       {200, 300}, ""},
      {"reparented under the other and moved with it",
       [](auto& t) {
         t.a->SetParent(t.b, false);
         t.a->localPosition = {0, 0, 0};
       },
       {400, 300}, "a"},
      {"re-sorted under the other",
       [](auto& t) {
         t.b->template GetComponent<RectTransform>()->SetAnchoredPosition({-70, -180});
         t.Hit({200, 300});
         t.b->SetAsFirstSibling();
       },
       {200, 300}, "a"},
      {"drawn above by an overriding canvas",
       [](auto& t) {
         t.a->template GetComponent<RectTransform>()->SetAnchoredPosition({130, -180});
         t.Hit({400, 300});
         auto* c = t.a->template AddComponent<Canvas>();
         c->overrideSorting = true;
         c->sortingOrder = 5;
       },
       {400, 300}, "a"},
      {"a new object on top", [](auto& t) { t.Square("c", t.canvas, {200, 300}); }, {200, 300}, "c"},
      {"laid out by a group in the same frame",
       [](auto& t) {
         auto* row = t.world().CreateObject("row", t.canvas);
         auto* rt = row->template AddComponent<RectTransform>();
         rt->sizeDelta = {540, 100};
         rt->SetAnchoredPosition({0, 320});  // screen y 750 to 850
         row->template AddComponent<HorizontalLayoutGroup>();
         t.Hit({50, 800});
         auto* kid = t.world().CreateObject("kid", row);
         kid->template AddComponent<RectTransform>()->sizeDelta = {100, 100};
         kid->template AddComponent<Image>();
       },
       {50, 800}, "kid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    hw.Restart();
    SetUp();
    if (HasFatalFailure()) return;
    c.change(*this);
    GameObject* hit = Hit(c.at);
    EXPECT_EQ(hit ? hit->name : std::string(), c.expected);
    // The same holds after the frame has run (and the deferred destroys are done).
    hw.Step(1);
    hit = Hit(c.at);
    EXPECT_EQ(hit ? hit->name : std::string(), c.expected);
  }
}

// The draw list the renderer paints follows the same changes.
TEST_F(RaycastCacheTest, TheDrawListFollowsActivityAndOrder) {
  auto names = [&] {
    std::string s;
    for (const auto& it : BuildDrawList(world())) s += it.object->name + " ";
    return s;
  };
  EXPECT_EQ(names(), "a b ");
  b->SetAsFirstSibling();
  EXPECT_EQ(names(), "b a ");
  a->SetActive(false);
  EXPECT_EQ(names(), "b ");
  a->SetActive(true);
  Square("c", a, {0, 0});
  EXPECT_EQ(names(), "b a c ");
}

// Counts the clicks it takes.
class ClickCounter : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Which objects take a pointer event is known per component list: a handler added, switched
// off, destroyed or replaced between two clicks of one frame decides the second one.
TEST_F(RaycastCacheTest, HandlersFollowTheComponentList) {
  struct Case {
    const char* what;
    // Returns the counter the second click must reach (null: none may count it).
    std::function<ClickCounter*(RaycastCacheTest&, ClickCounter* onB)> change;
  };
  const Case cases[] = {
      {"added to the object", [](auto& t, ClickCounter*) { return t.a->template AddComponent<ClickCounter>(); }},
      {"added to its parent", [](auto& t, ClickCounter*) { return t.canvas->template AddComponent<ClickCounter>(); }},
      {"switched off",
       [](auto&, ClickCounter* onB) -> ClickCounter* {
         onB->SetEnabled(false);
         return nullptr;
       }},
      {"destroyed (deferred)",
       [](auto& t, ClickCounter* onB) -> ClickCounter* {
         t.world().Destroy(onB);
         return nullptr;
       }},
      {"replaced at once",
       [](auto& t, ClickCounter* onB) {
         t.world().DestroyImmediate(onB);
         return t.b->template AddComponent<ClickCounter>();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    hw.Restart();
    SetUp();
    if (HasFatalFailure()) return;
    auto* onB = b->AddComponent<ClickCounter>();
    Click({200, 300});
    Click({400, 300});
    ASSERT_EQ(onB->clicks, 1);
    onB->clicks = 0;
    Ref<ClickCounter> keepB(onB);
    ClickCounter* expected = c.change(*this, onB);
    // On b when the change is about b's handler, else on a.
    const bool onBAgain = !expected || expected->gameObject() == b;
    Click(onBAgain ? Vec2{400, 300} : Vec2{200, 300});
    if (expected) { EXPECT_EQ(expected->clicks, 1); }
    if (keepB && keepB.Get() != expected) { EXPECT_EQ(keepB->clicks, 0); }
  }
}

// A layout step that asks where something is on screen runs a layout pass inside the pass
// (once: the inner pass runs the step again).
class AsksForPlace : public Component, public LayoutController {
 public:
  Ref<GameObject> other;
  Rect seen;
  bool asking = false;
  void ApplyLayout() override {
    if (asking) return;
    asking = true;
    seen = EventSystem::ScreenRectOf(other.Get());
    asking = false;
  }
};

TEST_F(RaycastCacheTest, ALayoutStepMayRunTheLayoutPass) {
  auto* asker = canvas->AddComponent<AsksForPlace>();
  asker->other = b;
  a->localPosition.y += 200;
  EXPECT_EQ(Hit({200, 500}), a);
  EXPECT_EQ(Hit({400, 300}), b);
  EXPECT_NEAR(asker->seen.center().x, 400, 0.01);
  EXPECT_NEAR(asker->seen.center().y, 300, 0.01);
}

// What a component takes part in (pointer events, the layout pass, drawing) follows its own
// class, whichever class of its family was met first and however many objects carry it.
class CountsAndPlaces : public ClickCounter, public IPointerDownHandler, public LayoutController {
 public:
  int downs = 0;
  std::vector<GameObject*> placed;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void ApplyLayout() override { placed.push_back(gameObject()); }
};
class CountedImage : public Image, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(RaycastCacheTest, WhatAComponentIsFollowsItsOwnClass) {
  struct Case {
    const char* what;
    bool derivedFirst;  // the subclass is met before its base
  };
  const Case cases[] = {{"base met first", false}, {"subclass met first", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    hw.Restart();
    SetUp();
    if (HasFatalFailure()) return;
    ClickCounter* onA = nullptr;
    CountsAndPlaces* onB = nullptr;
    if (c.derivedFirst) {
      onB = b->AddComponent<CountsAndPlaces>();
      Hit({400, 300});
      onA = a->AddComponent<ClickCounter>();
    } else {
      onA = a->AddComponent<ClickCounter>();
      Hit({200, 300});
      onB = b->AddComponent<CountsAndPlaces>();
    }
    auto* second = Square("second", canvas, {300, 700})->AddComponent<CountsAndPlaces>();
    auto* image = Square("image", canvas, {100, 700});
    world().DestroyImmediate(image->GetComponent<Image>());
    auto* counted = image->AddComponent<CountedImage>();
    hw.Step(1);
    // Each instance's own layout step runs, on its own object.
    EXPECT_FALSE(onB->placed.empty());
    EXPECT_FALSE(second->placed.empty());
    for (auto* go : onB->placed) EXPECT_EQ(go, b);
    for (auto* go : second->placed) EXPECT_EQ(go, second->gameObject());
    Click({200, 300});
    Click({400, 300});
    Click({300, 700});
    Click({100, 700});
    world().GetService<EventSystem>().PointerDown({400, 300}, 1);
    EXPECT_EQ(onA->clicks, 1);
    EXPECT_EQ(onB->clicks, 1);
    EXPECT_EQ(onB->downs, 2);  // its click's press and a lone press
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(counted->clicks, 1);  // drawn and hit as the graphic it is
    EXPECT_EQ(Hit({100, 700}), image);
    bool drawn = false;
    for (const auto& it : BuildDrawList(world())) drawn = drawn || it.component == counted;
    EXPECT_TRUE(drawn);
  }
}

}  // namespace

/*
 * Drives a swipe zone with scripted pointer gestures and checks the three ways it reports: its own
 * swipe callbacks, its press callbacks and the event sent to registered listeners. Gesture places
 * the pointer in the input system and then calls the matching zone handler, so a test only picks
 * start, end and press or hover. The last test stands apart and checks that one rect transform's
 * layout is copied onto another.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "foundation/MMSwipeZone.h"
#include "foundation/ToolHelper.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using engine::PointerEventData;
using engine::Vec2;
using Dir = OxPossibleSwipeDirections;

struct SwipeListener : OxEventListener<OxSwipeEvent> {
  std::vector<OxSwipeEvent> got;
  void OnMMEvent(OxSwipeEvent e) override { got.push_back(e); }
};

class MMSwipeZoneTest : public HeadlessTest {
 protected:
  void SetUp() override {
    zone = world().CreateObject("Zone")->AddComponent<MMSwipeZone>();
    zone->ZoneSwiped.push_back([this](const OxSwipeEvent& e) { swiped.push_back(e); });
    zone->ZonePressed.push_back([this] { ++presses; });
    // The listener is registered by address and lives in the fixture, so TearDown must unregister
    // it before the fixture is destroyed.
    EventRegister::MMEventStartListening<OxSwipeEvent>(&listener);
  }
  void TearDown() override { EventRegister::MMEventStopListening<OxSwipeEvent>(&listener); }
  // The zone reads the input system's pointer, not the event's data.
  void Gesture(Vec2 from, Vec2 to, bool byHover = false) {
    PointerEventData d;
    // Far from every gesture, so lengths and angles would come out wrong if the zone used this
    // position.
    d.position = {-999, -999};
    engine::Input::Get().PointerDown(from);
    byHover ? zone->OnPointerEnter(d) : zone->OnPointerDown(d);
    engine::Input::Get().PointerUp(to);
    byHover ? zone->OnPointerExit(d) : zone->OnPointerUp(d);
  }
  MMSwipeZone* zone = nullptr;
  SwipeListener listener;
  std::vector<OxSwipeEvent> swiped;
  int presses = 0;
};

TEST_F(MMSwipeZoneTest, SwipesAndPresses) {
  // All rows start at (100, 100). Moving 60 units is a swipe, 5 units is a press, and 30 units is
  // neither. The direction and angle are compared only in rows that expect a swipe.
  struct Case {
    Vec2 to;
    int swipes, presses;
    Dir dir;
    float angle;
  } cases[] = {
      {{100, 160}, 1, 0, Dir::Up, 90},  {{100, 40}, 1, 0, Dir::Down, 270}, {{160, 100}, 1, 0, Dir::Right, 0},
      {{40, 100}, 1, 0, Dir::Left, 180}, {{105, 100}, 0, 1, Dir::Up, 0},    {{130, 100}, 0, 0, Dir::Up, 0},
  };
  for (const auto& c : cases) {
    listener.got.clear();
    swiped.clear();
    presses = 0;
    Gesture({100, 100}, c.to);
    ASSERT_EQ(static_cast<int>(listener.got.size()), c.swipes) << c.to.x << "," << c.to.y;
    EXPECT_EQ(static_cast<int>(swiped.size()), c.swipes);
    EXPECT_EQ(presses, c.presses);
    if (c.swipes) {
      EXPECT_EQ(listener.got[0].SwipeDirection, c.dir);
      EXPECT_NEAR(listener.got[0].SwipeAngle, c.angle, 1e-3);
      EXPECT_NEAR(listener.got[0].SwipeLength, 60, 1e-3);
      EXPECT_EQ(listener.got[0].SwipeOrigin, (Vec2{100, 100}));
      EXPECT_EQ(listener.got[0].SwipeDestination, c.to);
    }
  }
}

TEST_F(MMSwipeZoneTest, HoverActsAsPressOnlyOutsideMouseMode) {
  Gesture({0, 0}, {0, 80}, true);
  EXPECT_EQ(swiped.size(), 1u);
  // The same kind of hover gesture now adds nothing, so the count stays at 1.
  zone->MouseMode = true;
  Gesture({0, 0}, {0, -80}, true);
  EXPECT_EQ(swiped.size(), 1u);
  // Right covers the wrap through zero, from 315 up to just under 45, while 135 already belongs to
  // Left.
  EXPECT_EQ(zone->AngleToSwipeDirection(315), Dir::Right);
  EXPECT_EQ(zone->AngleToSwipeDirection(44.9f), Dir::Right);
  EXPECT_EQ(zone->AngleToSwipeDirection(135), Dir::Left);
}

TEST_F(MMSwipeZoneTest, SetRectTransformCopiesTheLayout) {
  auto* a = world().CreateObject("A")->AddComponent<engine::RectTransform>();
  auto* b = world().CreateObject("B")->AddComponent<engine::RectTransform>();
  b->anchorMin = {0, 0};
  b->anchorMax = {1, 0};
  b->pivot = {0, 1};
  b->sizeDelta = {-20, 40};
  b->SetAnchoredPosition({5, 7});
  // Scale and local position belong to the game object, so the copy has to reach beyond the rect
  // transform itself.
  b->gameObject()->localScale = {2, 2, 1};
  ToolHelper::SetRectTransform(a, b);
  EXPECT_EQ(a->anchorMin, b->anchorMin);
  EXPECT_EQ(a->anchorMax, b->anchorMax);
  EXPECT_EQ(a->pivot, b->pivot);
  EXPECT_EQ(a->sizeDelta, b->sizeDelta);
  EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition());
  EXPECT_EQ(a->gameObject()->localPosition, b->gameObject()->localPosition);
  EXPECT_EQ(a->gameObject()->localScale, b->gameObject()->localScale);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "shell/AutoSizeObjects.h"
#include "shell/CanvasFit.h"
#include "shell/ResolutionLimiter.h"
#include "shell/SafeArea.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class ScreenFit : public HeadlessTest {
 protected:
  void TearDown() override {
    engine::Screen::SetSafeArea({});
    engine::Screen::SetSize(540, 960);
  }
};

TEST_F(ScreenFit, SafeAreaAnchorsFollowCutOutsTallScreensAndResizes) {
  struct Case {
    int w, h;
    engine::Rect safe;
    bool moveBottom;
    engine::Vec2 min, max;
  };
  const Case cases[] = {
      {1080, 2400, {}, true, {0, 0.05f}, {1, 0.95f}},           // tall, no cut-outs: bands of 120 px
      {1080, 2400, {}, false, {0, 0}, {1, 0.95f}},              // the bottom stays put
      {1080, 2400, {0, 96, 1080, 2220}, true, {0, 0.04f}, {1, 0.965f}},  // a notch: as reported
      {540, 960, {}, true, {0, 0}, {1, 1}},                     // 9:16: nothing to keep free
      {1080, 1920, {}, true, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.moveBottom ? "" : " fixed bottom"));
    engine::Screen::SetSize(c.w, c.h);
    engine::Screen::SetSafeArea(c.safe);
    auto* go = world().CreateObject("Safe");
    auto* rt = go->AddComponent<engine::RectTransform>();
    auto* safe = go->AddComponent<SafeArea>();
    safe->shouldMoveBottom = c.moveBottom;
    hw.Step(1);
    EXPECT_NEAR(rt->anchorMin.x, c.min.x, 1e-5);
    EXPECT_NEAR(rt->anchorMin.y, c.min.y, 1e-5);
    EXPECT_NEAR(rt->anchorMax.x, c.max.x, 1e-5);
    EXPECT_NEAR(rt->anchorMax.y, c.max.y, 1e-5);
    world().Destroy(go);
    hw.Step(1);
  }
  // A window resized from 9:16 to a tall one: the anchors follow on the next frame.
  engine::Screen::SetSafeArea({});
  engine::Screen::SetSize(540, 960);
  auto* go = world().CreateObject("Safe");
  auto* rt = go->AddComponent<engine::RectTransform>();
  go->AddComponent<SafeArea>();
  hw.Step(1);
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0, 0}));
  engine::Screen::SetSize(540, 1200);
  hw.Step(1);
  EXPECT_NEAR(rt->anchorMin.y, 0.05f, 1e-5);
  EXPECT_NEAR(rt->anchorMax.y, 0.95f, 1e-5);
}

TEST_F(ScreenFit, ResolutionLimiterCapsTheWidthAndKeepsTheAspect) {
  struct Case {
    int w, h;
    bool asks;
    int rw, rh;
  };
  for (const Case& c : {Case{1440, 3200, true, 1080, 2400}, Case{1080, 2400, false, 0, 0}, Case{2000, 3001, true, 1080, 1620}}) {
    engine::Screen::SetSize(c.w, c.h);
    world().CreateObject("Limiter")->AddComponent<ResolutionLimiter>();
    hw.Step(1);
    int rw = 0, rh = 0;
    bool full = false;
    EXPECT_EQ(engine::Screen::TakeResolutionRequest(rw, rh, full), c.asks) << c.w;
    if (c.asks) {
      EXPECT_EQ(rw, c.rw);
      EXPECT_EQ(rh, c.rh);
      EXPECT_TRUE(full);
    }
  }
}

TEST_F(ScreenFit, AutoSizeObjectsTakesTheFirstNearEntryForEachList) {
  engine::Screen::SetSize(1000, 2220);  // portrait ratio 2.22
  auto* a = world().CreateObject("A");
  auto* both = world().CreateObject("Both");
  auto* sizer = world().CreateObject("Sizer")->AddComponent<AutoSizeObjects>();
  sizer->ListObjects = {a, both, nullptr};
  sizer->SizeAlongRaito = {{"1.78", "3"}, {"2.2", "2"}, {"2.25", "4"}};
  sizer->ListOverLayObjects = {both};
  sizer->OverLaySizeAlongRaito = {{"oops", "9"}, {"2.3", "0.5"}};
  hw.Step(1);
  EXPECT_NEAR(sizer->Raito, 2.22f, 1e-5);
  EXPECT_FLOAT_EQ(a->localScale.x, 2);
  EXPECT_FLOAT_EQ(both->localScale.y, 1);  // 2 from the first list, 0.5 from the overlay list
  // No entry within 0.1: factor 1.
  EXPECT_FLOAT_EQ(AutoSizeObjects::FactorFor({{"1.5", "7"}}, 2.22f), 1);
}

TEST_F(ScreenFit, CanvasScalersFollowTheAspect) {
  struct Case {
    int w, h;
    engine::Vec2 forcedRef;
    float forcedMatch, dynamicMatch;
  };
  const Case cases[] = {
      {1440, 1080, {1090, 1950}, 1, 0},               // 4:3
      {540, 960, {540, 960}, 0.25f, (0.5625f - 1.3333334f) / 0.7777778f},  // 9:16: unchanged
      {2280, 1080, {1090, 1950}, 1, 1},               // 19:9
  };
  auto* forced = world().CreateObject("Forced");
  forced->AddComponent<engine::Canvas>();
  auto* fs = forced->AddComponent<engine::CanvasScaler>();
  fs->referenceResolution = {540, 960};
  fs->matchWidthOrHeight = 0.25f;
  forced->AddComponent<ForceCanvasRatio>();
  auto* dyn = world().CreateObject("Dynamic");
  dyn->AddComponent<engine::Canvas>();
  auto* ds = dyn->AddComponent<engine::CanvasScaler>();
  dyn->AddComponent<CanvasDynamicAdjust>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    engine::Screen::SetSize(c.w, c.h);
    hw.Step(1);
    EXPECT_EQ(fs->referenceResolution, c.forcedRef);
    EXPECT_FLOAT_EQ(fs->matchWidthOrHeight, c.forcedMatch);
    EXPECT_NEAR(ds->matchWidthOrHeight, c.dynamicMatch, 1e-4);
  }
}

}  // namespace

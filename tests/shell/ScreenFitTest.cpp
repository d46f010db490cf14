/*
 * Sets screen sizes by hand and checks how the layout helpers answer: safe area anchors, the
 * resolution cap, size factors and canvas scalers. Further tests cover animation switched off out
 * of view, aids applied on enable and the slider face. Most follow one pattern: set the screen or
 * move an object, step the world so the components run, then read the result. Screen state is
 * static and outlives each world, so the fixture puts it back afterwards.
 */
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
  // Without this, a size or cut-out set by one test would reach the next one.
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
  // Anchors are shares of the screen height. In the notch case the area starts at 96 / 2400 = 0.04
  // and ends at (96 + 2220) / 2400 = 0.965. An empty rectangle stands for a screen that reports no
  // cut-outs, where only a tall shape brings the bands.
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
  // The same shape as 1080x2400, so the shares are the same: a band of 60 px out of 1200 is 0.05.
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
  // 1440 shrinks to 1080, a factor of 0.75, and 3200 becomes 2400. A width of exactly 1080 asks
  // for nothing. In the last case 3001 x 0.54 = 1620.54, so the height is cut down to 1620 and not
  // rounded up.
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
  // The empty entry has to be skipped without stopping the rest of the list.
  sizer->ListObjects = {a, both, nullptr};
  // An entry counts when its ratio lies within 0.1 of the screen's. 1.78 is too far from 2.22, 2.2
  // is near and gives 2, and the search ends before 2.25.
  sizer->SizeAlongRaito = {{"1.78", "3"}, {"2.2", "2"}, {"2.25", "4"}};
  sizer->ListOverLayObjects = {both};
  // A key that is not a number is passed over, so 2.3, which is 0.08 away, gives the factor 0.5.
  sizer->OverLaySizeAlongRaito = {{"oops", "9"}, {"2.3", "0.5"}};
  hw.Step(1);
  EXPECT_NEAR(sizer->Raito, 2.22f, 1e-5);
  EXPECT_FLOAT_EQ(a->localScale.x, 2);
  // The factors of the two lists multiply for an object that is in both: 2 x 0.5 = 1.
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
  // The dynamic match runs in a straight line from 0 at 4:3 to 1 at 19:9, a span of 0.7778 in
  // width over height. It is not clamped: 540 / 960 = 0.5625 gives about -0.99.
  const Case cases[] = {
      {1440, 1080, {1090, 1950}, 1, 0},               // 4:3
      {540, 960, {540, 960}, 0.25f, (0.5625f - 1.3333334f) / 0.7777778f},  // 9:16: unchanged
      {2280, 1080, {1090, 1950}, 1, 1},               // 19:9
  };
  auto* forced = world().CreateObject("Forced");
  forced->AddComponent<engine::Canvas>();
  auto* fs = forced->AddComponent<engine::CanvasScaler>();
  // These are the scaler's own values. The 4:3 case replaces them first, so the 9:16 case shows
  // that they come back and not merely that they were left alone.
  fs->referenceResolution = {540, 960};
  fs->matchWidthOrHeight = 0.25f;
  forced->AddComponent<ForceCanvasRatio>();
  auto* dyn = world().CreateObject("Dynamic");
  dyn->AddComponent<engine::Canvas>();
  auto* ds = dyn->AddComponent<engine::CanvasScaler>();
  dyn->AddComponent<CanvasDynamicAdjust>();
  // The same two canvases live through all the sizes, so each change has to be picked up while
  // running and not only at start.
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

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "shell/LanguagesPanel.h"
#include "shell/RenderAids.h"

namespace {

TEST_F(ScreenFit, MeshVisibleHandleSwitchesAnimationOffOutOfView) {
  auto* camGo = world().CreateObject("Main Camera");
  // The tag marks this camera as the main one, against whose view the object's visibility is
  // judged.
  camGo->tag = "MainCamera";
  camGo->AddComponent<engine::Camera>();
  struct Case {
    bool disableSkeleton;
  };
  // The animator is switched off out of view in both cases; the flag decides whether the skeleton
  // goes with it.
  for (const Case& c : {Case{true}, Case{false}}) {
    auto* go = world().CreateObject("Chef");
    go->localPosition = {1000, 0, 0};  // out of view at start
    go->AddComponent<engine::SpriteRenderer>();
    auto* animator = go->AddComponent<engine::Animator>();
    auto* skel = go->AddComponent<engine::SkeletonAnimation>();
    go->AddComponent<MeshVisibleHandle>()->shouldDisableSkeleton = c.disableSkeleton;
    hw.Step(2);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_EQ(skel->Enabled(), !c.disableSkeleton);
    go->localPosition = {0, 0, 0};
    hw.Step(2);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(skel->Enabled());
    // Out of view upwards this time, after the sideways start, and after having been visible, so
    // the switch must work more than once.
    go->localPosition = {0, 1000, 0};
    hw.Step(2);
    EXPECT_FALSE(animator->Enabled());
    world().Destroy(go);
    hw.Step(1);
  }
}

TEST_F(ScreenFit, EnableTimeAidsAndTheSliderFace) {
  auto* cam = world().CreateObject("Cam")->AddComponent<engine::Camera>();
  auto* axis = cam->gameObject()->AddComponent<CameraSortingAxis>();
  axis->renderAxis = {0, 1, 0};
  // The axis was set after the component was added, so the object is switched off and on to have
  // the new value applied.
  cam->gameObject()->SetActive(false);
  cam->gameObject()->SetActive(true);  // applied at each enable
  auto* img = world().CreateObject("Bg");
  auto* rt = img->AddComponent<engine::RectTransform>();
  img->AddComponent<AutoFitImage>();
  hw.Step(1);
  EXPECT_EQ(cam->transparencySortAxis, (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vec2{0.5f, 0}));

  auto* go = world().CreateObject("Slider");
  auto* face = go->AddComponent<SliderController>();
  face->handle = world().CreateObject("Handle", go)->AddComponent<engine::Image>();
  face->handleSprites[0] = "off";
  face->handleSprites[1] = "on";
  face->statusTexts[0] = world().CreateObject("OffText", go);
  face->statusTexts[1] = world().CreateObject("OnText", go);
  // 0.49 and 0.5 sit on either side of the switch point, and 0.5 itself counts as on. Index 0 of
  // the sprites and texts is the off face, index 1 the on face.
  for (float v : {0.f, 0.49f, 0.5f, 1.f}) {
    face->OnValueChanged(v);
    bool on = v >= 0.5f;
    EXPECT_EQ(face->handle->sprite, on ? "on" : "off") << v;
    EXPECT_EQ(face->statusTexts[0]->ActiveSelf(), !on) << v;
    EXPECT_EQ(face->statusTexts[1]->ActiveSelf(), on) << v;
  }
}

}  // namespace

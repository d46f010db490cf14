/*
 * Checks the appear, disappear and focus animations of a furniture part, and the skin root that
 * plays several parts together. Each test builds parts at a known place, steps two frames so the
 * component can take its rest scale and position, then advances time by the sum of the animation's
 * phases and compares scale, height and alpha.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "progression/FunitureAnim.h"
#include "tests/support/HeadlessWorld.h"

using engine::Vec3;

namespace {

class FunitureAnimTest : public HeadlessTest {
 protected:
  // The part rests at (1, 2), so the heights expected below are 2 plus the rise. The renderer is
  // added before FunitureAnim, whose sprite field the tests read.
  FunitureAnim* Part(const char* name, bool overrideScale, float scale, float delay = 0) {
    auto* go = world().CreateObject(name);
    go->localPosition = {1, 2, 0};
    go->AddComponent<engine::SpriteRenderer>();
    auto* p = go->AddComponent<FunitureAnim>();
    p->OverrideScale = overrideScale;
    p->Scale = scale;
    p->delay = delay;
    return p;
  }
  static void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 2e-3);
    EXPECT_NEAR(a.y, b.y, 2e-3);
    EXPECT_NEAR(a.z, b.z, 2e-3);
  }
};

// Squash and stretch are the rest scale with 0.05 added on one axis and taken off the other; the
// pop adds 0.1 to both. Without the override the Scale of 2 is ignored and 1.6 is the base, giving
// 1.65 by 1.55 and a pop of 1.7.
TEST_F(FunitureAnimTest, RestSquashStretchAndPopScalesFollowTheOverride) {
  struct Case {
    bool override;
    float scale;
    Vec3 rest, squash, stretch, pop;
  };
  for (const Case& c : {Case{true, 2, {2, 2, 0}, {2.05f, 1.95f, 0}, {1.95f, 2.05f, 0}, {2.1f, 2.1f, 0}},
                        Case{false, 2, {1.6f, 1.6f, 0}, {1.65f, 1.55f, 0}, {1.55f, 1.65f, 0}, {1.7f, 1.7f, 0}}}) {
    SCOPED_TRACE(c.override ? "override" : "defaults");
    auto* p = Part("part", c.override, c.scale);
    hw.Step(2);
    ExpectVec(p->defaultScale, c.rest);
    ExpectVec(p->ScaleX, c.squash);
    ExpectVec(p->ScaleY, c.stretch);
    EXPECT_FLOAT_EQ(p->currentPos.x, 1);
    EXPECT_FLOAT_EQ(p->currentPos.y, 2);
    p->AnimOn();
    // At 0.82 s the part is at its largest and 0.3 above its place; the next 0.3 s bring it down
    // to rest.
    hw.Advance(0.02 + 0.8);
    ExpectVec(p->gameObject()->localScale, c.pop);
    EXPECT_NEAR(p->gameObject()->localPosition.y, 2.3f, 1e-3);
    EXPECT_NEAR(p->sprite->color.a, 1, 1e-3);
    hw.Advance(0.3);
    ExpectVec(p->gameObject()->localScale, c.rest);
    EXPECT_NEAR(p->gameObject()->localPosition.y, 2, 1e-3);
    world().DestroyImmediate(p->gameObject());
  }
}

TEST_F(FunitureAnimTest, AppearKillsOnlyThisPartsTweens) {
  auto* p = Part("part", true, 1);
  auto* camera = world().CreateObject("CameraTarget");
  hw.Step(2);
  bool zoomDone = false;
  auto cameraMove = engine::Tweens::Move(camera, {5, 0, 0}, 1).SetTarget(camera);
  // This tween has no target at all, so it would be lost if AnimOn killed more than the tweens
  // aimed at its own object.
  auto zoom = engine::Tweens::Value(8, 14, 1, [](float) {}).OnComplete([&] { zoomDone = true; });
  auto own = engine::Tweens::Scale(p->gameObject(), 3.f, 5).SetTarget(p->gameObject());
  p->AnimOn();
  EXPECT_FALSE(own.IsActive()) << "its own tween is killed";
  EXPECT_TRUE(cameraMove.IsActive());
  EXPECT_TRUE(zoom.IsActive());
  hw.Advance(1.1);
  EXPECT_TRUE(zoomDone) << "the camera zoom completes";
  EXPECT_NEAR(camera->localPosition.x, 5, 1e-3);
}

// The phases add up to 0.7 s, after which the part is 1.75 above its rest height and fully
// transparent.
TEST_F(FunitureAnimTest, DisappearRisesAndFadesOut) {
  auto* p = Part("part", true, 1);
  hw.Step(2);
  p->AnimOff();
  hw.Advance(0.02 + 0.15 + 0.08 + 0.45);
  EXPECT_NEAR(p->gameObject()->localPosition.y, 2 + 1.75f, 1e-3);
  EXPECT_NEAR(p->sprite->color.a, 0, 1e-3);
}

TEST_F(FunitureAnimTest, TheFocusHopLastsItsWaitsAndEndsAtRest) {
  auto* p = Part("part", true, 1);
  hw.Step(2);
  p->AnimFocus();
  // 0.02 + 0.075 + 0.025 + 0.1: at the top of the hop.
  hw.Advance(0.02 + 0.075 + 0.025 + 0.1, 0.005);
  EXPECT_NEAR(p->gameObject()->localPosition.y, 2.35f, 0.01);
  // Another 0.35 s covers the landing, so the whole hop takes 0.57 s.
  hw.Advance(0.075 * 3 + 0.075 + 0.05, 0.005);
  ExpectVec(p->gameObject()->localScale, p->defaultScale);
  EXPECT_NEAR(p->gameObject()->localPosition.y, 2, 1e-3);
}

TEST_F(FunitureAnimTest, TheSkinRootPlaysAllPartsAndCanRepeatEveryThreeSeconds) {
  auto* root = world().CreateObject("Skin");
  auto* big = root->AddComponent<BigFuniture>();
  auto* a = Part("a", true, 1);
  auto* b = Part("b", true, 1, 0.5f);
  big->funitureAnims = {a, b};
  big->animator = root->AddComponent<engine::Animator>();
  hw.Step(2);
  big->PlayAnimOffLoop();
  hw.Advance(1.3);
  EXPECT_NEAR(a->sprite->color.a, 0, 1e-3);
  hw.Advance(2);  // the second round starts at 3 s: back at rest at once
  // At 1.3 s the part had faded; at 3.3 s it is opaque and at height 2 again, so a repeat starts
  // from rest and the rises do not add up.
  EXPECT_NEAR(a->sprite->color.a, 1, 1e-3);
  EXPECT_NEAR(a->gameObject()->localPosition.y, 2, 1e-3);
  big->animator->SetBool("isFocus", true);
  // Clears the focus flag but leaves the animator enabled.
  big->SetBoolFalse();
  EXPECT_FALSE(big->animator->GetBool("isFocus"));
  EXPECT_TRUE(big->animator->Enabled());
}

}  // namespace

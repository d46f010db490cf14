/*
 * Tests the small components the hub relies on: a queue that carries jobs onto the main thread,
 * the camera's glide, zoom and drag, and a wrapper around a character's animator. The queue tests
 * add jobs and step frames to see which job runs when. The camera tests share one fixture with a
 * main camera and a target object that the focus and drag components move. The animator test
 * builds a world of its own.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/MainThreadDispatcher.h"
#include "progression/SkeletonAnimatorController.h"
#include "progression/VirtualCameraMovement.h"
#include "progression/VirtualCameraPinchScale.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// ---- the main-thread job queue ----

class Dispatcher : public HeadlessTest {
 protected:
  MainThreadDispatcher* d = nullptr;
  void SetUp() override {
    d = world().CreateObject("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    hw.Step(1);
  }
};

// The worker is joined before the list is looked at, so an empty list shows that AddJob only
// stores the job, and no two threads touch the list at once.
TEST_F(Dispatcher, JobsFromAnotherThreadRunInOrderInTheNextFrame) {
  EXPECT_EQ(MainThreadDispatcher::Instance(), d);
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 1; i <= 3; ++i) d->AddJob([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  hw.Step(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// A job added while the queue is being worked off waits for the next frame; otherwise the first
// step would never end. One frame gives 1 run, three more give 4.
TEST_F(Dispatcher, AJobThatQueuesItselfRunsOncePerFrame) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    d->AddJob(again);
  };
  d->AddJob(again);
  hw.Step(1);
  EXPECT_EQ(runs, 1);
  hw.Step(3);
  EXPECT_EQ(runs, 4);
}

// The throwing job ends its frame's work without the exception reaching the caller of Step. It is
// dropped, not retried, so the second frame goes on with the third job.
TEST_F(Dispatcher, AFailingJobLeavesTheRestForTheNextFrame) {
  std::vector<int> ran;
  d->AddJob([&] { ran.push_back(1); });
  d->AddJob([] { throw std::runtime_error("bad job"); });
  d->AddJob([&] { ran.push_back(3); });
  hw.Step(1);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  hw.Step(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

// ---- the hub camera ----

class HubCamera : public HeadlessTest {
 protected:
  engine::GameObject* target = nullptr;
  CameraFurnitureFocus* focus = nullptr;
  void SetUp() override {
    auto* cam = world().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 4.8f;
    target = world().CreateObject("Target");
    focus = target->AddComponent<CameraFurnitureFocus>();
    hw.Step(1);
  }
};

TEST_F(HubCamera, AGlideTakesTheDistanceOverTheSpeedAtMostOneSecond) {
  struct Case {
    engine::Vec3 to;
    float speed, seconds;
  };
  const std::vector<Case> cases = {{{0.4f, 0, 7}, 1, 0.4f}, {{3, 4, 0}, 1, 1}, {{3, 4, 0}, 10, 0.5f}};
  for (const auto& c : cases) {
    target->SetWorldPosition({0, 0, 2});
    focus->speed = c.speed;
    auto* furniture = world().CreateObject("Furniture");
    furniture->SetWorldPosition(c.to);
    const float t = focus->Focus(furniture);
    EXPECT_NEAR(t, c.seconds, 1e-4f);
    hw.Advance(t + 0.05);
    // x and y reached, the camera's own z kept.
    EXPECT_NEAR(target->WorldPosition().x, c.to.x, 1e-3f);
    EXPECT_NEAR(target->WorldPosition().y, c.to.y, 1e-3f);
    EXPECT_EQ(target->WorldPosition().z, 2);
    world().Destroy(furniture);
  }
}

TEST_F(HubCamera, PinchStaysInItsLimitsAndEasesBackAfterwards) {
  auto* go = world().CreateObject("VirtualCamera");
  auto* vcam = go->AddComponent<engine::VirtualCamera>();
  // Set before the pinch component is added, because that component takes the size it finds at its
  // start as the origin for its limits.
  vcam->orthographicSize = 10;
  auto* pinch = go->AddComponent<VirtualCameraPinchScale>();
  hw.Step(1);
  ASSERT_EQ(pinch->originCameraSize, 10);
  // Pinching far out and far in never leaves 0.5 to 1.75 times the start size.
  for (int i = 0; i < 20; ++i) pinch->Apply(2, 1.5f);
  EXPECT_FLOAT_EQ(pinch->targetCameraSize, 17.5f);
  for (int i = 0; i < 40; ++i) pinch->Apply(2, 0.6f);
  EXPECT_FLOAT_EQ(pinch->targetCameraSize, 5);

  struct Case {
    float target, settled;
  };
  // Lifting the fingers settles the size into a narrower range than pinching allows: with a start
  // size of 10, 16 falls back to 14 and 5.5 rises to 6, while 9 already fits and stays.
  for (const Case c : {Case{16, 14}, Case{5.5f, 6}, Case{9, 9}}) {
    pinch->targetCameraSize = c.target;
    // The settling hangs on the change from two fingers to none, so the earlier count is set by
    // hand.
    pinch->lastFingerCount = 2;
    pinch->Apply(0, 1);  // the fingers are lifted
    EXPECT_FLOAT_EQ(pinch->targetCameraSize, c.settled);
    hw.Advance(1.2);
    EXPECT_NEAR(vcam->orthographicSize, c.settled, 0.05f);
  }
}

TEST_F(HubCamera, TheMouseWheelZoomsLikeAPinch) {
  auto* go = world().CreateObject("VirtualCamera");
  auto* vcam = go->AddComponent<engine::VirtualCamera>();
  vcam->orthographicSize = 10;
  auto* pinch = go->AddComponent<VirtualCameraPinchScale>();
  hw.Step(1);
  engine::Input::Get().Wheel(1, {270, 480});
  hw.Step(1);
  // A positive wheel step zooms in, which means a smaller orthographic size.
  EXPECT_LT(pinch->targetCameraSize, 10);
  EXPECT_LT(vcam->orthographicSize, 10);
}

TEST_F(HubCamera, ADragStopsAtTheInnerAreaAndAReleaseSnapsOntoTheOuterShape) {
  auto* inner = world().CreateObject("Inner")->AddComponent<engine::BoxCollider2D>();
  // Both boxes are centred on the origin, so the inner area ends at x = 2 and the outer shape at x
  // = 1. They take no raycasts, which keeps them from catching the pointer.
  inner->size = {4, 4};
  inner->raycastTarget = false;
  auto* outer = world().CreateObject("Outer")->AddComponent<engine::BoxCollider2D>();
  outer->size = {2, 2};
  outer->raycastTarget = false;
  auto* move = target->AddComponent<VirtualCameraMovement>();
  move->virtualCameraTarget = target;
  move->m_BoundingShapeTarget2D = inner;
  move->m_BoundingShape2D = outer;
  hw.Step(1);
  auto& input = engine::Input::Get();
  input.PointerDown({270, 480});
  hw.Step(1);
  // 100 px is one unit here; the target follows each frame until it has left the inner area.
  for (int i = 1; i <= 6; ++i) {
    input.PointerMove({270.f + 50.f * static_cast<float>(i), 480});
    hw.Step(1);
  }
  const float x = target->WorldPosition().x;
  // Six moves of 50 px could carry the target 3 units. It stops after the step that reaches or
  // crosses 2, so it may overshoot by about one step of 0.5.
  EXPECT_GE(x, 2);
  EXPECT_LT(x, 2.6f);
  input.PointerUp({570, 480});
  hw.Step(2);
  // On release the target is put on the nearest edge of the outer shape, x = 1.
  EXPECT_NEAR(target->WorldPosition().x, 1, 1e-4f);
}

// ---- the skeletal character wrapper ----

TEST(SkeletonAnimator, FlipsAndClearsPendingTriggers) {
  HeadlessWorld hw;
  auto* go = hw.world().CreateObject("Character");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->AddState("Idle", 1, true);
  anim->AddState("Act", 1);
  anim->SetDefaultState("Idle");
  auto* wrap = go->AddComponent<SkeletonAnimatorController>();
  wrap->skeletonAnimator = anim;
  hw.Step(1);
  wrap->PlayAnimation("Idle");
  wrap->SetFlip(true);
  // Called twice to show that SetFlip sets the direction and does not toggle it.
  wrap->SetFlip(true);
  EXPECT_EQ(go->localScale.x, -1);
  wrap->SetFlip(false);
  EXPECT_EQ(go->localScale.x, 1);

  wrap->SetTrigger("Act");
  // Drops the trigger before a frame can act on it, so the character stays in Idle; a trigger set
  // afterwards still works.
  wrap->ResetTrigger();
  hw.Step(2);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  wrap->SetTrigger("Act");
  hw.Step(1);
  EXPECT_EQ(anim->CurrentStateName(), "Act");
}

}  // namespace
